#pragma once
// Bamboo grows back: in its turn step (after the belts, before the crabs)
// every bamboo of level 2 or less whose level last changed more than one
// round ago gains a level, column by column; nothing once the level is
// complete. Its hits are the tile's own (MatchThreeTile::demote).
#include "board/elements/BoardElement.h"

namespace larder {

class BambooElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "bamboo"; }
    ElementStep turnStep() const override { return ElementStep::BambooRecover; }
    void runTurnStep() override;
};

}  // namespace larder
