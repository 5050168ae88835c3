#pragma once
// Crabs holding tiles: a held tile is locked like a locked one. The crab's
// level lives on the tile it holds.
#include "board/elements/BoardElement.h"

namespace larder {

class CrabElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "crab"; }
    void store(ElementSnapshot& snapshot) const override;
    void restore(const ElementSnapshot& snapshot) override;
    // Codes 49 and 50 of the "lock" layer are levels 1 and 2.
    void readMap(const ElementMap& map) override;
    bool locksTile(const MapLocation& cell) const override;
    ElementStep turnStep() const override { return ElementStep::Crabs; }
    void runTurnStep() override;
};

}  // namespace larder
