#pragma once
// The board as it stood before the last accepted move, so that the restore
// skill can put it back: every tile, what the element families keep (ice,
// crabs, oil, fire, ... through their own store and restore), the heroes'
// energy, goals and score, the active colour, round, steps, freeze counter
// and soup level. Taken before every accepted swap; a restore spends it.
#include <array>
#include <map>

#include "board/MapLocation.h"
#include "board/MatchThreeTileStorage.h"
#include "board/elements/ElementSnapshot.h"

namespace larder {

class MatchThreeChessBoard;

class BoardSnapshot {
public:
    explicit BoardSnapshot(MatchThreeChessBoard& board) : board_(board) {}

    // storageChessBoard: replaces the previous snapshot.
    void store();
    // Puts the board back; false (and nothing changes) without a snapshot.
    // The caster's energy stays spent: the snapshot's value for it is not
    // put back, so one full bar buys one restore.
    bool restore(int casterIndex);
    bool present() const { return !tiles_.empty(); }
    void clear();

    int storedSteps() const { return steps_; }
    int storedFreeze() const { return freeze_; }

private:
    MatchThreeChessBoard& board_;
    std::map<MapLocation, MatchThreeTileStorage> tiles_;
    ElementSnapshot elements_;
    std::array<int, 4> energy_{};
    int activeColour_ = 0;
    int round_ = 0;
    int steps_ = 0;
    int freeze_ = 0;
    int soup_ = 0;
};

}  // namespace larder
