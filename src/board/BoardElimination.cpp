// Removing tiles: one tile, a group, hits on neighbours, effect areas and
// the release of special tiles.
#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/BoardElimination.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

namespace {
using T = MatchThreeTile;
using Board = MatchThreeChessBoard;
}  // namespace

// The hit on the tile and the ice comes first, then the neighbours, the goal, the score and
// energy, and last the recycling of the tile. Type, colour and score are copied from the tile
// beforehand, because the goal, the sounds and the score label still need them after it has left
// the cell.
int BoardElimination::eliminateTile(const MapLocation& location, bool force, bool animate, bool showScore) {
    T* tile = b_.tileAt(location);
    if (!tile) return 0;
    // Stands before the early return, so the ice can take its hit even when the tile itself stays.
    // `force` does not skip this hit; it only overrides what is left of the tile afterwards.
    if (tile->eliminate()) b_.demoteIce(location);
    // A tile with hits or levels left stays on the board: it gives no score, serves no goal and
    // does not touch its neighbours.
    if (!force && (tile->getEliminateCount() > 0 || tile->getTileLevel() > 0)) return 0;
    // Neighbours are hit through affectAdjacentTile, which does not come back to this method, so a
    // removed neighbour passes no hit on to its own neighbours.
    if (tile->canAffectAdjacent())
        for (const MapLocation& n : getAdjacentLocations(location)) affectAdjacentTile(n);
    const int type = tile->getTileType();
    const int colour = tile->getTileColor();
    const int kind = b_.rule_->getRuleType(type, colour);
    // A negative kind has no goal to serve, and a goal already complete takes no more tiles.
    bool counts = kind >= 0 && !b_.rule_->isCompleteTarget(type, colour);
    // The goal next in line for this kind decides: a fire goal takes only
    // tiles removed on burning cells (a plain goal of the same colour is
    // served first).
    if (counts && b_.rule_->isNiceTarget(kind) && b_.rule_->isNextFireGoal(kind) && !b_.hasFireAt(location)) counts = false;
    const int score = tile->getScore();
    b_.turnScore_ += score;
    b_.rule_->addScore(score);
    b_.updateScoreLabel();
    const eng::Vec2 point = b_.positionForMapLoction(location);
    b_.collectEnergy(point, colour, false);
    // The goal is reduced only when the tile counts, and the collecting animation follows only
    // when decrease reports success.
    if (counts && b_.rule_->decrease(type, colour)) b_.delayRunCollectTargetTileAction(kind, point);
    if (type == T::Stockpot) {
        // The pot's broth joins the soup.
        tile->playAttachment(T::TagStockpot, "tangguo_xiaoshi", "");
        b_.collectSoup();
    }
    if (type == T::Water) b_.playEffect(sound::kWaterBursts);
    b_.recycleLocationWithAnimation(location, animate);
    if (showScore) b_.showScore(type, colour, score, location);
    return score;
}

int BoardElimination::eliminateNonSpecialTiles(const std::vector<MapLocation>& locations, bool showScore) {
    // Oil is dealt with for the whole group before the first tile goes.
    if (b_.hasOil()) b_.collectOils(locations);
    int sum = 0;
    bool any = false;
    for (const MapLocation& l : locations) {
        T* t = b_.tileAt(l);
        if (!t) {
            // With no tile to take the hit, it goes straight to the ice.
            b_.demoteIce(l);
        } else if (!t->isSpecialTile() || t->isLocked()) {
            // Unlocked special tiles are passed over here, as they go through releaseSpecialTiles;
            // a locked one is treated like a plain tile and takes the hit. Without force a tile
            // may survive and add 0, yet the group still counts for the combo below.
            sum += eliminateTile(l, false, true, showScore);
            any = true;
        }
    }
    if (any && !locations.empty()) {
        b_.showCombo(true, 1);
        b_.showBubble(locations.front());
    }
    return sum;
}

void BoardElimination::affectAdjacentTile(const MapLocation& location) {
    T* t = b_.tileAt(location);
    if (!t || !t->canBeAffected() || t->hasAffected) return;
    // Set before the hit is dealt, so a tile lying between two removed tiles takes one hit, not
    // two. The mark is not cleared here, and the tile is passed over until it is.
    t->hasAffected = true;
    // Read before beAffected, as the goal below is meant for the tile as it was when the hit
    // arrived.
    const int type = t->getTileType();
    const int colour = t->getTileColor();
    // False means the tile took the hit and stays. When it goes, its goal is served but no score
    // is added.
    if (!t->beAffected()) return;
    if (type == T::Water) b_.playEffect(sound::kWaterBursts);
    if (b_.rule_->decrease(type, colour))
        b_.delayRunCollectTargetTileAction(b_.rule_->getRuleType(type, colour), t->getPosition());
    b_.recycleLocationWithAnimation(location, true);
}

