// Falling, sliding, portals, production at spawn points, and the cascade
// scan that follows each fall step.
#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/CustomProduceManager.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/SeparateMoveBy.h"
#include "data/MatchThreeData.h"
#include "engine/core/Actions.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
// A fall computation always ends (every step moves tiles strictly down or
// fills a cell); this only guards against a corrupt portal web.
constexpr int kMaxFallSteps = 400;
constexpr int kMaxWalk = 2 * 81;
}  // namespace

int MatchThreeChessBoard::getFallZoneBottom() const { return std::max(0, getMapMaxY() - getSoupRows()); }

bool MatchThreeChessBoard::barrierBetween(const MapLocation& a, const MapLocation& b) const {
    return elements_.blocksPassage(a, b);
}

// The same cell, orthogonal neighbours with nothing between them, or
// diagonal neighbours with at least one open route through one of the two
// cells beside their shared corner (whether those cells exist is not
// asked). Anything else is not connected.
bool MatchThreeChessBoard::isConnect(const MapLocation& a, const MapLocation& b) const {
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) return true;
    if (std::abs(dx) + std::abs(dy) == 1) return !barrierBetween(a, b);
    if (std::abs(dx) == 1 && std::abs(dy) == 1) {
        const MapLocation c1{b.x, a.y}, c2{a.x, b.y};
        return (!barrierBetween(a, c1) && !barrierBetween(c1, b)) || (!barrierBetween(a, c2) && !barrierBetween(c2, b));
    }
    return false;
}

bool MatchThreeChessBoard::hasTileFallDown(const MapLocation& l) const {
    if (const T* t = tileAt(l)) return t->canFallDown();
    return isValidLocation(l) && produce_ && produce_->canProduce(l, inSoup(l));
}

void MatchThreeChessBoard::insertFallPath(PathMap& paths, int step, const MapLocation& from, const MapLocation& to,
                                          bool throughPortal, bool upward) {
    T* tile = tileAt(from);
    if (!tile) return;
    setTileAt(from, nullptr);
    setTileAt(to, tile);
    auto it = paths.find(tile);
    if (it == paths.end()) {
        PathResult r;
        r.startStep = step;
        r.upward = upward;
        r.path.push_back(from);
        it = paths.emplace(tile, std::move(r)).first;
    }
    it->second.path.push_back(to);
    if (throughPortal) it->second.portalEntrances.push_back(from);
}

// Whether a tile may slide diagonally into `target`: only when nothing is
// going to fall into it from above (below, in soup).
bool MatchThreeChessBoard::diagonalAllowed(const MapLocation& target, bool upward) const {
    const int dy = upward ? 1 : -1;  // towards where tiles come from
    MapLocation cur = target;
    if (const PortalObjectData* p = hasPortalAt(cur)) {
        const MapLocation other = upward ? p->target : p->source;
        const bool leads = upward ? (p->kind & PortalObjectData::kEntrance) : (p->kind & PortalObjectData::kExit);
        if (leads && isValid(other)) {
            if (hasTileFallDown(other)) return false;
            const T* t = tileAt(other);
            if (t && !t->canFallDown()) return true;
            cur = other;
        }
    }
    for (int guard = 0; guard < kMaxWalk; ++guard) {
        const MapLocation next{cur.x, cur.y + dy};
        if (!isValid(next)) return true;
        if (barrierBetween(cur, next)) return true;
        if (!isValidLocation(next)) return true;  // a hole passes nothing
        const T* t = tileAt(next);
        if (t && !t->canFallDown()) return true;
        if (hasTileFallDown(next)) return false;
        cur = next;
        if (const PortalObjectData* p = hasPortalAt(cur)) {
            const MapLocation other = upward ? p->target : p->source;
            const bool leads = upward ? (p->kind & PortalObjectData::kEntrance) : (p->kind & PortalObjectData::kExit);
            if (leads && isValid(other)) {
                if (hasTileFallDown(other)) return false;
                cur = other;
            }
        }
    }
    return true;
}

