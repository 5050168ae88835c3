/*
 * Finds groups of matching tiles and decides from them which swaps are legal. hasLineAt is the
 * cheap first test, getMatchTiles collects the whole group, and checkSwap uses both to classify
 * one swap. forEachLegalSwap runs checkSwap over neighbouring pairs for isDeadLock and
 * searchPrompt. A swap is tried by exchanging two pointers in the grid passed in and exchanging
 * them back before returning, so that grid has to be writable, and the tiles themselves are not
 * moved.
 */
#include "board/BoardMatching.h"

#include <algorithm>

#include "board/BoardTurnState.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeTile.h"

namespace larder {

namespace {

using T = MatchThreeTile;
using Grid = BoardMatching::Grid;
using Visited = bool[BoardGrid::kColumns][BoardGrid::kRows];

bool candidate(const Grid& grid, const Visited& visited, const MapLocation& l, const T* origin) {
    if (!BoardGrid::isValid(l) || visited[l.x][l.y]) return false;
    const T* t = grid[l.x][l.y];
    return t && t->isMatch(origin);
}

// The cells of a run from one tile in one direction (at most eight on a
// 9 x 9 board), kept on the stack: most searches find no group at all.
struct Run {
    MapLocation cells[16];
    int size = 0;
    const MapLocation* begin() const { return cells; }
    const MapLocation* end() const { return cells + size; }
};

// Starts one step away from o and appends to the run, so two calls in opposite directions gather
// both arms of one line. The run ends at the first cell that is off the grid, visited, empty or
// not matching.
void walk(const Grid& grid, const Visited& visited, const MapLocation& o, int dx, int dy, const T* origin,
          Run& run) {
    for (MapLocation l{o.x + dx, o.y + dy}; candidate(grid, visited, l, origin); l = {l.x + dx, l.y + dy})
        run.cells[run.size++] = l;
}

// Collects the lines through origin, then searches again from each of their cells, which is how L
// and T shapes join one group. A cell can enter the set more than once; getMatchTiles removes the
// repeats. Each search that goes deeper has marked one more cell as visited, so the recursion
// ends.
void searchGroup(const Grid& grid, Visited& visited, std::vector<MapLocation>& set, const MapLocation& origin) {
    if (!BoardGrid::isValid(origin) || visited[origin.x][origin.y]) return;
    const T* o = grid[origin.x][origin.y];
    if (!o) return;
    Run h, v;
    walk(grid, visited, origin, -1, 0, o, h);
    walk(grid, visited, origin, 1, 0, o, h);
    // Fewer than two neighbours make no line of three, so a single matching tile beside the origin
    // stays out of the group.
    if (h.size < 2) h.size = 0;
    walk(grid, visited, origin, 0, -1, o, v);
    walk(grid, visited, origin, 0, 1, o, v);
    if (v.size < 2) v.size = 0;
    if (h.size == 0 && v.size == 0) return;
    set.push_back(origin);
    set.insert(set.end(), h.begin(), h.end());
    set.insert(set.end(), v.begin(), v.end());
    visited[origin.x][origin.y] = true;
    for (const MapLocation& l : h) searchGroup(grid, visited, set, l);
    for (const MapLocation& l : v) searchGroup(grid, visited, set, l);
}

bool plain(const T* t) {
    return t->getTileType() == T::Ordinary || t->getTileType() == T::Tofu || t->getTileType() == T::Soybean;
}

}  // namespace

bool BoardMatching::hasLineAt(const Grid& grid, const MapLocation& o) {
    if (!BoardGrid::isValid(o)) return false;
    const T* t = grid[o.x][o.y];
    if (!t) return false;
    // The same question the group search asks first, without its bookkeeping:
    // two matching neighbours in a row or a column, on one side or both.
    auto same = [&](int dx, int dy) {
        const MapLocation l{o.x + dx, o.y + dy};
        if (!BoardGrid::isValid(l)) return false;
        const T* n = grid[l.x][l.y];
        return n && n->isMatch(t);
    };
    const bool left = same(-1, 0), right = same(1, 0);
    // The tile may be at an end or in the middle: at column 4 it needs matches in columns 3 and 5,
    // 2 and 3, or 5 and 6.
    if ((left && (right || same(-2, 0))) || (right && same(2, 0))) return true;
    const bool up = same(0, -1), down = same(0, 1);
    return (up && (down || same(0, -2))) || (down && same(0, 2));
}

void BoardMatching::getMatchTiles(const Grid& grid, std::vector<MapLocation>& out, const MapLocation& location) {
    if (!hasLineAt(grid, location)) return;
    Visited visited{};
    std::vector<MapLocation> set;
    searchGroup(grid, visited, set, location);
    // Sorting brings equal cells together, which unique needs to drop them all, and gives the
    // group a fixed order.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    out.insert(out.end(), set.begin(), set.end());
}

// Afterwards groupA is the group at cell a as it would be with b's tile standing there, and groupB
// the reverse. Both are added to, not cleared.
void BoardMatching::getSwapMatchTiles(Grid& grid, std::vector<MapLocation>& groupA, const MapLocation& a,
                                      std::vector<MapLocation>& groupB, const MapLocation& b) {
    if (!BoardGrid::isValid(a) || !BoardGrid::isValid(b)) return;
    std::swap(grid[a.x][a.y], grid[b.x][b.y]);
    getMatchTiles(grid, groupA, a);
    getMatchTiles(grid, groupB, b);
    std::swap(grid[a.x][a.y], grid[b.x][b.y]);
}

int BoardMatching::getGenerateSpecialTileType(const std::vector<MapLocation>& group) {
    const std::size_t n = group.size();
    if (n == 0) return 0;
    auto sameColumn = std::all_of(group.begin(), group.end(), [&](const MapLocation& l) { return l.x == group[0].x; });
    auto sameRow = std::all_of(group.begin(), group.end(), [&](const MapLocation& l) { return l.y == group[0].y; });
    if (n == 4 && sameColumn) return T::Horizontal;
    if (n == 4 && sameRow) return T::Vertical;
    // Five cells in one row or column give SameColor. An L of two lines of three sharing a corner
    // also has five cells, but at most three in any row or column, so it gives Square.
    if (n >= 5) {
        int perColumn[BoardGrid::kColumns]{}, perRow[BoardGrid::kRows]{};
        for (const MapLocation& l : group) {
            if (BoardGrid::isValid(l)) {
                ++perColumn[l.x];
                ++perRow[l.y];
            }
        }
        for (int i = 0; i < 9; ++i)
            if (perColumn[i] >= 5 || perRow[i] >= 5) return T::SameColor;
        return T::Square;
    }
    return 0;
}

// Both cells must be on the grid and hold a tile, since the pointers are used unchecked;
// forEachLegalSwap makes sure of it through canTouchTile. The pair of specials is tested first and
// so wins over the same-colour case.
SwapCheck BoardMatching::checkSwap(Grid& grid, const MapLocation& a, const MapLocation& b) const {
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
    const bool sa = ta->getTileType() == T::SameColor, sb = tb->getTileType() == T::SameColor;
    if ((sa && plain(tb)) || (sb && plain(ta))) {
        check.kind = SwapKind::SameColour;
        return check;
    }
    // Most swaps make no line: ask that first, and collect the groups only
    // for a swap that makes one.
    std::swap(grid[a.x][a.y], grid[b.x][b.y]);
    const bool line = hasLineAt(grid, a) || hasLineAt(grid, b);
    // Has to be undone before getSwapMatchTiles, which makes the same exchange itself; the two
    // would otherwise cancel out.
    std::swap(grid[a.x][a.y], grid[b.x][b.y]);
    if (!line) return check;
    getSwapMatchTiles(grid, check.groupA, a, check.groupB, b);
    if (check.groupA.size() >= 3 || check.groupB.size() >= 3) check.kind = SwapKind::Match;
    return check;
}

// Returns true as soon as visit returns false, and false once all pairs have been seen. Without
// bothWays only the right and lower neighbours are tried, so each pair comes up once: (3,4) with
// (4,4) is met from (3,4) alone.
bool BoardMatching::forEachLegalSwap(Grid& grid, bool bothWays,
                                     const std::function<bool(const SwapCheck&)>& visit) const {
    for (int x = 0; x < BoardGrid::kColumns; ++x)
        for (int y = 0; y < BoardGrid::kRows; ++y) {
            const MapLocation a{x, y};
            if (!BoardGrid::canTouchTile(grid, a)) continue;
            MapLocation neighbours[4];
            int count = 0;
            if (bothWays) {
                for (int d = 0; d < 4; ++d) neighbours[count++] = getNeighbouringLocation(a, d);
            } else {
                neighbours[count++] = MapLocation{x + 1, y};
                neighbours[count++] = MapLocation{x, y + 1};
            }
            for (int i = 0; i < count; ++i) {
                const MapLocation& b = neighbours[i];
                // The neighbour can lie outside the grid, for example column 9 from column 8. The
                // connection is asked of the board itself, even when grid is a copy.
                if (!BoardGrid::isValid(b) || !BoardGrid::canTouchTile(grid, b) || !board_.isConnect(a, b)) continue;
                const SwapCheck check = checkSwap(grid, a, b);
                if (check.legal() && !visit(check)) return true;
            }
        }
    return false;
}

bool BoardMatching::isDeadLock(const Grid& grid) const {
    // Trying swaps writes to the grid, so a copy is used. The visitor stops at the first legal
    // swap, which is enough to rule out a dead lock.
    Grid copy = grid;
    return !forEachLegalSwap(copy, false, [](const SwapCheck&) { return false; });
}

std::vector<MapLocation> BoardMatching::searchPrompt(Grid& grid, const std::function<int(int)>& pick) const {
    struct Move {
        MapLocation from, to;
        std::vector<MapLocation> tiles;  // the group the move makes; empty for two specials
    };
    std::vector<Move> matches, specials;
    // Seeing each swap from both ends lets one that makes a group at either cell count as two
    // moves, one for each group. The tile that completes the group is the one that travels from
    // "from" to "to".
    forEachLegalSwap(grid, true, [&](const SwapCheck& c) {
        if (c.kind != SwapKind::Match)
            specials.push_back({c.a, c.b, {}});
        else if (c.groupB.size() >= 3)
            matches.push_back({c.a, c.b, c.groupB});
        else
            matches.push_back({c.b, c.a, c.groupA});
        return true;
    });
    if (matches.empty() && specials.empty()) return {};
    shuffleForward(matches, pick);
    shuffleForward(specials, pick);
    // Swaps of specials or with a same-colour tile are suggested only when no swap makes a line.
    const Move& chosen = !matches.empty() ? matches.front() : specials.front();
    if (chosen.tiles.empty()) return {chosen.from, chosen.to};
    std::vector<MapLocation> cells = chosen.tiles;
    // The group was found with the swap made, but the tile still stands at its old cell. For a
    // move from (2,3) to (3,3), the group (3,3), (4,3), (5,3) becomes (2,3), (4,3), (5,3).
    for (MapLocation& l : cells)
        if (l == chosen.to) l = chosen.from;
    return cells;
}

}  // namespace larder
