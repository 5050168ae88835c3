#pragma once
// Locks on tiles: a locked tile cannot be swapped or fall; a removal on its
// cell breaks one level of the lock before it reaches the tile. The level
// lives on the tile, which carries it when the board reshuffles.
#include "board/elements/BoardElement.h"

namespace larder {

class LockElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "lock"; }
    // Codes 12 and 13 of the "lock" layer are levels 1 and 2.
    void readMap(const ElementMap& map) override;
    bool locksTile(const MapLocation& cell) const override;
};

}  // namespace larder
