/*
 * Settles the board after tiles have been cleared: it works out on the grid where the tiles come
 * to rest, queues the moves that show it, then looks for groups the fall has made. adjustTiles
 * queues a wait and a compute action. That action simulates the fall in getFallDownAndFillPaths,
 * turns the recorded paths into timed moves and puts cascadeScan behind them. A scan that finds a
 * group queues its clearing and another fall, which closes the loop. The grid is therefore ahead
 * of the picture while the moves play, and lastPaths_ keeps the paths of one step until the next
 * compute clears them.
 */
#include "board/BoardFalling.h"

#include <algorithm>
#include <cmath>
#include <memory>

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
using Board = MatchThreeChessBoard;
// A fall computation always ends (every step moves tiles strictly down or
// fills a cell); this only guards against a corrupt portal web.
constexpr int kMaxFallSteps = 400;
// Bounds the walk in diagonalAllowed, which could otherwise circle for ever through portals that
// lead back to each other. A walk that runs out counts as nothing coming.
constexpr int kMaxWalk = 2 * 81;
}  // namespace

// ---- the paths of one computation ----

void FallPaths::clearCells() {
    // -1 means that no path is known for the cell; 0 is a real index into entries_.
    for (auto& column : byCell_) column.fill(-1);
}

FallPaths::iterator FallPaths::find(const MatchThreeTile* tile) {
    return std::find_if(entries_.begin(), entries_.end(), [tile](const Entry& e) { return e.first == tile; });
}

FallPaths::const_iterator FallPaths::find(const MatchThreeTile* tile) const {
    return std::find_if(entries_.begin(), entries_.end(), [tile](const Entry& e) { return e.first == tile; });
}

// The index is trusted only if its entry belongs to this tile; otherwise a linear search finds the
// path and stores its index for the next call. Indexes stay valid because entries are only
// appended, and clear() empties both tables together.
FallPath* FallPaths::atCell(const MatchThreeTile* tile, const MapLocation& cell) {
    if (!BoardGrid::isValid(cell)) return nullptr;
    int& index = byCell_[cell.x][cell.y];
    if (index >= 0 && entries_[static_cast<std::size_t>(index)].first == tile)
        return &entries_[static_cast<std::size_t>(index)].second;
    // Paths handed in from outside a computation are not known by cell yet.
    auto it = find(tile);
    if (it == entries_.end()) return nullptr;
    index = static_cast<int>(it - entries_.begin());
    return &it->second;
}

// The caller must know that the tile has no path yet, as a second entry for it is not prevented.
// The returned reference lasts until the next start() or clear(), since appending can move the
// entries.
FallPath& FallPaths::start(MatchThreeTile* tile, const MapLocation& cell) {
    entries_.emplace_back(tile, FallPath{});
    if (BoardGrid::isValid(cell)) byCell_[cell.x][cell.y] = static_cast<int>(entries_.size() - 1);
    return entries_.back().second;
}

void FallPaths::moved(const MapLocation& from, const MapLocation& to) {
    // Read before left() wipes it. A tile without a known path carries -1 along, which also clears
    // a stale index in the target cell.
    const int index = BoardGrid::isValid(from) ? byCell_[from.x][from.y] : -1;
    left(from);
    if (BoardGrid::isValid(to)) byCell_[to.x][to.y] = index;
}

void FallPaths::left(const MapLocation& cell) {
    if (BoardGrid::isValid(cell)) byCell_[cell.x][cell.y] = -1;
}

// ---- the computation ----

int BoardFalling::getFallZoneBottom() const { return std::max(0, b_.getMapMaxY() - b_.getSoupRows()); }

bool BoardFalling::hasTileFallDown(const MapLocation& l) const {
    // A standing tile decides alone: one that cannot fall hides a spawn point in the same cell.
    if (const T* t = b_.tileAt(l)) return t->canFallDown();
    return b_.isValidLocation(l) && b_.produce_ && b_.produce_->canProduce(l, b_.inSoup(l));
}

void BoardFalling::insertFallPath(Paths& paths, int step, const MapLocation& from, const MapLocation& to,
                                  bool throughPortal, bool upward) {
    T* tile = b_.tileAt(from);
    if (!tile) return;
    // The grid changes at once, so later cells in the same pass already see `from` as free and
    // `to` as taken.
    b_.setTileAt(from, nullptr);
    b_.setTileAt(to, tile);
    // Must come before paths.moved(), which takes the index away from `from`. A tile that already
    // has a path, such as one produced in an earlier step, keeps its startStep and upward and just
    // gains a cell.
    FallPath* p = paths.atCell(tile, from);
    if (!p) {
        p = &paths.start(tile, from);
        p->startStep = step;
        p->upward = upward;
        p->path.push_back(from);
    }
    paths.moved(from, to);
    p->path.push_back(to);
    if (throughPortal) p->portalEntrances.push_back(from);
}

