#pragma once
// The grid: which cells the level has (their map codes), the tile standing
// in each cell, and the questions the rest of the board asks of them. It
// holds pointers only; the tiles themselves live in the board's tile pool.
#include <array>
#include <functional>
#include <vector>

#include "board/MapLocation.h"
#include "engine/core/Geometry.h"

namespace larder {

class MatchThreeTile;

class BoardGrid {
public:
    static constexpr int kColumns = 9;
    static constexpr int kRows = 9;
    using Cells = std::array<std::array<MatchThreeTile*, kRows>, kColumns>;  // [column][row]
    using Codes = std::array<std::array<int, kRows>, kColumns>;

    // Empties every cell and forgets the map's codes.
    void clear();

    // ---- cells ----
    static bool isValid(const MapLocation& l) { return l.x >= 0 && l.x < kColumns && l.y >= 0 && l.y < kRows; }
    // A cell of the grid that the map made part of the level.
    bool isValidLocation(const MapLocation& l) const { return isValid(l) && codes_[l.x][l.y] != 0; }
    int getCellCode(const MapLocation& l) const { return isValid(l) ? codes_[l.x][l.y] : 0; }
    void setCellCode(const MapLocation& l, int code) {
        if (isValid(l)) codes_[l.x][l.y] = code;
    }
    const Codes& cellCodes() const { return codes_; }
    // Whether the map left the cell's colour to chance.
    bool isRandomCell(const MapLocation& l) const { return isValid(l) && random_[l.x][l.y]; }
    void setRandomCell(const MapLocation& l, bool on) {
        if (isValid(l)) random_[l.x][l.y] = on;
    }

    // ---- tiles ----
    MatchThreeTile* tileAt(const MapLocation& l) const { return tileAt(cells_, l); }
    static MatchThreeTile* tileAt(const Cells& cells, const MapLocation& l) {
        return isValid(l) ? cells[l.x][l.y] : nullptr;
    }
    void setTileAt(const MapLocation& l, MatchThreeTile* tile) {
        if (isValid(l)) cells_[l.x][l.y] = tile;
    }
    Cells& cells() { return cells_; }
    const Cells& cells() const { return cells_; }

    // ---- predicates ----
    bool isEmpty(const MapLocation& l) const { return tileAt(l) == nullptr; }
    bool canTouchTile(const MapLocation& l) const { return canTouchTile(cells_, l); }
    static bool canTouchTile(const Cells& cells, const MapLocation& l);
    bool canFallDown(const MapLocation& l) const;
    bool canMoveTo(const MapLocation& l) const { return isValidLocation(l) && isEmpty(l); }
    // A same-colour tile next to a plain one (or the other way round).
    bool isMatchSameColorTile(const MapLocation& a, const MapLocation& b) const;

    // ---- the cells the level uses ----
    int getMapMinX() const { return minX_; }
    int getMapMaxX() const { return maxX_; }
    int getMapMinY() const { return minY_; }
    int getMapMaxY() const { return maxY_; }
    void computeMapBounds();

    // ---- where cells are drawn ----
    static eng::Vec2 positionForMapLoction(int column, int row);
    static MapLocation mapLocationForPosition(const eng::Vec2& p);

    // ---- queries over the whole grid (column by column, top to bottom) ----
    // Flood fill over orthogonal neighbours whose tile satisfies `pred`.
    void collectNeighbouringTiles(std::vector<MapLocation>& out, const MapLocation& start,
                                  const std::function<bool(const MatchThreeTile*)>& pred) const;
    // Tiles of the colour that can be converted, but the one at `location`.
    std::vector<MapLocation> getSameColorEliminateLocations(const MapLocation& location, int colour) const;
    std::vector<MapLocation> getSameTypeLocations(int type) const;
    std::vector<MapLocation> getAllTileLocations() const;
    std::vector<MapLocation> getAllOrdinaryLocations() const;
    // The colour most tiles have, if at least five have it; else 0.
    int getLargestNumberColor() const;
    // The colours on the grid, in colour order.
    std::vector<int> getCurrentColors() const;

private:
    Cells cells_{};
    Codes codes_{};
    bool random_[kColumns][kRows]{};
    int minX_ = 0, maxX_ = 8, minY_ = 0, maxY_ = 8;
};

}  // namespace larder
