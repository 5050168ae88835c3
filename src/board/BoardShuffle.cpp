// Repairing a board without any possible move: its movable tiles are
// dealt anew onto their own cells until a move exists.
#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/SyncAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
constexpr int kShuffleTries = 100;
}

bool MatchThreeChessBoard::getShuffleMoveInfoMap(std::map<MatchThreeTile*, MapLocation>& tileToLocation) {
    tileToLocation.clear();
    std::vector<MatchThreeTile*> tiles;
    std::vector<MapLocation> cells;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            MatchThreeTile* t = grid_.cells()[x][y];
            if (t && t->canShuffle()) {
                tiles.push_back(t);
                cells.push_back({x, y});
            }
        }
    if (tiles.empty()) return false;
    for (int attempt = 0; attempt < kShuffleTries; ++attempt) {
        shuffleForward(cells, [this](int n) { return random_->randomIndex(n); });
        Grid copy = grid_.cells();
        for (std::size_t i = 0; i < tiles.size(); ++i) copy[cells[i].x][cells[i].y] = tiles[i];
        if (isDeadLock(copy)) continue;
        for (std::size_t i = 0; i < tiles.size(); ++i) tileToLocation[tiles[i]] = cells[i];
        return true;
    }
    return false;
}

bool MatchThreeChessBoard::shuffleTiles() {
    std::map<MatchThreeTile*, MapLocation> moves;
    if (!getShuffleMoveInfoMap(moves)) return false;
    ++turn_.shuffles;
    WrapAction* wrap = WrapAction::create();
    moving_ = true;
    events_.record({.kind = BoardEventKind::ShuffleCaption});
    showShuffleCaption();
    wrap->pushBack(moveTile(moves, getSwapDuration()));
    wrap->pushBack(SyncAction::create());
    wrap->pushBack(getTurnEndCheck());
    playEffect(sound::kShuffle);
    pushFront(wrap);
    return true;
}

}  // namespace larder