// Whether a tile may slide diagonally into `target`: only when nothing is
// going to fall into it from above (below, in soup).
bool BoardFalling::diagonalAllowed(const MapLocation& target, bool upward) const {
    const int dy = upward ? 1 : -1;  // towards where tiles come from
    MapLocation cur = target;
    // Tiles can also arrive through a portal in the target itself: from its source when falling,
    // from its target when rising.
    if (const PortalObjectData* p = b_.hasPortalAt(cur)) {
        const MapLocation other = upward ? p->target : p->source;
        const bool leads = upward ? (p->kind & PortalObjectData::kEntrance) : (p->kind & PortalObjectData::kExit);
        if (leads && BoardGrid::isValid(other)) {
            if (hasTileFallDown(other)) return false;
            const T* t = b_.tileAt(other);
            if (t && !t->canFallDown()) return true;
            cur = other;
        }
    }
    for (int guard = 0; guard < kMaxWalk; ++guard) {
        const MapLocation next{cur.x, cur.y + dy};
        if (!BoardGrid::isValid(next)) return true;
        if (b_.elements_.blocksPassage(cur, next)) return true;
        if (!b_.isValidLocation(next)) return true;  // a hole passes nothing
        const T* t = b_.tileAt(next);
        if (t && !t->canFallDown()) return true;
        if (hasTileFallDown(next)) return false;
        cur = next;
        if (const PortalObjectData* p = b_.hasPortalAt(cur)) {
            const MapLocation other = upward ? p->target : p->source;
            const bool leads = upward ? (p->kind & PortalObjectData::kEntrance) : (p->kind & PortalObjectData::kExit);
            if (leads && BoardGrid::isValid(other)) {
                if (hasTileFallDown(other)) return false;
                cur = other;
            }
        }
    }
    return true;
}

// Moves each loose tile in the fall zone by at most one cell or one portal jump, and tells whether
// anything changed. `moved` marks the cells tiles arrived in during this step, so that a repeated
// pass does not carry them further.
bool BoardFalling::fallPass(Paths& paths, int step, Moved& moved) {
    bool any = false;
    const int bottom = getFallZoneBottom();
    // From the bottom up, so that a tile frees its cell before the one above it is looked at and a
    // whole column can shift in one pass.
    for (int y = bottom; y >= 0; --y)
        for (int x = 0; x < BoardGrid::kColumns; ++x) {
            const MapLocation cell{x, y};
            T* tile = b_.tileAt(cell);
            if (!tile || !tile->canFallDown() || moved[x][y]) continue;
            if (tile->isPepper() && b_.isPepperExit(cell)) {
                // Off the grid now, so tiles above can follow in this step. The tile is not
                // recycled yet: fallStepCompute does that, after its move if it has a path.
                b_.setTileAt(cell, nullptr);
                paths.left(cell);
                leavingPeppers_.push_back(tile);
                any = true;
                continue;
            }
            // An open portal takes precedence over falling straight on.
            if (const PortalObjectData* p = b_.hasPortalAt(cell);
                p && (p->kind & PortalObjectData::kEntrance) && b_.canMoveTo(p->target)) {
                insertFallPath(paths, step, cell, p->target, true, false);
                moved[p->target.x][p->target.y] = true;
                any = true;
                continue;
            }
            // Drawn even when the tile then falls straight or stays put, so moving this call
            // changes the sequence of random numbers and with it the course of the level.
            const bool leftFirst = b_.random_->randomBool();
            const MapLocation targets[3] = {{x, y + 1}, {leftFirst ? x - 1 : x + 1, y + 1},
                                            {leftFirst ? x + 1 : x - 1, y + 1}};
            for (int i = 0; i < 3; ++i) {
                const MapLocation& t = targets[i];
                if (t.y > bottom || !b_.canMoveTo(t) || !b_.isConnect(cell, t)) continue;
                // A cell that its spawn point can fill is left to produceAt, so neighbours do not
                // take its place.
                if (b_.produce_->canProduce(t, b_.inSoup(t))) continue;
                // Straight down needs no such test. A refused side ends the attempt for this pass,
                // without trying the other side.
                if (i > 0 && !diagonalAllowed(t, false)) break;
                insertFallPath(paths, step, cell, t, false, false);
                moved[t.x][t.y] = true;
                any = true;
                break;
            }
        }
    return any;
}