void BoardElimination::recursiveEliminateTiles(const MapLocation& origin, const std::vector<MapLocation>& locations) {
    b_.showCombo(true, 1);
    // The special tiles are listed while the board is still whole, before the removals below
    // change it; their release is queued at the end.
    const std::vector<MapLocation> specials = b_.getSpecialTileLocations(locations, origin, MapLocation::NullLocation);
    const T* o = b_.tileAt(origin);
    const int type = o ? o->getTileType() : 0;
    const int colour = o ? o->getTileColor() : 0;
    // Both calls keep their own score labels off, so that the area shows a single sum at the
    // origin. An origin worth 60 and four tiles worth 60 each show one 300.
    int score = eliminateTile(origin, false, true, false);
    score += eliminateNonSpecialTiles(locations, false);
    if (!origin.isNull())
        b_.showScore(type, colour, score, origin);
    // One oily cell anywhere in the area is enough to bring the origin into the oil's handling.
    bool oily = b_.inOil(origin);
    for (const MapLocation& l : locations) oily = oily || b_.inOil(l);
    if (oily) b_.collectOil(origin);
    if (!specials.empty()) b_.pushFront(releaseSpecialTiles(specials));
}

ActionBase* BoardElimination::releaseSpecialTile(const MapLocation& location) {
    T* t = b_.tileAt(location);
    if (!t || !t->isSpecialTile() || t->triggered) return nullptr;
    // Marked when the action is made, not when it runs, so a tile caught by two areas is released
    // once. The type is captured for the same reason of timing: the tile may have left the cell
    // before the action runs.
    t->triggered = true;
    const int type = t->getTileType();
    return FunctionAction::create([this, type, location] { doSpecialTileEliminate(type, location, 0); });
}

ActionBase* BoardElimination::releaseSpecialTiles(const std::vector<MapLocation>& locations) {
    if (locations.empty()) return nullptr;
    // Null is returned for an empty list alone. Otherwise there is a wrap, even if no cell has a
    // tile to release, and its entries may be null.
    WrapAction* wrap = WrapAction::create();
    for (const MapLocation& l : locations) wrap->pushBack(releaseSpecialTile(l));
    return wrap;
}

void BoardElimination::getActionEliminateSpecialTiles(WrapAction* composite,
                                                          const std::vector<MapLocation>& locations) {
    for (const MapLocation& l : locations) composite->pushBack(releaseSpecialTile(l));
    // The two syncs part the releases from the fall step, and the fall step from whatever is
    // appended after it.
    composite->pushBack(SyncAction::create());
    composite->pushBack(b_.getActionAdjustTiles());
    composite->pushBack(SyncAction::create());
}

void BoardElimination::triggerSpecialTile(const MapLocation& location) { b_.pushFront(releaseSpecialTile(location)); }

void BoardElimination::eliminateSpecialTiles(const std::vector<MapLocation>& locations) {
    WrapAction* wrap = WrapAction::create();
    getActionEliminateSpecialTiles(wrap, locations);
    b_.pushFront(wrap);
}

void BoardElimination::clearAllSpecialTiles() {
    std::vector<MapLocation> specials;
    for (int x = 0; x < Board::kColumns; ++x)
        for (int y = 0; y < Board::kRows; ++y)
            if (b_.grid_.cells()[x][y] && b_.grid_.cells()[x][y]->isSpecialTile()) specials.push_back({x, y});
    WrapAction* wrap = WrapAction::create();
    getActionEliminateSpecialTiles(wrap, specials);
    // Appended after the second sync, so the board is looked at once the tiles have fallen, and
    // special tiles that remain or have appeared start another round.
    wrap->pushBack(FunctionAction::create([this] {
        // A sweep that finds no colour with five tiles marks itself active
        // and stays: it cannot act, so it does not count as remaining, or
        // a won level would release it again and again and never end.
        const bool sweepCanAct = b_.getLargestNumberColor() != 0;
        for (auto& column : b_.grid_.cells())
            for (T* t : column)
                if (t && t->isSpecialTile() && (sweepCanAct || t->getTileType() != T::SameColor)) {
                    // One call is enough, since it scans the whole board again; going on would
                    // queue the same round once per special tile.
                    clearAllSpecialTiles();
                    return;
                }
    }));
    b_.pushFront(wrap);
}

void BoardElimination::queueSameColor(ActionBase* action, T* tile) {
    action->setId(Board::kIdSameColor);
    ActionBase* firstSync = nullptr;
    for (ActionBase* a = b_.actionList_->getFirst(); a; a = b_.actionList_->getNext(a))
        if (dynamic_cast<SyncAction*>(a)) {
            firstSync = a;
            break;
        }
    if (!firstSync) {
        b_.actionList_->pushFront(action);
        return;
    }
    // A queued sweep stands directly behind the first sync, so this one neighbour tells whether
    // the wave already has its sweep.
    ActionBase* after = b_.actionList_->getNext(firstSync);
    if (after && after->getId() == Board::kIdSameColor) {
        // One sweep per wave: this one waits, highlighted, for the fall step.
        if (tile) tile->active();
        return;
    }
    // Puts the sweep between two syncs: steps A, sync, B become A, new sync, sweep, old sync, B.
    // The sweep waits for A, and B waits for the sweep. The new sync is now the first one, which
    // is how the next call finds the sweep behind it.
    b_.actionList_->insertBefore(firstSync, SyncAction::create());
    b_.actionList_->insertBefore(firstSync, action);
}

