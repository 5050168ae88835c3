#pragma once
// Water groups: cells of water joined side by side, with the jets among
// them. Once per move every group that holds a jet floods one more
// ordinary tile next to its water, while the board keeps enough ordinary
// tiles to play on (canWaterPervade). A group without a jet never grows.
#include <vector>

#include "board/elements/BoardElement.h"

namespace larder {

class MatchThreeTile;

class WaterElement : public BoardElement {
public:
    struct Group {
        std::vector<MapLocation> water;  // its water cells, in fill order
        bool hasJet = false;
    };

    using BoardElement::BoardElement;
    const char* name() const override { return "water"; }
    ElementStep turnStep() const override { return ElementStep::WaterGroup; }
    // processWaterGroup.
    void runTurnStep() override;

    // The groups, numbered column by column, and the ordinary unlocked
    // tiles that belong to none.
    std::vector<Group> groups(int& ordinaryTiles) const;
    // The ordinary unlocked tiles of the board.
    static int ordinaryTiles(const MatchThreeChessBoard& board);
    // Shuffles as the water steps do: entry k swaps with one of 0..k.
    static void shuffle(std::vector<MapLocation>& cells, MatchThreeChessBoard& board);
    static void shuffle(std::vector<int>& dirs, MatchThreeChessBoard& board);
};

// Water jets: once per move each jet wraps one of its ordinary neighbours
// in water, while the board keeps enough ordinary tiles.
class WaterJetElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "water jet"; }
    ElementStep turnStep() const override { return ElementStep::WaterJet; }
    // processWaterJet.
    void runTurnStep() override;
};

}  // namespace larder