// The mirror of fallPass for the soup: tiles move towards lower y, stop at the top soup row, and
// go through portals backwards, from exit to source.
bool BoardFalling::risePass(Paths& paths, int step, Moved& moved) {
    if (b_.getSoupRows() <= 0) return false;
    bool any = false;
    const int top = getFallZoneBottom() + 1;
    const int bottom = b_.getMapMaxY();
    // From the surface down, so that the upper tile makes room for the one below it.
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < BoardGrid::kColumns; ++x) {
            const MapLocation cell{x, y};
            T* tile = b_.tileAt(cell);
            if (!tile || !tile->canFallDown() || moved[x][y]) continue;
            if (const PortalObjectData* p = b_.hasPortalAt(cell);
                p && (p->kind & PortalObjectData::kExit) && b_.canMoveTo(p->source)) {
                insertFallPath(paths, step, cell, p->source, true, true);
                moved[p->source.x][p->source.y] = true;
                any = true;
                continue;
            }
            const bool leftFirst = b_.random_->randomBool();
            const MapLocation targets[3] = {{x, y - 1}, {leftFirst ? x - 1 : x + 1, y - 1},
                                            {leftFirst ? x + 1 : x - 1, y - 1}};
            for (int i = 0; i < 3; ++i) {
                const MapLocation& t = targets[i];
                if (t.y < top || !b_.canMoveTo(t) || !b_.isConnect(cell, t)) continue;
                if (b_.produce_->canProduce(t, b_.inSoup(t))) continue;
                if (i > 0 && !diagonalAllowed(t, true)) break;
                insertFallPath(paths, step, cell, t, false, true);
                moved[t.x][t.y] = true;
                any = true;
                break;
            }
        }
    return any;
}

// Makes at most one tile per empty spawn cell in a step. It runs after the passes, so a new tile
// starts to move in the next step and a column fills one tile at a time.
void BoardFalling::produceAt(Paths& paths, int step, bool& any) {
    for (const auto& [cell, data] : b_.produce_->getProduces()) {
        if (!b_.isValidLocation(cell) || !b_.isEmpty(cell)) continue;
        const bool soup = b_.inSoup(cell);
        std::pair<int, int> drawn = b_.produce_->produceTileType(cell, b_.round_, soup);
        if (b_.complete_ && drawn.first != 0 && b_.produce_->getProduceTypeCount(cell) > 1) {
            // A won level fills with variety: avoid repeating the column's
            // last draw and the last draw anywhere. Two entries can make that
            // impossible, so the redraws are bounded and the last one stands.
            auto col = lastProducedInColumn_.find(cell.x);
            for (int i = 0; i < Board::kProduceRedraws; ++i) {
                const bool repeatsColumn = col != lastProducedInColumn_.end() && col->second == drawn;
                if (!repeatsColumn && drawn != lastProduced_) break;
                drawn = b_.produce_->produceTileType(cell, b_.round_, soup);
            }
            lastProducedInColumn_[cell.x] = drawn;
            lastProduced_ = drawn;
        }
        // Type 0 means that the spawn point gives nothing this time; the cell stays empty and does
        // not count as a change.
        if (drawn.first == 0) continue;
        T* tile = b_.getFreeTile();
        if (!tile) continue;
        tile->setTileType(drawn.first, drawn.second);
        tile->setPosition(Board::positionForMapLoction(cell));
        b_.setTileAt(cell, tile);
        produced_[cell] = tile;
        FallPath& r = paths.start(tile, cell);
        r.startStep = step;
        r.upward = soup;
        r.produced = true;
        // The path begins one cell outside the spawn cell, so the tile is seen coming in. For a
        // spawn cell (4,0) above the soup that is (4,-1) then (4,0); the first point may thus lie
        // off the grid.
        r.path = {{cell.x, soup ? cell.y + 1 : cell.y - 1}, cell};
        any = true;
    }
}

