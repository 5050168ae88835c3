#pragma once
// Pepper exits: cells where a pepper that reaches them leaves the board and
// counts for the pepper goal. Each has a marker half a tile below its centre.
#include <vector>

#include "board/elements/BoardElement.h"

namespace larder {

class PepperExitElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "pepper exit"; }
    // Code 48 of the "spawn" layer.
    void readMap(const ElementMap& map) override;
    bool empty() const override { return exits_.empty(); }

    const std::vector<MapLocation>& exits() const { return exits_; }
    bool isExit(const MapLocation& cell) const { return inMapLocationList(exits_, cell); }

private:
    std::vector<MapLocation> exits_;
};

}  // namespace larder