bool MatchThreeChessBoard::fallPass(PathMap& paths, int step, std::set<T*>& moved) {
    bool any = false;
    const int bottom = getFallZoneBottom();
    for (int y = bottom; y >= 0; --y)
        for (int x = 0; x < kColumns; ++x) {
            const MapLocation cell{x, y};
            T* tile = tileAt(cell);
            if (!tile || !tile->canFallDown() || moved.count(tile)) continue;
            if (tile->isPepper() && isPepperExit(cell)) {
                setTileAt(cell, nullptr);
                leavingPeppers_.push_back({tile, cell});
                any = true;
                continue;
            }
            if (const PortalObjectData* p = hasPortalAt(cell);
                p && (p->kind & PortalObjectData::kEntrance) && canMoveTo(p->target)) {
                insertFallPath(paths, step, cell, p->target, true, false);
                moved.insert(tile);
                any = true;
                continue;
            }
            const bool leftFirst = random_->randomBool();
            const MapLocation targets[3] = {{x, y + 1}, {leftFirst ? x - 1 : x + 1, y + 1},
                                            {leftFirst ? x + 1 : x - 1, y + 1}};
            for (int i = 0; i < 3; ++i) {
                const MapLocation& t = targets[i];
                if (t.y > bottom || !canMoveTo(t) || !isConnect(cell, t)) continue;
                if (produce_->canProduce(t, inSoup(t))) continue;
                if (i > 0 && !diagonalAllowed(t, false)) break;
                insertFallPath(paths, step, cell, t, false, false);
                moved.insert(tile);
                any = true;
                break;
            }
        }
    return any;
}

bool MatchThreeChessBoard::risePass(PathMap& paths, int step, std::set<T*>& moved) {
    if (getSoupRows() <= 0) return false;
    bool any = false;
    const int top = getFallZoneBottom() + 1;
    const int bottom = getMapMaxY();
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < kColumns; ++x) {
            const MapLocation cell{x, y};
            T* tile = tileAt(cell);
            if (!tile || !tile->canFallDown() || moved.count(tile)) continue;
            if (const PortalObjectData* p = hasPortalAt(cell);
                p && (p->kind & PortalObjectData::kExit) && canMoveTo(p->source)) {
                insertFallPath(paths, step, cell, p->source, true, true);
                moved.insert(tile);
                any = true;
                continue;
            }
            const bool leftFirst = random_->randomBool();
            const MapLocation targets[3] = {{x, y - 1}, {leftFirst ? x - 1 : x + 1, y - 1},
                                            {leftFirst ? x + 1 : x - 1, y - 1}};
            for (int i = 0; i < 3; ++i) {
                const MapLocation& t = targets[i];
                if (t.y < top || !canMoveTo(t) || !isConnect(cell, t)) continue;
                if (produce_->canProduce(t, inSoup(t))) continue;
                if (i > 0 && !diagonalAllowed(t, true)) break;
                insertFallPath(paths, step, cell, t, false, true);
                moved.insert(tile);
                any = true;
                break;
            }
        }
    return any;
}

void MatchThreeChessBoard::produceAt(PathMap& paths, int step, bool& any) {
    for (const auto& [cell, data] : produce_->getProduces()) {
        if (!isValidLocation(cell) || !isEmpty(cell)) continue;
        const bool soup = inSoup(cell);
        ProduceTypeKey drawn = produce_->produceTileType(cell, round_, soup);
        if (complete_ && drawn.first != 0 && produce_->getProduceTypeCount(cell) > 1) {
            // A won level fills with variety: avoid repeating the column's
            // last draw and the last draw anywhere. Two entries can make that
            // impossible, so the redraws are bounded and the last one stands.
            auto col = lastProducedInColumn_.find(cell.x);
            for (int i = 0; i < kProduceRedraws; ++i) {
                const bool repeatsColumn = col != lastProducedInColumn_.end() && col->second == drawn;
                if (!repeatsColumn && drawn != lastProduced_) break;
                drawn = produce_->produceTileType(cell, round_, soup);
            }
            lastProducedInColumn_[cell.x] = drawn;
            lastProduced_ = drawn;
        }
        if (drawn.first == 0) continue;
        T* tile = getFreeTile();
        if (!tile) continue;
        tile->setTileType(drawn.first, drawn.second);
        tile->setPosition(positionForMapLoction(cell));
        setTileAt(cell, tile);
        produced_[cell] = tile;
        producedAll_.insert(tile);
        PathResult r;
        r.startStep = step;
        r.upward = soup;
        r.path = {{cell.x, soup ? cell.y + 1 : cell.y - 1}, cell};
        paths[tile] = std::move(r);
        any = true;
    }
}

void MatchThreeChessBoard::getFallDownAndFillPaths(PathMap& paths) {
    produced_.clear();
    producedAll_.clear();
    lastProducedInColumn_.clear();
    lastProduced_ = {-1, -1};
    for (int k = 0; k < kMaxFallSteps; ++k) {
        std::set<T*> moved;
        bool any = false;
        for (;;) {
            bool pass = fallPass(paths, k, moved);
            pass = risePass(paths, k, moved) || pass;
            if (!pass) break;
            any = true;
        }
        produceAt(paths, k, any);
        if (!any) break;
    }
}

