// Removing tiles: one tile, a group, hits on neighbours, effect areas and
// the release of special tiles.
#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

namespace {
using T = MatchThreeTile;
}

int MatchThreeChessBoard::eliminateTile(const MapLocation& location, bool force, bool animate, bool showScore) {
    T* tile = tileAt(location);
    if (!tile) return 0;
    if (tile->eliminate()) demoteIce(location);
    if (!force && (tile->getEliminateCount() > 0 || tile->getTileLevel() > 0)) return 0;
    if (tile->canAffectAdjacent())
        for (const MapLocation& n : getAdjacentLocations(location)) affectAdjacentTile(n);
    const int type = tile->getTileType();
    const int colour = tile->getTileColor();
    const int kind = rule_->getRuleType(type, colour);
    bool counts = kind >= 0 && !rule_->isCompleteTarget(type, colour);
    // The goal next in line for this kind decides: a fire goal takes only
    // tiles removed on burning cells (a plain goal of the same colour is
    // served first).
    if (counts && rule_->isNiceTarget(kind) && rule_->isNextFireGoal(kind) && !hasFireAt(location)) counts = false;
    const int score = tile->getScore();
    turnScore_ += score;
    rule_->addScore(score);
    updateScoreLabel();
    const eng::Vec2 point = positionForMapLoction(location);
    collectEnergy(point, colour, false);
    if (counts && rule_->decrease(type, colour)) delayRunCollectTargetTileAction(kind, point);
    recycleLocationWithAnimation(location, animate);
    if (showScore) this->showScore(type, colour, score, location);
    return score;
}

int MatchThreeChessBoard::eliminateNonSpecialTiles(const std::vector<MapLocation>& locations, bool showScore) {
    if (hasOil()) collectOils(locations);
    int sum = 0;
    bool any = false;
    for (const MapLocation& l : locations) {
        T* t = tileAt(l);
        if (!t) {
            demoteIce(l);
        } else if (!t->isSpecialTile() || t->isLocked()) {
            sum += eliminateTile(l, false, true, showScore);
            any = true;
        }
    }
    if (any && !locations.empty()) {
        showCombo(true, 1);
        showBubble(locations.front());
    }
    return sum;
}

void MatchThreeChessBoard::affectAdjacentTile(const MapLocation& location) {
    T* t = tileAt(location);
    if (!t || !t->canBeAffected() || t->hasAffected) return;
    t->hasAffected = true;
    const int type = t->getTileType();
    const int colour = t->getTileColor();
    if (!t->beAffected()) return;
    if (rule_->decrease(type, colour))
        delayRunCollectTargetTileAction(rule_->getRuleType(type, colour), t->getPosition());
    recycleLocationWithAnimation(location, true);
}

void MatchThreeChessBoard::recursiveEliminateTiles(const MapLocation& origin, const std::vector<MapLocation>& locations) {
    showCombo(true, 1);
    const std::vector<MapLocation> specials = getSpecialTileLocations(locations, origin, MapLocation::NullLocation);
    const T* o = tileAt(origin);
    const int type = o ? o->getTileType() : 0;
    const int colour = o ? o->getTileColor() : 0;
    int score = eliminateTile(origin, false, true, false);
    score += eliminateNonSpecialTiles(locations, false);
    if (!origin.isNull())
        showScore(type, colour, score, origin);
    bool oily = inOil(origin);
    for (const MapLocation& l : locations) oily = oily || inOil(l);
    if (oily) collectOil(origin);
    if (!specials.empty()) pushFront(_eliminateSpecialTiles(specials));
}

ActionBase* MatchThreeChessBoard::_eliminateSpecialTile(const MapLocation& location) {
    T* t = tileAt(location);
    if (!t || !t->isSpecialTile() || t->triggered) return nullptr;
    t->triggered = true;
    const int type = t->getTileType();
    return FunctionAction::create([this, type, location] { doSpecialTileEliminate(type, location, 0); });
}

ActionBase* MatchThreeChessBoard::_eliminateSpecialTiles(const std::vector<MapLocation>& locations) {
    if (locations.empty()) return nullptr;
    WrapAction* wrap = WrapAction::create();
    for (const MapLocation& l : locations) wrap->pushBack(_eliminateSpecialTile(l));
    return wrap;
}

void MatchThreeChessBoard::getActionEliminateSpecialTiles(WrapAction* composite,
                                                          const std::vector<MapLocation>& locations) {
    for (const MapLocation& l : locations) composite->pushBack(_eliminateSpecialTile(l));
    composite->pushBack(SyncAction::create());
    composite->pushBack(getActionAdjustTiles());
    composite->pushBack(SyncAction::create());
}

void MatchThreeChessBoard::triggerSpecialTile(const MapLocation& location) { pushFront(_eliminateSpecialTile(location)); }

void MatchThreeChessBoard::eliminateSpecialTiles(const std::vector<MapLocation>& locations) {
    WrapAction* wrap = WrapAction::create();
    getActionEliminateSpecialTiles(wrap, locations);
    pushFront(wrap);
}

