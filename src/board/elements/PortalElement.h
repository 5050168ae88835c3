#pragma once
// Portals: a tile falling into an entrance comes out at its exit.
#include <map>
#include <string>

#include "board/elements/BoardElement.h"

namespace eng {
class Node;
}  // namespace eng

namespace larder {

// What the portals of a cell are.
struct PortalObjectData {
    static constexpr int kExit = 1;
    static constexpr int kEntrance = 2;
    int kind = 0;
    MapLocation source = MapLocation::NullLocation;  // an exit's entrance
    MapLocation target = MapLocation::NullLocation;  // an entrance's exit
};

class PortalElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "portal"; }
    void readMap(const ElementMap& map) override;
    bool empty() const override { return portals_.empty(); }
    std::string refusal() const override { return refusal_; }

    // The cell's portals; null when it has none.
    const PortalObjectData* portalAt(const MapLocation& cell) const;
    void addPortal(const MapLocation& entrance, const MapLocation& exit);

private:
    void showPortals();

    std::map<MapLocation, PortalObjectData> portals_;
    std::string refusal_;
    eng::Node* layer_ = nullptr;
};

}  // namespace larder
