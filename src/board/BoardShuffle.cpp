// Repairing a board without any possible move: its movable tiles are
// dealt anew onto their own cells until a move exists.
#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/SyncAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/BoardTurn.h"
#include "board/MatchThreeChessBoard.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using Board = MatchThreeChessBoard;
// Deals the movable tiles onto their own cells at random until the grid has a legal move, then
// queues the movement. getShuffleMoveInfoMap tries each deal on a copy and fills the map only with
// one that works; shuffleTiles passes that map to moveTile. When no tile can move or all tries
// fail, both return false and the grid stays as it was.
constexpr int kShuffleTries = 100;
}  // namespace

bool BoardTurn::getShuffleMoveInfoMap(std::map<MatchThreeTile*, MapLocation>& tileToLocation) {
    tileToLocation.clear();
    std::vector<MatchThreeTile*> tiles;
    std::vector<MapLocation> cells;
    for (int y = 0; y < Board::kRows; ++y)
        for (int x = 0; x < Board::kColumns; ++x) {
            MatchThreeTile* t = b_.grid_.cells()[x][y];
            if (t && t->canShuffle()) {
                tiles.push_back(t);
                cells.push_back({x, y});
            }
        }
    if (tiles.empty()) return false;
    for (int attempt = 0; attempt < kShuffleTries; ++attempt) {
        // Only the cells are shuffled; tiles keeps its order, so tiles[i] is dealt to cells[i].
        shuffleForward(cells, [this](int n) { return b_.random_->randomIndex(n); });
        Board::Grid copy = b_.grid_.cells();
        // The cells are the same set in a new order, so each is overwritten once and no tile is
        // lost or doubled; the tiles that cannot shuffle stay where they are in the copy.
        for (std::size_t i = 0; i < tiles.size(); ++i) copy[cells[i].x][cells[i].y] = tiles[i];
        if (b_.isDeadLock(copy)) continue;
        for (std::size_t i = 0; i < tiles.size(); ++i) tileToLocation[tiles[i]] = cells[i];
        return true;
    }
    return false;
}

bool BoardTurn::shuffleTiles() {
    std::map<MatchThreeTile*, MapLocation> moves;
    if (!getShuffleMoveInfoMap(moves)) return false;
    ++state_.shuffles;
    WrapAction* wrap = WrapAction::create();
    b_.moving_ = true;
    b_.events_.record({.kind = BoardEventKind::ShuffleCaption});
    b_.showShuffleCaption();
    wrap->pushBack(b_.moveTile(moves, getSwapDuration()));
    wrap->pushBack(SyncAction::create());
    // Asking for a new check makes the older one, which found the dead lock, skip its remaining
    // steps.
    wrap->pushBack(getTurnEndCheck());
    b_.playEffect(sound::kShuffle);
    b_.pushFront(wrap);
    return true;
}

}  // namespace larder