void MatchThreeChessBoard::clearAllSpecialTiles() {
    std::vector<MapLocation> specials;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (grid_.cells()[x][y] && grid_.cells()[x][y]->isSpecialTile()) specials.push_back({x, y});
    WrapAction* wrap = WrapAction::create();
    getActionEliminateSpecialTiles(wrap, specials);
    wrap->pushBack(FunctionAction::create([this] {
        // A sweep that finds no colour with five tiles marks itself active
        // and stays: it cannot act, so it does not count as remaining, or
        // a won level would release it again and again and never end.
        const bool sweepCanAct = getLargestNumberColor() != 0;
        for (auto& column : grid_.cells())
            for (T* t : column)
                if (t && t->isSpecialTile() && (sweepCanAct || t->getTileType() != T::SameColor)) {
                    clearAllSpecialTiles();
                    return;
                }
    }));
    pushFront(wrap);
}

void MatchThreeChessBoard::queueSameColor(ActionBase* action, T* tile) {
    action->setId(kIdSameColor);
    ActionBase* firstSync = nullptr;
    for (ActionBase* a = actionList_->getFirst(); a; a = actionList_->getNext(a))
        if (dynamic_cast<SyncAction*>(a)) {
            firstSync = a;
            break;
        }
    if (!firstSync) {
        actionList_->pushFront(action);
        return;
    }
    ActionBase* after = actionList_->getNext(firstSync);
    if (after && after->getId() == kIdSameColor) {
        // One sweep per wave: this one waits, highlighted, for the fall step.
        if (tile) tile->active();
        return;
    }
    actionList_->insertBefore(firstSync, SyncAction::create());
    actionList_->insertBefore(firstSync, action);
}

void MatchThreeChessBoard::doSpecialTileEliminate(int type, const MapLocation& location, int value) {
    switch (type) {
        case T::Horizontal: doLinearEliminate(location, true); break;
        case T::Vertical: doLinearEliminate(location, false); break;
        case T::Square: doSquareEliminate(location); break;
        case T::Lightning:
            doLightningEliminate(location, MapLocation::NullLocation,
                                 getLightningAffectLocations(location, MapLocation::NullLocation, 5, Eliminate));
            break;
        case T::SameColor:
            queueSameColor(FunctionAction::create([this, location, value] { runSameColorSweep(location, value); }),
                           tileAt(location));
            break;
        default: break;
    }
}

void MatchThreeChessBoard::doLinearEliminate(const MapLocation& location, bool horizontal) {
    playLinearEffect(location, horizontal);
    recursiveEliminateTiles(location, horizontal ? getHorizontalEliminateLocations(location)
                                                 : getVerticalEliminateLocations(location));
    playEffect(sound::kLineClears);
}

void MatchThreeChessBoard::doSquareEliminate(const MapLocation& location) {
    T* t = tileAt(location);
    const bool super = t && t->superSquare;
    const int radius = super ? 2 : 1;
    events_.record({.kind = BoardEventKind::Explosion, .cell = location, .value = super ? 5 : 3});
    if (eng::SkeletonAnimation* blast = fx_.take(fx_.areas)) {
        blast->setPosition(positionForMapLoction(location));
        blast->setAnimation(0, super ? "5x5" : "3x3", false);
    }
    if (t) t->active();
    const std::vector<MapLocation> area = getSquareEliminateLocations(location, radius);
    recursiveEliminateTiles(location, area);
    for (const MapLocation& l : area)
        if (isValidLocation(l)) events_.record({.kind = BoardEventKind::AreaBase, .cell = l});
    if (!actionList_->isExist(kIdSquareWait)) {
        WaitAction* wait = WaitAction::create(0.2f);
        wait->setId(kIdSquareWait);
        actionList_->pushFront(wait);
    }
    playEffect(sound::kSquareExplodes);
}

void MatchThreeChessBoard::doSuperSquareEliminate(const MapLocation& location) {
    if (T* t = tileAt(location)) {
        t->superSquare = true;
        t->triggered = true;
    }
    doSquareEliminate(location);
}

std::vector<MapLocation> MatchThreeChessBoard::getHorizontalEliminateLocations(const MapLocation& l) {
    std::vector<MapLocation> out{l};
    for (int x = l.x - 1; x >= 0; --x) out.push_back({x, l.y});
    for (int x = l.x + 1; x < kColumns; ++x) out.push_back({x, l.y});
    return out;
}

std::vector<MapLocation> MatchThreeChessBoard::getVerticalEliminateLocations(const MapLocation& l) {
    std::vector<MapLocation> out{l};
    for (int y = l.y - 1; y >= 0; --y) out.push_back({l.x, y});
    for (int y = l.y + 1; y < kRows; ++y) out.push_back({l.x, y});
    return out;
}

std::vector<MapLocation> MatchThreeChessBoard::getSquareEliminateLocations(const MapLocation& l, int radius) {
    std::vector<MapLocation> out;
    for (int x = l.x - radius; x <= l.x + radius; ++x)
        for (int y = l.y - radius; y <= l.y + radius; ++y)
            if (isValid(MapLocation{x, y})) out.push_back({x, y});
    return out;
}

}  // namespace larder