// `paths` is added to, not cleared, so the caller empties it first. The step number k becomes the
// startStep of the tiles that set off in it, which later staggers their moves.
void BoardFalling::getFallDownAndFillPaths(Paths& paths) {
    produced_.clear();
    lastProducedInColumn_.clear();
    lastProduced_ = {-1, -1};
    for (int k = 0; k < kMaxFallSteps; ++k) {
        Moved moved{};
        bool any = false;
        // Passes repeat within one step because a move can open a cell for a tile that was looked
        // at earlier. This ends, as a tile that has moved is marked and stays put until the next
        // step.
        for (;;) {
            bool pass = fallPass(paths, k, moved);
            // risePass stands on the left of the || so that it runs even when fallPass has moved
            // something.
            pass = risePass(paths, k, moved) || pass;
            if (!pass) break;
            any = true;
        }
        produceAt(paths, k, any);
        if (!any) break;
    }
}

// With path (1,1), (1,2), (5,0), (5,1) and entrance (1,2), the pieces are a walk (1,1) to (1,2), a
// jump (1,2) to (5,0) and a walk (5,0) to (5,1). The cell a jump lands in starts the next walk.
// Walks of a single point are dropped, as when two jumps follow each other.
void BoardFalling::splitPath(std::vector<FallPathPiece>& pieces, const std::vector<MapLocation>& path,
                                     const std::vector<MapLocation>& portalEntrances) {
    FallPathPiece walking;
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

float BoardFalling::walkDuration(std::size_t cells, bool upward) {
    if (cells < 2) return 0;
    // Time grows with the square root of the distance, as under constant acceleration: 2 cells
    // take 0.1 seconds and 5 cells take 0.2. The same ways upward take 0.15 and 0.3.
    const float d = std::sqrt(static_cast<float>(cells - 1) / 100.0f);
    return upward ? d * 1.5f : d;
}

SeparateMoveBy* BoardFalling::createSeparateMove(T* tile, float duration, const eng::Vec2& destination,
                                                         int directionOut, int directionIn) {
    // A second tile stands in for the one going through the portal. It comes from the board's free
    // tiles and starts hidden; the callback gives it back.
    T* copy = b_.getFreeTile();
    if (copy && tile) {
        copy->cloneFrom(*tile);
        copy->setVisible(false);
    }
    return SeparateMoveBy::create(duration, copy, destination, directionOut, directionIn,
                                  [this, copy] { b_.recycleTile(copy); });
}

ActionBase* BoardFalling::getActionAdjustTiles() {
    // Queues the fall for later: adjustTiles runs when this action is reached, not when it is
    // created.
    FunctionAction* a = FunctionAction::create([this] { adjustTiles(); });
    a->setId(kIdFallFunction);
    return a;
}

void BoardFalling::adjustTiles() {
    WrapAction* step = WrapAction::create();
    step->setId(kIdFallStep);
    step->pushBack(WaitAction::create(0.22f));
    // The compute action needs its own address to place the moves behind itself, but its callback
    // has to exist before the action does. The shared slot is filled once the action is made.
    auto self = std::make_shared<ActionBase*>(nullptr);
    FunctionAction* compute = FunctionAction::create([this, self] { fallStepCompute(*self); });
    *self = compute;
    step->pushBack(compute);
    b_.pushFront(step);
}

// Simulates the fall, then builds one chain of actions per path: wait, show, walk or jump, report
// the landing, bounce. The scan for new groups closes the list.
void BoardFalling::fallStepCompute(ActionBase* self) {
    // Computed in place: the last step's paths stay readable until the next.
    Paths& paths = lastPaths_;
    paths.clear();
    leavingPeppers_.clear();
    getFallDownAndFillPaths(paths);
    // Has to follow the simulation, which decides where tiles rest, and to precede the scan, which
    // would otherwise find the groups.
    if (cascadeWaves_ >= Board::kCascadeWaves) recolourWithoutGroups(paths);
    const bool anyMoved = !paths.empty() || !leavingPeppers_.empty();
    WrapAction* moves = WrapAction::create();
    for (auto& [tile, r] : paths) {
        const bool produced = r.produced;
        if (produced) {
            tile->setVisible(false);
            tile->setPosition(Board::positionForMapLoction(r.path.front()));
        }
        std::vector<eng::FiniteTimeAction*> seq;
        // Tiles that set off later in the simulation wait longer: step 5 means 0.2 seconds.
        seq.push_back(eng::DelayTime::create(static_cast<float>(r.startStep) * 0.04f));
        // A produced stockpot stays hidden on its way and appears through showStockpot() on
        // landing.
        if (!(produced && tile->isStockpot())) seq.push_back(eng::Show::create());
        std::vector<FallPathPiece> pieces;
        splitPath(pieces, r.path, r.portalEntrances);
        for (const FallPathPiece& p : pieces) {
            if (p.portalJump) {
                const PortalObjectData* portal = b_.hasPortalAt(p.points.front());
                // Reaching the portal's target means it was passed forwards, so the tile leaves
                // and enters downwards; otherwise it rose through it backwards.
                const bool down = portal && portal->target == p.points.back();
                const int direction = down ? larder::DirDown : larder::DirUp;
                seq.push_back(createSeparateMove(tile, MatchThreeData::getParaValue(DBC_PARA_FALL_TIME),
                                                 Board::positionForMapLoction(p.points.back()), direction,
                                                 direction));
            } else {
                std::vector<eng::Vec2> points;
                for (const MapLocation& l : p.points) points.push_back(Board::positionForMapLoction(l));
                seq.push_back(eng::CardinalSplineTo::create(walkDuration(points.size(), r.upward), points, 0));
            }
        }
        const bool stockpot = produced && tile->isStockpot();
        const MapLocation end = r.path.back();
        T* landing = tile;
        // Captures copies, not the path entry: lastPaths_ is cleared by the next compute.
        seq.push_back(eng::CallFunc::create([this, landing, stockpot, end] {
            if (stockpot) {
                landing->showStockpot();
                b_.events_.record({.kind = BoardEventKind::StockpotAppear, .cell = end});
            } else {
                b_.events_.record({.kind = BoardEventKind::Bounce});
                b_.playEffect(sound::kTileLands);
            }
        }));
        seq.push_back(eng::DelayTime::create(T::getBounceDuration()));
        ShellAction* shell = ShellAction::create(tile, eng::Sequence::create(seq), false);
        if (!shell) continue;
        // A pepper that moved and then left is already off the grid but still has to be shown
        // travelling, so it is recycled and counted when its move ends. The grid test excludes one
        // that still stands on the exit.
        if (tile->isPepper() && b_.isPepperExit(end) && b_.tileAt(end) != tile) {
            T* pepper = tile;
            shell->onEndCallback = [this, pepper] {
                b_.recycleTile(pepper);
                b_.rule_->decrease(CollectPepper);
            };
        }
        moves->pushBack(shell);
    }
    // Peppers that stood on their exit leave at once.
    for (T* pepper : leavingPeppers_)
        if (!paths.count(pepper)) {
            b_.recycleTile(pepper);
            b_.rule_->decrease(CollectPepper);
        }
    moves->pushBack(SyncAction::create());
    // Behind the sync, so that groups are dealt with after the moves. The callback gets anyMoved
    // by value because the members it came from are reused.
    moves->pushBack(FunctionAction::create([this, anyMoved] {
        b_.resetTilesFlag();
        cascadeScan(anyMoved);
    }));
    // The moves go right behind the running action if it is still on the list; otherwise they go
    // to the front.
    if (self && b_.actionList_->isExist(self))
        b_.actionList_->insertAfter(self, moves);
    else
        b_.pushFront(moves);
}

// Past the cascade bound: the ordinary tiles that moved or were made in
// this fall step, in row order, each take the first level colour (from a
// random start) that lines up with none of its neighbours as they stand.
// A line through several such tiles is checked by the last of them, so no
// group is left that holds one; the cascade then ends within a few waves.
void BoardFalling::recolourWithoutGroups(const Paths& paths) {
    std::vector<MapLocation> cells;
    // Tiles that have left their last cell, such as collected peppers, are skipped by the grid
    // test.
    for (const auto& [tile, r] : paths)
        if (tile->getTileType() == T::Ordinary && tile->getTileColor() != T::ColorNone && b_.tileAt(r.path.back()) == tile)
            cells.push_back(r.path.back());
    std::sort(cells.begin(), cells.end(), [](const MapLocation& a, const MapLocation& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    const int n = static_cast<int>(b_.colors_.size());
    for (const MapLocation& l : cells) {
        T* t = b_.tileAt(l);
        // Takes `t` as it is at the time of the call, so line() can be asked again after each
        // change of colour.
        auto same = [&](int dx, int dy) {
            const T* o = b_.tileAt({l.x + dx, l.y + dy});
            return o && o->isMatch(t);
        };
        // Covers the three places a tile can have in a run of three, at either end or in the
        // middle, across and down.
        auto line = [&] {
            return (same(-1, 0) && same(-2, 0)) || (same(-1, 0) && same(1, 0)) || (same(1, 0) && same(2, 0)) ||
                   (same(0, -1) && same(0, -2)) || (same(0, -1) && same(0, 1)) || (same(0, 1) && same(0, 2));
        };
        if (!line()) continue;
        // With 5 colours and a start of 3 the order is 3, 4, 0, 1, 2. If none of them fits, the
        // last one tried stays.
        const int start = b_.random_->randomIndex(n);
        for (int i = 0; i < n; ++i) {
            t->setTileType(T::Ordinary, b_.colors_[static_cast<std::size_t>((start + i) % n)]);
            if (!line()) break;
        }
    }
}

// Sorts what it finds into two lists: `generation` runs first, `release` after a sync. Groups are
// cleared and may leave special tiles; active tiles are set off.
void BoardFalling::cascadeScan(bool anyMoved) {
    bool taken[BoardGrid::kColumns][BoardGrid::kRows]{};
    std::vector<ActionBase*> generation, release;
    bool specialMade = false, groupFound = false;
    // Holds a reference to the action while it waits in a list. The loops at the end give it back,
    // once the wrap has been filled.
    auto keep = [](std::vector<ActionBase*>& list, ActionBase* a) {
        if (!a) return;
        a->retain();
        list.push_back(a);
    };
    for (int x = 0; x < BoardGrid::kColumns; ++x)
        for (int y = 0; y < BoardGrid::kRows; ++y) {
            const MapLocation cell{x, y};
            T* tile = b_.tileAt(cell);
            if (!tile || !tile->canTouch() || taken[x][y]) continue;
            if (tile->isActive() || (b_.bonusRelease_ && tile->isSpecialTile())) {
                // A waiting sweep with no colour to take stays highlighted
                // rather than being released wave after wave for nothing.
                if (tile->getTileType() == T::SameColor && b_.getLargestNumberColor() == 0) continue;
                keep(release, b_._eliminateSpecialTile(cell));
                continue;
            }
            std::vector<MapLocation> group;
            b_.getMatchTiles(group, cell);
            if (group.size() < 3) continue;
            // Counts scans that found a group, not groups: three groups in one scan add 1. The
            // count carries over from fall to fall until resetCascadeWaves().
            if (!groupFound) ++cascadeWaves_;
            groupFound = true;
            MapLocation gen = b_.findSpecialTileGenLocation(group, MapLocation::NullLocation);
            ActionBase* g = b_.generateSpecialTile(group, gen);
            if (g) specialMade = true;
            keep(generation, g);
            const std::vector<MapLocation> specials = b_.getSpecialTileLocations(group, gen, MapLocation::NullLocation);
            // The group is copied because the action runs after this scan has returned.
            ActionBase* clear = FunctionAction::create([this, group] { b_.eliminateNonSpecialTiles(group, true); });
            // If the group holds special tiles, its ordinary tiles are cleared in the release
            // phase together with them, not ahead of them.
            if (specials.empty()) {
                keep(generation, clear);
            } else {
                keep(release, clear);
                keep(release, b_._eliminateSpecialTiles(specials));
            }
            keep(generation, FunctionAction::create([this, group] { b_.generateTofuTile(group, MapLocation::NullLocation); }));
            // Keeps the later cells of this group from starting it a second time.
            for (const MapLocation& l : group)
                if (BoardGrid::isValid(l)) taken[l.x][l.y] = true;
        }
    // A fall that made no group still gets a wrap, so getActionEliminateSpecialTiles is called
    // after it. With no movement and nothing found, nothing is queued and the cascade ends here.
    if (anyMoved || !generation.empty() || !release.empty()) {
        WrapAction* wrap = WrapAction::create();
        for (ActionBase* a : generation) wrap->pushBack(a);
        if (specialMade) wrap->pushBack(WaitAction::create(0.1f));
        wrap->pushBack(SyncAction::create());
        for (ActionBase* a : release) wrap->pushBack(a);
        wrap->pushBack(SyncAction::create());
        b_.getActionEliminateSpecialTiles(wrap, {});
        // Last in the wrap, so the next fall starts from a grid that has been cleared. Without a
        // group no further fall is added here.
        if (groupFound) wrap->pushBack(getActionAdjustTiles());
        b_.pushFront(wrap);
    }
    for (ActionBase* a : generation) a->release();
    for (ActionBase* a : release) a->release();
}

}  // namespace larder
