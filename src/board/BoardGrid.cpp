/*
 * Does the grid's larger jobs: emptying it, measuring the area the map uses, converting between
 * cells and drawing positions, and searching for tiles. Tiles and map codes are separate arrays,
 * so a cell can belong to the level and still be empty. The searches look only at the tiles, while
 * computeMapBounds looks only at the codes and has to be called again after they change.
 */
#include "board/BoardGrid.h"

#include <algorithm>

#include "board/MatchThreeTile.h"

namespace larder {

namespace {
using T = MatchThreeTile;
}

// The tiles are only unlinked here, since the pool holds them. The random marks and the bounds
// keep their values until the next map load sets them.
void BoardGrid::clear() {
    for (auto& column : cells_) column.fill(nullptr);
    for (auto& column : codes_) column.fill(0);
}

// Takes the cells as an argument so that a search can ask about a copy of the grid, as the
// dead-lock check does.
bool BoardGrid::canTouchTile(const Cells& cells, const MapLocation& l) {
    const T* t = tileAt(cells, l);
    return t && t->canTouch();
}

bool BoardGrid::canFallDown(const MapLocation& l) const {
    const T* t = tileAt(l);
    return t && t->canFallDown();
}

bool BoardGrid::isMatchSameColorTile(const MapLocation& a, const MapLocation& b) const {
    const T* ta = tileAt(a);
    const T* tb = tileAt(b);
    if (!ta || !tb) return false;
    auto plain = [](const T* t) {
        return t->getTileType() == T::Ordinary || t->getTileType() == T::Tofu || t->getTileType() == T::Soybean;
    };
    const bool sa = ta->getTileType() == T::SameColor;
    const bool sb = tb->getTileType() == T::SameColor;
    // Two same-colour tiles give false, because neither of them is plain.
    return (sa && !sb && plain(tb)) || (sb && !sa && plain(ta));
}

void BoardGrid::computeMapBounds() {
    // The minimum starts above and the maximum below any real index, so the first used cell sets
    // both. A maximum still at -1 afterwards means no cell has a code, and the full 0..8 range is
    // used.
    minX_ = minY_ = kColumns;
    maxX_ = maxY_ = -1;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            if (codes_[x][y] == 0) continue;
            minX_ = std::min(minX_, x);
            maxX_ = std::max(maxX_, x);
            minY_ = std::min(minY_, y);
            maxY_ = std::max(maxY_, y);
        }
    if (maxX_ < 0) {
        minX_ = minY_ = 0;
        maxX_ = maxY_ = 8;
    }
}

// Rows count downwards but y grows upwards: row 0 lies 8 tile heights plus TileSizeHalf.y up, row
// 8 just TileSizeHalf.y.
eng::Vec2 BoardGrid::positionForMapLoction(int column, int row) {
    return {column * TileSize.width + TileSizeHalf.x,
            kRows * TileSize.height - (row + 1) * TileSize.height + TileSizeHalf.y};
}

// The result is not clamped: a point 9.3 tile widths to the right gives column 9, which isValid
// rejects.
MapLocation BoardGrid::mapLocationForPosition(const eng::Vec2& p) {
    return {static_cast<int>(p.x / TileSize.width), static_cast<int>((kRows * TileSize.height - p.y) / TileSize.height)};
}

void BoardGrid::collectNeighbouringTiles(std::vector<MapLocation>& out, const MapLocation& start,
                                         const std::function<bool(const MatchThreeTile*)>& pred) const {
    bool visited[kColumns][kRows]{};
    if (!isValid(start)) return;
    // The start cell is listed without asking pred, even when it is empty; out is added to, not
    // cleared.
    out.push_back(start);
    visited[start.x][start.y] = true;
    std::vector<MapLocation> stack{start};
    while (!stack.empty()) {
        const MapLocation cur = stack.back();
        stack.pop_back();
        for (int d = 0; d < 4; ++d) {
            const MapLocation n = getNeighbouringLocation(cur, d);
            if (!isValid(n) || visited[n.x][n.y]) continue;
            const T* t = tileAt(n);
            if (!t || !pred(t)) continue;
            // Marked when found, not when taken off the stack; otherwise a cell reached from two
            // neighbours would be listed twice.
            visited[n.x][n.y] = true;
            out.push_back(n);
            stack.push_back(n);
        }
    }
}

std::vector<MapLocation> BoardGrid::getSameColorEliminateLocations(const MapLocation& location, int colour) const {
    std::vector<MapLocation> out;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const T* t = cells_[x][y];
            if (MapLocation{x, y} != location && t && t->getTileColor() == colour && t->canConvert())
                out.push_back({x, y});
        }
    return out;
}

std::vector<MapLocation> BoardGrid::getSameTypeLocations(int type) const {
    std::vector<MapLocation> out;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (cells_[x][y] && cells_[x][y]->getTileType() == type) out.push_back({x, y});
    return out;
}

std::vector<MapLocation> BoardGrid::getAllTileLocations() const {
    std::vector<MapLocation> out;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (cells_[x][y]) out.push_back({x, y});
    return out;
}

std::vector<MapLocation> BoardGrid::getAllOrdinaryLocations() const {
    std::vector<MapLocation> out;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (cells_[x][y] && cells_[x][y]->isOrdinaryTileBase()) out.push_back({x, y});
    return out;
}

int BoardGrid::getLargestNumberColor() const {
    int counts[7]{};
    for (const auto& column : cells_)
        for (const T* t : column)
            if (t && !t->isActive() && t->getTileColor() >= 1 && t->getTileColor() <= 6) ++counts[t->getTileColor()];
    // Slot 0 is never counted up, so it serves as "no colour yet". The strict comparison gives a
    // tie to the lower colour: six tiles each of colours 2 and 5 give 2.
    int best = 0;
    for (int c = 1; c <= 6; ++c)
        if (counts[c] > counts[best]) best = c;
    return counts[best] >= 5 ? best : 0;
}

// Unlike getLargestNumberColor, this also takes in active tiles.
std::vector<int> BoardGrid::getCurrentColors() const {
    bool seen[7]{};
    for (const auto& column : cells_)
        for (const T* t : column)
            if (t && t->getTileColor() >= 1 && t->getTileColor() <= 6) seen[t->getTileColor()] = true;
    std::vector<int> out;
    for (int c = 1; c <= 6; ++c)
        if (seen[c]) out.push_back(c);
    return out;
}

}  // namespace larder
