#pragma once
// Pepper exits: cells where a pepper that reaches them leaves the board and
// counts for the pepper goal. Each has a marker half a tile below its centre.
#include <vector>

#include "board/elements/BoardElement.h"

namespace larder {

class MatchThreeTile;

class PepperExitElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "pepper exit"; }
    // Code 48 of the "spawn" layer.
    void readMap(const ElementMap& map) override;
    bool empty() const override { return exits_.empty(); }

    const std::vector<MapLocation>& exits() const { return exits_; }
    bool isExit(const MapLocation& cell) const { return inMapLocationList(exits_, cell); }
    // The pepper leaves the board: its cell (when it still holds it) is
    // emptied, the tile goes back to the pool, and the pepper goal counts
    // one with the pepper's flight to its slot.
    void collectPepper(MatchThreeTile* pepper, const MapLocation& cell);

private:
    std::vector<MapLocation> exits_;
};

}  // namespace larder
