#pragma once
// Burning cells. A flame that reaches a cell sets it burning; a second
// flame burns it out: its tile (unless solid or a wooden block) turns to
// charcoal, and the burn-out step after the flamers empties the cell and
// puts the fire out. A cell that burns stays burning from move to move, and
// a fire goal counts only tiles removed on burning cells.
#include <map>

#include "board/elements/BoardElement.h"

namespace eng {
class Sprite;
}  // namespace eng

namespace larder {

class FireElement : public BoardElement {
public:
    static constexpr int kBurning = 1;
    static constexpr int kBurningOut = 2;

    using BoardElement::BoardElement;
    const char* name() const override { return "fire"; }
    void store(ElementSnapshot& snapshot) const override;
    void restore(const ElementSnapshot& snapshot) override;
    bool empty() const override { return fire_.empty(); }
    ElementStep turnStep() const override { return ElementStep::Burn; }
    // The burn-out (processBurn): every cell burning out loses its charcoal
    // and its fire.
    void runTurnStep() override;

    bool burnsAt(const MapLocation& cell) const { return fire_.count(cell) != 0; }
    // kBurning, kBurningOut, or 0 for a cell without fire.
    int stageAt(const MapLocation& cell) const;
    const std::map<MapLocation, int> cells() const;
    // A flame reaches the cell: it starts burning, or, burning already, burns
    // out. True when that turned its tile to charcoal.
    bool addFireAt(const MapLocation& cell);
    void removeFireAt(const MapLocation& cell);
    // Sets the cell burning (at the stage given) or puts it out, as a
    // restored board had it.
    void setFire(const MapLocation& cell, bool on, int stage = kBurning);

private:
    struct Fire {
        int stage = kBurning;
        eng::Sprite* sprite = nullptr;
    };
    std::map<MapLocation, Fire> fire_;
};

}  // namespace larder
