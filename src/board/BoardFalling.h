#pragma once
// Falling and refilling: after every elimination, tiles fall (or rise, in
// soup) and slide into the cells below them, jump through portals, leave
// by pepper exits, and spawn points make new tiles; then the cascade scan
// finds the groups the fall made. The paths are computed on the grid at
// once, then played as moves.
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "board/BoardGrid.h"
#include "board/MapLocation.h"

namespace larder {

class ActionBase;
class MatchThreeChessBoard;
class MatchThreeTile;
class SeparateMoveBy;

// A tile's way in one fall computation: the step it starts in and the
// cells it passes, the first being where it stood (for a produced tile,
// the cell beyond its spawn cell it comes in from).
struct FallPath {
    int startStep = 0;
    bool upward = false;
    bool produced = false;  // made at a spawn point in this computation
    std::vector<MapLocation> path;
    std::vector<MapLocation> portalEntrances;
};

// A walking piece of a path, or one portal jump.
struct FallPathPiece {
    bool portalJump = false;
    std::vector<MapLocation> points;
};

// The paths of one fall computation, in the order the tiles first moved or
// were made, so that the moves are built the same way on every run. While
// the paths are computed, each is found through the cell its tile stands
// in.
class FallPaths {
public:
    using Entry = std::pair<MatchThreeTile*, FallPath>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    FallPaths() { clearCells(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void clear() {
        entries_.clear();
        clearCells();
    }
    // The tile's path, end() when it has none.
    iterator find(const MatchThreeTile* tile);
    const_iterator find(const MatchThreeTile* tile) const;
    std::size_t count(const MatchThreeTile* tile) const { return find(tile) == end() ? 0 : 1; }

    // The path of the tile standing in `cell`, null when it has none.
    FallPath* atCell(const MatchThreeTile* tile, const MapLocation& cell);
    // A new path for the tile standing in `cell`.
    FallPath& start(MatchThreeTile* tile, const MapLocation& cell);
    // The tile of `from` now stands in `to`; `from` is empty.
    void moved(const MapLocation& from, const MapLocation& to);
    // The tile of `cell` left the grid.
    void left(const MapLocation& cell);

private:
    void clearCells();
    std::vector<Entry> entries_;
    std::array<std::array<int, BoardGrid::kRows>, BoardGrid::kColumns> byCell_{};
};

class BoardFalling {
public:
    using Paths = FallPaths;
    // Action ids used on the board's list.
    static constexpr int kIdFallFunction = 1;
    static constexpr int kIdFallStep = 4;

    explicit BoardFalling(MatchThreeChessBoard& board) : b_(board) {}

    // The lowest row tiles fall to (the soup's rows below it rise).
    int getFallZoneBottom() const;
    // Whether a tile will come into `l`: one stands there that can fall, or
    // its spawn point would make one.
    bool hasTileFallDown(const MapLocation& l) const;
    // Moves the grid's tiles to where they fall and fills the spawn cells,
    // step by step until nothing moves; paths receives every tile's way.
    void getFallDownAndFillPaths(Paths& paths);
    void insertFallPath(Paths& paths, int step, const MapLocation& from, const MapLocation& to, bool throughPortal,
                        bool upward);
    // The path as walking pieces and portal jumps.
    static void splitPath(std::vector<FallPathPiece>& pieces, const std::vector<MapLocation>& path,
                          const std::vector<MapLocation>& portalEntrances);
    // Seconds a walking piece of `cells` cells takes.
    static float walkDuration(std::size_t cells, bool upward);

    // A fall step at the front of the board's list.
    void adjustTiles();
    ActionBase* getActionAdjustTiles();
    SeparateMoveBy* createSeparateMove(MatchThreeTile* tile, float duration, const eng::Vec2& destination,
                                       int directionOut, int directionIn);

    const std::map<MapLocation, MatchThreeTile*>& getProducedTiles() const { return produced_; }
    const Paths& getLastPaths() const { return lastPaths_; }
    int getCascadeWaves() const { return cascadeWaves_; }
    void resetCascadeWaves() { cascadeWaves_ = 0; }

private:
    using Moved = std::array<std::array<bool, BoardGrid::kRows>, BoardGrid::kColumns>;

    void fallStepCompute(ActionBase* self);
    void cascadeScan(bool anyMoved);
    void produceAt(Paths& paths, int step, bool& any);
    bool fallPass(Paths& paths, int step, Moved& moved);
    bool risePass(Paths& paths, int step, Moved& moved);
    bool diagonalAllowed(const MapLocation& target, bool upward) const;
    void recolourWithoutGroups(const Paths& paths);

    MatchThreeChessBoard& b_;
    std::map<MapLocation, MatchThreeTile*> produced_;  // the last tile made at each spawn cell
    std::map<int, std::pair<int, int>> lastProducedInColumn_;
    std::pair<int, int> lastProduced_{-1, -1};
    Paths lastPaths_;
    std::vector<MatchThreeTile*> leavingPeppers_;
    int cascadeWaves_ = 0;
};

}  // namespace larder