void MatchThreeChessBoard::splitPath(std::vector<SplitPathResult>& pieces, const std::vector<MapLocation>& path,
                                     const std::vector<MapLocation>& portalEntrances) const {
    SplitPathResult walking;
    for (std::size_t i = 0; i < path.size(); ++i) {
        walking.points.push_back(path[i]);
        if (i + 1 < path.size() && inMapLocationList(portalEntrances, path[i])) {
            if (walking.points.size() > 1) pieces.push_back(walking);
            pieces.push_back({true, {path[i], path[i + 1]}});
            walking = {};
        }
    }
    if (walking.points.size() >= 2) pieces.push_back(walking);
}

float MatchThreeChessBoard::walkDuration(std::size_t cells, bool upward) {
    if (cells < 2) return 0;
    const float d = std::sqrt(static_cast<float>(cells - 1) / 100.0f);
    return upward ? d * 1.5f : d;
}

SeparateMoveBy* MatchThreeChessBoard::createSeparateMove(T* tile, float duration, const eng::Vec2& destination,
                                                         int directionOut, int directionIn) {
    T* copy = getFreeTile();
    if (copy && tile) {
        copy->cloneFrom(*tile);
        copy->setVisible(false);
    }
    return SeparateMoveBy::create(duration, copy, destination, directionOut, directionIn,
                                  [this, copy] { recycleTile(copy); });
}

ActionBase* MatchThreeChessBoard::getActionAdjustTiles() {
    FunctionAction* a = FunctionAction::create([this] { adjustTiles(); });
    a->setId(kIdFallFunction);
    return a;
}

void MatchThreeChessBoard::adjustTiles() {
    WrapAction* step = WrapAction::create();
    step->setId(kIdFallStep);
    step->pushBack(WaitAction::create(0.22f));
    auto self = std::make_shared<ActionBase*>(nullptr);
    FunctionAction* compute = FunctionAction::create([this, self] { fallStepCompute(*self); });
    *self = compute;
    step->pushBack(compute);
    pushFront(step);
}

void MatchThreeChessBoard::fallStepCompute(ActionBase* self) {
    PathMap paths;
    leavingPeppers_.clear();
    getFallDownAndFillPaths(paths);
    if (cascadeWaves_ >= kCascadeWaves) recolourWithoutGroups(paths);
    lastPaths_ = paths;
    const bool anyMoved = !paths.empty() || !leavingPeppers_.empty();
    WrapAction* moves = WrapAction::create();
    for (auto& [tile, r] : paths) {
        const bool produced = producedAll_.count(tile) != 0;
        if (produced) {
            tile->setVisible(false);
            tile->setPosition(positionForMapLoction(r.path.front()));
        }
        std::vector<eng::FiniteTimeAction*> seq;
        seq.push_back(eng::DelayTime::create(static_cast<float>(r.startStep) * 0.04f));
        if (!(produced && tile->isStockpot())) seq.push_back(eng::Show::create());
        std::vector<SplitPathResult> pieces;
        splitPath(pieces, r.path, r.portalEntrances);
        for (const SplitPathResult& p : pieces) {
            if (p.portalJump) {
                const PortalObjectData* portal = hasPortalAt(p.points.front());
                const bool down = portal && portal->target == p.points.back();
                seq.push_back(createSeparateMove(tile, MatchThreeData::getParaValue(DBC_PARA_FALL_TIME),
                                                 positionForMapLoction(p.points.back()),
                                                 down ? larder::DirDown : larder::DirUp));
            } else {
                std::vector<eng::Vec2> points;
                for (const MapLocation& l : p.points) points.push_back(positionForMapLoction(l));
                seq.push_back(eng::CardinalSplineTo::create(walkDuration(points.size(), r.upward), points, 0));
            }
        }
        const bool stockpot = produced && tile->isStockpot();
        const MapLocation end = r.path.back();
        T* landing = tile;
        seq.push_back(eng::CallFunc::create([this, landing, stockpot, end] {
            if (stockpot) {
                landing->showStockpot();
                events_.record({.kind = BoardEventKind::StockpotAppear, .cell = end});
            } else {
                events_.record({.kind = BoardEventKind::Bounce});
                playEffect(sound::kTileLands);
            }
        }));
        seq.push_back(eng::DelayTime::create(T::getBounceDuration()));
        ShellAction* shell = ShellAction::create(tile, eng::Sequence::create(seq), false);
        if (!shell) continue;
        if (tile->isPepper() && isPepperExit(end) && tileAt(end) != tile) {
            T* pepper = tile;
            shell->onEndCallback = [this, pepper, end] { collectPepper(pepper, end); };
        }
        moves->pushBack(shell);
    }
    // Peppers that stood on their exit leave at once.
    for (const auto& [pepper, cell] : leavingPeppers_)
        if (!paths.count(pepper)) collectPepper(pepper, cell);
    moves->pushBack(SyncAction::create());
    moves->pushBack(FunctionAction::create([this, anyMoved] {
        resetTilesFlag();
        cascadeScan(anyMoved);
    }));
    if (self && actionList_->isExist(self))
        actionList_->insertAfter(self, moves);
    else
        pushFront(moves);
}

