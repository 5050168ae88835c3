#pragma once
// Barriers: walls on the sides of cells. Tiles do not fall, slide or match
// across a wall.
#include <map>

#include "board/elements/BoardElement.h"

namespace larder {

class BarrierElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "barrier"; }
    void readMap(const ElementMap& map) override;
    bool blocksPassage(const MapLocation& from, const MapLocation& to) const override;
    bool empty() const override { return walls_.empty(); }

    // Bits 1 << direction of the cell's walls (0 top, 1 bottom, 2 left, 3 right).
    int wallsAt(const MapLocation& cell) const;
    void setWalls(const MapLocation& cell, int bits);

private:
    std::map<MapLocation, int> walls_;
};

}  // namespace larder
