// The one rule of which swaps are legal, and the search over a board.
#include "board/MatchThreeChessBoard.h"

namespace larder {

using T = MatchThreeTile;

// Judges what swapping two tiles would do and walks a whole grid for the swaps that are legal.
// checkSwap tries the two kinds that need no line first and only then has getSwapMatchTiles work
// out the groups, so groupA and groupB stay empty for those kinds. forEachLegalSwap feeds it pairs
// of touchable, connected cells and hands each legal result to the visitor until that asks to
// stop.
MatchThreeChessBoard::SwapCheck MatchThreeChessBoard::checkSwap(Grid& grid, const MapLocation& a,
                                                                const MapLocation& b) const {
    SwapCheck check;
    check.a = a;
    check.b = b;
    const T* ta = grid[a.x][a.y];
    const T* tb = grid[b.x][b.y];
    if (ta->isSpecialTile() && tb->isSpecialTile()) {
        check.kind = SwapKind::TwoSpecials;
        return check;
    }
    // A same-colour tile swapped with a plain one takes that colour.
    auto plain = [](const T* t) {
        return t->getTileType() == T::Ordinary || t->getTileType() == T::Tofu || t->getTileType() == T::Soybean;
    };
    const bool sa = ta->getTileType() == T::SameColor, sb = tb->getTileType() == T::SameColor;
    if ((sa && plain(tb)) || (sb && plain(ta))) {
        check.kind = SwapKind::SameColour;
        return check;
    }
    getSwapMatchTiles(grid, check.groupA, a, check.groupB, b);
    // One side with a line is enough: sizes 0 and 3 make a Match, while 0 and 0 leave the kind at
    // None.
    if (check.groupA.size() >= 3 || check.groupB.size() >= 3) check.kind = SwapKind::Match;
    return check;
}

bool MatchThreeChessBoard::forEachLegalSwap(Grid& grid, bool bothWays,
                                            const std::function<bool(const SwapCheck&)>& visit) const {
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const MapLocation a{x, y};
            if (!canTouchTile(grid, a)) continue;
            MapLocation neighbours[4];
            int count = 0;
            if (bothWays) {
                for (int d = 0; d < 4; ++d) neighbours[count++] = getNeighbouringLocation(a, d);
            } else {
                // The pair (2,3) and (3,3) is met here only from (2,3); with bothWays it comes a
                // second time from (3,3), with a and b exchanged.
                neighbours[count++] = MapLocation{x + 1, y};
                neighbours[count++] = MapLocation{x, y + 1};
            }
            for (int i = 0; i < count; ++i) {
                const MapLocation& b = neighbours[i];
                // The bounds test stands first because in the last column x + 1 equals kColumns,
                // which is no cell of the grid.
                if (!isValid(b) || !canTouchTile(grid, b) || !isConnect(a, b)) continue;
                const SwapCheck check = checkSwap(grid, a, b);
                if (check.legal() && !visit(check)) return true;
            }
        }
    return false;
}

}  // namespace larder
