// The special tile a group makes and where it appears, and conversions of
// tiles into specials.
#include <fmt/format.h>

#include "actions/FunctionAction.h"
#include "actions/WrapAction.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
}  // namespace

// Settles which special tile a group earns and where it is born, lists the specials a group sets
// off, and turns chosen cells into specials. generateSpecialTile decides while the group still
// stands and returns an action that later makes the tile through _generateSpecialTile.
// findSpecialTileGenLocation helps it with a random cell of the group, passing over empty cells,
// specials and the excluded one, and gives NullLocation when none is left.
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

// location is both input and output: the caller passes the cell it would like and reads back the
// cell chosen. Whenever the result is nullptr, location ends as NullLocation, so the caller can
// use it as an exclusion without a further test.
ActionBase* MatchThreeChessBoard::generateSpecialTile(const std::vector<MapLocation>& group, MapLocation& location) {
    if (group.empty()) {
        location = MapLocation::NullLocation;
        return nullptr;
    }
    const T* first = tileAt(group.front());
    // The first tile speaks for the whole group: one that starts with Tofu or Soybean earns no
    // special, however long it is.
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
    // A special already on the wanted cell is kept so that it can still go off, and the birth
    // moves elsewhere. With a special at (3,4) in a row from (2,4) to (5,4) of otherwise plain
    // tiles, one of the other three cells is drawn.
    if (onCell && onCell->isSpecialTile()) location = findSpecialTileGenLocation(group, location);
    if (location.isNull()) return nullptr;
    const T* source = tileAt(location);
    // The colour is read now because the source tile will have been eliminated by the time the
    // action runs.
    const int colour = source ? source->getTileColor() : 0;
    // location refers to the caller's variable, which may be gone when the action runs, so the
    // lambda takes a copy.
    const MapLocation at = location;
    return FunctionAction::create([this, at, type, colour] {
        events_.record({.kind = BoardEventKind::SpecialBirth, .cell = at});
        events_.record({.kind = BoardEventKind::SpecialBirthParticles, .cell = at});
        // Without an animation to take, the birth goes on and only the effect is left out.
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
    // The old tile leaves the cell before the new one is set, since setTileAt would otherwise
    // replace a tile still in place.
    eliminateTile(location, true, false, false);
    recycleLocation(location);
    T* tile = getFreeTile();
    if (!tile) return;
    tile->setTileType(type, type == T::SameColor ? 0 : colour);
    tile->setPosition(positionForMapLoction(location));
    setTileAt(location, tile);
}

// The result is ordered by kind, not by place in the group: Lightning comes after the other
// specials and SameColor last. Locked tiles and those already triggered are left out, so none is
// set off twice.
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
        // The type is drawn for each cell while the list is built, so one call for Horizontal can
        // give a mix of Horizontal and Vertical tiles.
        const int t = getConvertType(type);
        wrap->pushBack(FunctionAction::create([this, l, t] { convertTileType(l, t, false); }));
    }
    return wrap;
}

}  // namespace larder
