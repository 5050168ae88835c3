#pragma once
// Ice under tiles: each removal on the cell melts one level; the last level
// gone counts for the ice goal.
#include <map>

#include "board/elements/BoardElement.h"

namespace larder {

class IceElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "ice"; }
    void store(ElementSnapshot& snapshot) const override;
    void restore(const ElementSnapshot& snapshot) override;
    // Codes 9..51 of the "ice" layer are levels 1..43.
    void readMap(const ElementMap& map) override;
    bool empty() const override { return ice_.empty(); }
    bool takeHit(const MapLocation& cell, HitKind kind) override;

    int levelAt(const MapLocation& cell) const;
    void setLevel(const MapLocation& cell, int level);

private:
    std::map<MapLocation, int> ice_;
};

}  // namespace larder
