#pragma once
// Ice under the cells: it loses a level each time what stands on it is
// eliminated (or an elimination reaches the cell while it is empty), and
// counts for the ice goal when its last level goes. A level without an ice
// goal never touches its ice.
#include <map>

#include "board/elements/BoardElement.h"

namespace eng {
class Sprite;
}

namespace larder {

class IceElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "ice"; }
    void store(ElementSnapshot& snapshot) const override;
    void restore(const ElementSnapshot& snapshot) override;
    // Codes 9..51 of the "ice" layer are levels 1..43; the codes below 9
    // make no ice and count for no goal. Sets the ice goal to the cells.
    void readMap(const ElementMap& map) override;
    bool empty() const override { return ice_.empty(); }
    // An elimination on the cell: "bing_<level>_kai" over the ice, sound 44
    // while a level is left, else the goal and its flight.
    bool takeHit(const MapLocation& cell, HitKind kind) override;

    int levelAt(const MapLocation& cell) const;
    // Also what the pictures show: "ice<level>.png", hidden at 0.
    void setLevel(const MapLocation& cell, int level);

private:
    std::map<MapLocation, int> ice_;
    std::map<MapLocation, eng::Sprite*> sprites_;
};

}  // namespace larder