// Past the cascade bound: the ordinary tiles that moved or were made in
// this fall step, in row order, each take the first level colour (from a
// random start) that lines up with none of its neighbours as they stand.
// A line through several such tiles is checked by the last of them, so no
// group is left that holds one; the cascade then ends within a few waves.
void MatchThreeChessBoard::recolourWithoutGroups(const PathMap& paths) {
    std::vector<MapLocation> cells;
    for (const auto& [tile, r] : paths)
        if (tile->getTileType() == T::Ordinary && tile->getTileColor() != T::ColorNone && tileAt(r.path.back()) == tile)
            cells.push_back(r.path.back());
    std::sort(cells.begin(), cells.end(), [](const MapLocation& a, const MapLocation& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    const int n = static_cast<int>(colors_.size());
    for (const MapLocation& l : cells) {
        T* t = tileAt(l);
        auto same = [&](int dx, int dy) {
            const T* o = tileAt({l.x + dx, l.y + dy});
            return o && o->isMatch(t);
        };
        auto line = [&] {
            return (same(-1, 0) && same(-2, 0)) || (same(-1, 0) && same(1, 0)) || (same(1, 0) && same(2, 0)) ||
                   (same(0, -1) && same(0, -2)) || (same(0, -1) && same(0, 1)) || (same(0, 1) && same(0, 2));
        };
        if (!line()) continue;
        const int start = random_->randomIndex(n);
        for (int i = 0; i < n; ++i) {
            t->setTileType(T::Ordinary, colors_[static_cast<std::size_t>((start + i) % n)]);
            if (!line()) break;
        }
    }
}

void MatchThreeChessBoard::cascadeScan(bool anyMoved) {
    bool taken[kColumns][kRows]{};
    std::vector<ActionBase*> generation, release;
    bool specialMade = false, groupFound = false;
    auto keep = [](std::vector<ActionBase*>& list, ActionBase* a) {
        if (!a) return;
        a->retain();
        list.push_back(a);
    };
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const MapLocation cell{x, y};
            T* tile = tileAt(cell);
            if (!tile || !tile->canTouch() || taken[x][y]) continue;
            if (tile->isActive() || (bonusRelease_ && tile->isSpecialTile())) {
                // A waiting sweep with no colour to take stays highlighted
                // rather than being released wave after wave for nothing.
                if (tile->getTileType() == T::SameColor && getLargestNumberColor() == 0) continue;
                keep(release, _eliminateSpecialTile(cell));
                continue;
            }
            std::vector<MapLocation> group;
            getMatchTiles(group, cell);
            if (group.size() < 3) continue;
            if (!groupFound) ++cascadeWaves_;
            groupFound = true;
            MapLocation gen = findSpecialTileGenLocation(group, MapLocation::NullLocation);
            ActionBase* g = generateSpecialTile(group, gen);
            if (g) specialMade = true;
            keep(generation, g);
            const std::vector<MapLocation> specials = getSpecialTileLocations(group, gen, MapLocation::NullLocation);
            ActionBase* clear = FunctionAction::create([this, group] { eliminateNonSpecialTiles(group, true); });
            if (specials.empty()) {
                keep(generation, clear);
            } else {
                keep(release, clear);
                keep(release, _eliminateSpecialTiles(specials));
            }
            keep(generation, generateTofuTile(group, MapLocation::NullLocation));
            for (const MapLocation& l : group)
                if (isValid(l)) taken[l.x][l.y] = true;
        }
    if (anyMoved || !generation.empty() || !release.empty()) {
        WrapAction* wrap = WrapAction::create();
        for (ActionBase* a : generation) wrap->pushBack(a);
        if (specialMade) wrap->pushBack(WaitAction::create(0.1f));
        wrap->pushBack(SyncAction::create());
        for (ActionBase* a : release) wrap->pushBack(a);
        wrap->pushBack(SyncAction::create());
        getActionEliminateSpecialTiles(wrap, {});
        if (groupFound) wrap->pushBack(getActionAdjustTiles());
        pushFront(wrap);
    }
    for (ActionBase* a : generation) a->release();
    for (ActionBase* a : release) a->release();
}

}  // namespace larder
