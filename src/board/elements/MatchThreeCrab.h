#pragma once
// A crab riding on a tile: it holds the tile (no fall, no swap, no match,
// no conversion), loses a level per hit and dies at the last one, leaving
// its tile free. A big crab heals when it has been left alone for two
// rounds. The board keeps its crabs in the order they came on the board;
// that order decides who moves first in the crab step.
#include <string>

namespace larder {

class MatchThreeTile;

class MatchThreeCrab {
public:
    int maxLevel = 0;      // 1 small, 2 big
    int level = 0;         // hits left
    int lastHitRound = 0;  // the board's round when it last lost a level
    int idleLoops = 0;     // idle loops a full big crab has played since its idle began
    MatchThreeTile* tile = nullptr;

    bool isBig() const { return maxLevel >= 2; }
    bool canRecover(int round) const { return round - lastHitRound >= 2 && level < maxLevel; }
    // The idle loop and the walk for its size and wounds.
    std::string idleAnimation() const {
        if (!isBig()) return "daiji_x1";
        return level >= maxLevel ? "daiji_da_1" : "daiji_da_2";
    }
    std::string walkAnimation() const {
        if (!isBig()) return "yidong_xiao";
        return level >= maxLevel ? "yidong_da_1" : "yidong_da_2";
    }
};

}  // namespace larder