// `value` matters to the sweep alone, as its colour; releaseSpecialTile passes 0. Types without a
// case do nothing.
void BoardElimination::doSpecialTileEliminate(int type, const MapLocation& location, int value) {
    switch (type) {
        case T::Horizontal: doLinearEliminate(location, true); break;
        case T::Vertical: doLinearEliminate(location, false); break;
        case T::Square: doSquareEliminate(location); break;
        case T::Lightning:
            b_.doLightningEliminate(location, MapLocation::NullLocation,
                                 b_.getLightningAffectLocations(location, MapLocation::NullLocation, 5, Board::Eliminate));
            break;
        case T::SameColor:
            queueSameColor(FunctionAction::create([this, location, value] { b_.runSameColorSweep(location, value); }),
                           b_.tileAt(location));
            break;
        default: break;
    }
}

void BoardElimination::doLinearEliminate(const MapLocation& location, bool horizontal) {
    b_.playLinearEffect(location, horizontal);
    recursiveEliminateTiles(location, horizontal ? getHorizontalEliminateLocations(location)
                                                 : getVerticalEliminateLocations(location));
    b_.playEffect(sound::kLineClears);
}

void BoardElimination::doSquareEliminate(const MapLocation& location) {
    T* t = b_.tileAt(location);
    // Read before the removal below, which may take the tile away. An empty cell gives the small
    // blast.
    const bool super = t && t->superSquare;
    // The side is 2 * radius + 1, so radius 2 gives the 5 and radius 1 the 3 recorded below.
    const int radius = super ? 2 : 1;
    b_.events_.record({.kind = BoardEventKind::Explosion, .cell = location, .value = super ? 5 : 3});
    if (eng::SkeletonAnimation* blast = b_.fx_.take(b_.fx_.areas)) {
        blast->setPosition(b_.positionForMapLoction(location));
        blast->setAnimation(0, super ? "5x5" : "3x3", false);
    }
    if (t) t->active();
    const std::vector<MapLocation> area = getSquareEliminateLocations(location, radius);
    recursiveEliminateTiles(location, area);
    for (const MapLocation& l : area)
        if (b_.isValidLocation(l)) b_.events_.record({.kind = BoardEventKind::AreaBase, .cell = l});
    // Squares that go off together share one wait of 0.2 seconds instead of adding theirs up. It
    // is pushed after the releases queued by recursiveEliminateTiles and so stands ahead of them.
    if (!b_.actionList_->isExist(Board::kIdSquareWait)) {
        WaitAction* wait = WaitAction::create(0.2f);
        wait->setId(Board::kIdSquareWait);
        b_.actionList_->pushFront(wait);
    }
    b_.playEffect(sound::kSquareExplodes);
}

void BoardElimination::doSuperSquareEliminate(const MapLocation& location) {
    if (T* t = b_.tileAt(location)) {
        // The flag must be set before doSquareEliminate reads it; `triggered` keeps
        // releaseSpecialTile from setting the same tile off again.
        t->superSquare = true;
        t->triggered = true;
    }
    doSquareEliminate(location);
}

std::vector<MapLocation> BoardElimination::getHorizontalEliminateLocations(const MapLocation& l) {
    // The cell itself comes first, then the cells to its left from near to far, then those to its
    // right: from x = 2 the order is 2, 1, 0, 3, 4 and on. Holes are not left out.
    std::vector<MapLocation> out{l};
    for (int x = l.x - 1; x >= 0; --x) out.push_back({x, l.y});
    for (int x = l.x + 1; x < Board::kColumns; ++x) out.push_back({x, l.y});
    return out;
}

std::vector<MapLocation> BoardElimination::getVerticalEliminateLocations(const MapLocation& l) {
    std::vector<MapLocation> out{l};
    for (int y = l.y - 1; y >= 0; --y) out.push_back({l.x, y});
    for (int y = l.y + 1; y < Board::kRows; ++y) out.push_back({l.x, y});
    return out;
}

std::vector<MapLocation> BoardElimination::getSquareEliminateLocations(const MapLocation& l, int radius) {
    std::vector<MapLocation> out;
    // Goes column by column and drops cells beyond the edge: radius 1 at (0,0) leaves 4 of 9
    // cells.
    for (int x = l.x - radius; x <= l.x + radius; ++x)
        for (int y = l.y - radius; y <= l.y + radius; ++y)
            if (BoardGrid::isValid(MapLocation{x, y})) out.push_back({x, y});
    return out;
}

}  // namespace larder
