#pragma once
// Matching: the groups that tiles in line make, the special tile a group
// earns, and the one rule of which swaps are legal with the search over a
// grid that the swap, the dead-lock check, the hint and the bot all use.
// Everything here reads a grid and changes nothing (a swap under test is
// undone before the call returns).
#include <functional>
#include <vector>

#include "board/BoardGrid.h"
#include "board/MapLocation.h"

namespace larder {

class MatchThreeChessBoard;

enum class SwapKind { None, Match, TwoSpecials, SameColour };

struct SwapCheck {
    MapLocation a, b;
    SwapKind kind = SwapKind::None;
    // The lines a's tile and b's tile make in their new cells (a Match).
    std::vector<MapLocation> groupA, groupB;
    bool legal() const { return kind != SwapKind::None; }
};

class BoardMatching {
public:
    using Grid = BoardGrid::Cells;

    explicit BoardMatching(const MatchThreeChessBoard& board) : board_(board) {}

    // Whether the tile at `location` stands in a line of three or more.
    static bool hasLineAt(const Grid& grid, const MapLocation& location);
    // The group the tile at `location` belongs to, in cell order, appended
    // to out (nothing when it stands in no line).
    static void getMatchTiles(const Grid& grid, std::vector<MapLocation>& out, const MapLocation& location);
    // The groups a's and b's tiles would make after swapping them.
    static void getSwapMatchTiles(Grid& grid, std::vector<MapLocation>& groupA, const MapLocation& a,
                                  std::vector<MapLocation>& groupB, const MapLocation& b);
    // The special type a group makes: a line of four, five in a line, or
    // five and more in a cross; 0 for a plain group.
    static int getGenerateSpecialTileType(const std::vector<MapLocation>& group);

    // What swapping the tiles of a and b in grid does; both cells hold a tile.
    SwapCheck checkSwap(Grid& grid, const MapLocation& a, const MapLocation& b) const;
    // Visits every legal swap between touchable, connected cells of grid,
    // column by column and row by row: each pair once through the right and
    // lower neighbour, or with bothWays from each of its cells through the
    // four neighbours. The visitor returns false to stop; the result tells
    // whether it did.
    bool forEachLegalSwap(Grid& grid, bool bothWays, const std::function<bool(const SwapCheck&)>& visit) const;
    // No legal swap on grid.
    bool isDeadLock(const Grid& grid) const;

    // The hint: one legal move of grid, a group-making swap before two
    // specials, chosen by `pick(n)` (an index below n) after shuffling each
    // list. The cells the hint shows: the group with the moved tile's own
    // cell in place of its target, or the two specials. Empty without a move.
    std::vector<MapLocation> searchPrompt(Grid& grid, const std::function<int(int)>& pick) const;

private:
    const MatchThreeChessBoard& board_;
};

}  // namespace larder
