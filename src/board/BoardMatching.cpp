// Match groups, the special tile a group makes and where it appears.
#include <algorithm>

#include <fmt/format.h>

#include "actions/FunctionAction.h"
#include "actions/WrapAction.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {

using T = MatchThreeTile;
using Grid = MatchThreeChessBoard::Grid;
using Visited = bool[9][9];

bool candidate(const Grid& grid, const Visited& visited, const MapLocation& l, const T* origin) {
    if (!MatchThreeChessBoard::isValid(l) || visited[l.x][l.y]) return false;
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

void walk(const Grid& grid, const Visited& visited, const MapLocation& o, int dx, int dy, const T* origin,
          Run& run) {
    for (MapLocation l{o.x + dx, o.y + dy}; candidate(grid, visited, l, origin); l = {l.x + dx, l.y + dy})
        run.cells[run.size++] = l;
}

void searchGroup(const Grid& grid, Visited& visited, std::vector<MapLocation>& set, const MapLocation& origin) {
    if (!MatchThreeChessBoard::isValid(origin) || visited[origin.x][origin.y]) return;
    const T* o = grid[origin.x][origin.y];
    if (!o) return;
    Run h, v;
    walk(grid, visited, origin, -1, 0, o, h);
    walk(grid, visited, origin, 1, 0, o, h);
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

}  // namespace

void MatchThreeChessBoard::getMatchTiles(const Grid& grid, std::vector<MapLocation>& out, const MapLocation& location) {
    Visited visited{};
    std::vector<MapLocation> set;
    searchGroup(grid, visited, set, location);
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    out.insert(out.end(), set.begin(), set.end());
}

void MatchThreeChessBoard::getSwapMatchTiles(Grid& grid, std::vector<MapLocation>& groupA, const MapLocation& a,
                                             std::vector<MapLocation>& groupB, const MapLocation& b) {
    if (!isValid(a) || !isValid(b)) return;
    std::swap(grid[a.x][a.y], grid[b.x][b.y]);
    getMatchTiles(grid, groupA, a);
    getMatchTiles(grid, groupB, b);
    std::swap(grid[a.x][a.y], grid[b.x][b.y]);
}

int MatchThreeChessBoard::getGenerateSpecialTileType(const std::vector<MapLocation>& group) {
    const std::size_t n = group.size();
    if (n == 0) return 0;
    auto sameColumn = std::all_of(group.begin(), group.end(), [&](const MapLocation& l) { return l.x == group[0].x; });
    auto sameRow = std::all_of(group.begin(), group.end(), [&](const MapLocation& l) { return l.y == group[0].y; });
    if (n == 4 && sameColumn) return T::Horizontal;
    if (n == 4 && sameRow) return T::Vertical;
    if (n >= 5) {
        int perColumn[9]{}, perRow[9]{};
        for (const MapLocation& l : group) {
            if (isValid(l)) {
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

MapLocation MatchThreeChessBoard::findSpecialTileGenLocation(const std::vector<MapLocation>& group,
                                                             const MapLocation& excluded) {
    std::vector<MapLocation> candidates;
    for (const MapLocation& l : group) {
        const T* t = tileAt(l);
        if (l != excluded && t && !t->isSpecialTile()) candidates.push_back(l);
    }
    if (candidates.empty()) return MapLocation::NullLocation;
    return shuffled(std::move(candidates)).front();
}

ActionBase* MatchThreeChessBoard::generateSpecialTile(const std::vector<MapLocation>& group, MapLocation& location) {
    if (group.empty()) {
        location = MapLocation::NullLocation;
        return nullptr;
    }
    const T* first = tileAt(group.front());
    if (first && (first->getTileType() == T::Tofu || first->getTileType() == T::Soybean)) {
        location = MapLocation::NullLocation;
        return nullptr;
    }
    const int type = getGenerateSpecialTileType(group);
    if (type == 0) {
        location = MapLocation::NullLocation;
        return nullptr;
    }
    const T* onCell = tileAt(location);
    if (onCell && onCell->isSpecialTile()) location = findSpecialTileGenLocation(group, location);
    if (location.isNull()) return nullptr;
    const T* source = tileAt(location);
    const int colour = source ? source->getTileColor() : 0;
    const MapLocation at = location;
    return FunctionAction::create([this, at, type, colour] {
        events_.record({.kind = BoardEventKind::SpecialBirth, .cell = at});
        events_.record({.kind = BoardEventKind::SpecialBirthParticles, .cell = at});
        if (eng::SkeletonAnimation* birth = fx_.take(fx_.births)) {
            birth->setPosition(positionForMapLoction(at));
            birth->setAnimation(0, "Shengcheng", false);
        }
        showParticle(fx_.merges, at);
        _generateSpecialTile(at, type, colour);
    });
}

void MatchThreeChessBoard::_generateSpecialTile(const MapLocation& location, int type, int colour) {
    if (!isValidLocation(location)) return;
    eliminateTile(location, true, false, false);
    recycleLocation(location);
    T* tile = getFreeTile();
    if (!tile) return;
    tile->setTileType(type, type == T::SameColor ? 0 : colour);
    tile->setPosition(positionForMapLoction(location));
    setTileAt(location, tile);
}

std::vector<MapLocation> MatchThreeChessBoard::getSpecialTileLocations(const std::vector<MapLocation>& group,
                                                                       const MapLocation& exclude1,
                                                                       const MapLocation& exclude2) const {
    std::vector<MapLocation> lines, lightning, sweeps;
    for (const MapLocation& l : group) {
        if (l == exclude1 || l == exclude2) continue;
        const T* t = tileAt(l);
        if (!t || !t->isSpecialTile() || t->isLocked() || t->triggered) continue;
        if (t->getTileType() == T::Lightning)
            lightning.push_back(l);
        else if (t->getTileType() == T::SameColor)
            sweeps.push_back(l);
        else
            lines.push_back(l);
    }
    lines.insert(lines.end(), lightning.begin(), lightning.end());
    lines.insert(lines.end(), sweeps.begin(), sweeps.end());
    return lines;
}

int MatchThreeChessBoard::getConvertType(int type) {
    if (type == T::Horizontal || type == T::Vertical) return random_->random(0, 1) == 0 ? T::Vertical : T::Horizontal;
    return type;
}

ActionBase* MatchThreeChessBoard::convertTileToSpecialType(const std::vector<MapLocation>& locations, int type) {
    WrapAction* wrap = WrapAction::create();
    for (const MapLocation& l : locations) {
        const int t = getConvertType(type);
        wrap->pushBack(FunctionAction::create([this, l, t] { convertTileType(l, t, false); }));
    }
    return wrap;
}

bool MatchThreeChessBoard::isDeadLock(const Grid& grid) const {
    Grid copy = grid;
    return !forEachLegalSwap(copy, false, [](const SwapCheck&) { return false; });
}

}  // namespace larder
