/*
 * Owns the crabs and keeps each one paired with the tile it rides: the crab points to its tile and
 * the tile to its crab, and attach, move and release change both sides together. A crab stores no
 * cell, so its place is found by searching the grid for its tile. Hits lower the level until the
 * crab is killed and released, while the turn step heals first and then walks. Changes to level
 * and place take effect at once; the skeletons and the waits in the action list catch up
 * afterwards.
 */
#include "board/elements/CrabElement.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementMap.h"
#include "board/elements/ElementSnapshot.h"
#include "engine/core/Actions.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
constexpr int kCrabZ = 5;
constexpr float kWalkDuration = 0.3f;
constexpr float kHealWait = 0.5f;
}  // namespace

void CrabElement::readMap(const ElementMap& map) {
    // The code gives both levels, so a crab starts unhurt: 49 - 48 = 1 for a small one, 50 - 48 =
    // 2 for a big one.
    map.forEachCode("lock", [&](const MapLocation& cell, int code) {
        if (code != 49 && code != 50) return;
        if (MatchThreeTile* tile = board().tileAt(cell)) attach(tile, code - 48, code - 48);
    });
}

bool CrabElement::locksTile(const MapLocation& cell) const {
    const MatchThreeTile* tile = board().tileAt(cell);
    return tile && tile->hasCrab();
}

// Run again after each change of level and at the end of a walk, since the animation depends on
// the crab's state. It also restarts the loop count.
void CrabElement::showIdle(T* tile) {
    MatchThreeCrab* crab = tile ? tile->getCrab() : nullptr;
    if (!crab) return;
    tile->attachAttachment(crab->idleAnimation(), kCrabZ, T::TagCrab, true);
    crab->idleLoops = 0;
    const T::Attachment* a = tile->getAttachment(T::TagCrab);
    eng::SkeletonAnimation* node = a ? a->node : nullptr;
    if (node && crab->isBig() && crab->level >= crab->maxLevel) listenIdle(tile, node, node->getCurrent(0));
}

// A full big crab shows off every second idle loop: "daiji_da_3" once,
// then its idle loop again. The listener is the loop entry's own, so it
// goes with the entry when anything else is played.
void CrabElement::listenIdle(T* tile, eng::SkeletonAnimation* node, eng::TrackEntry* entry) {
    if (!entry) return;
    // The crab is fetched from the tile anew on each call, as it may have left or been wounded
    // since the listener was set.
    node->setTrackCompleteListener(entry, [this, tile, node](eng::TrackEntry*) {
        MatchThreeCrab* c = tile->getCrab();
        if (!c || !c->isBig() || c->level < c->maxLevel) return;
        // The first finished loop makes the count 1 and returns; the second makes it 2 and plays
        // the show. The count runs on from there, so the next show comes at 4.
        if (++c->idleLoops % 2 != 0) return;
        node->setAnimation(0, "daiji_da_3", false);
        // The queued idle loop is a new track entry without a listener, so it needs its own for
        // the show to repeat.
        listenIdle(tile, node, node->addAnimation(0, "daiji_da_1", true));
    });
}

// Compares pointers, so a null tile would match the first empty cell; store tests for that before
// calling. A tile that is not on the grid gives NullLocation.
MapLocation CrabElement::cellOf(const MatchThreeTile* tile) const {
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (board().tileAt({x, y}) == tile) return {x, y};
    return MapLocation::NullLocation;
}


MatchThreeCrab* CrabElement::attach(T* tile, int maxLevel, int level) {
    if (!tile) return nullptr;
    // A tile carries one crab at most; an existing one is returned as it is, and the levels passed
    // in are ignored.
    if (tile->hasCrab()) return tile->getCrab();
    auto crab = std::make_unique<MatchThreeCrab>();
    // The maximum is clamped first because it bounds the level: 5 and 0 become a maximum of 2 and
    // a level of 1.
    crab->maxLevel = std::clamp(maxLevel, 1, 2);
    crab->level = std::clamp(level, 1, crab->maxLevel);
    crab->tile = tile;
    tile->addCrab(crab.get());
    // Must follow addCrab, as showIdle gets the crab from the tile.
    showIdle(tile);
    crabs_.push_back(std::move(crab));
    return crabs_.back().get();
}

void CrabElement::release(MatchThreeCrab* crab) {
    auto it = std::find_if(crabs_.begin(), crabs_.end(), [crab](const auto& c) { return c.get() == crab; });
    if (it == crabs_.end()) return;
    // Taken out of the list but kept alive to the end of the function, so the tile is unlinked
    // while the crab still exists and crabs_ no longer lists it.
    std::unique_ptr<MatchThreeCrab> gone = std::move(*it);
    crabs_.erase(it);
    if (T* tile = gone->tile) {
        tile->removeCrab();
        tile->detachAttachment(T::TagCrab);
    }
}

std::vector<MatchThreeCrab*> CrabElement::crabs() const {
    std::vector<MatchThreeCrab*> out;
    for (const auto& c : crabs_) out.push_back(c.get());
    return out;
}

void CrabElement::kill(MatchThreeCrab* crab) {
    if (!crab || !crab->tile) return;
    // The death plays on a pooled skeleton added to the board, because release detaches the one on
    // the tile.
    if (BoardPools::SkeletonPool* pool = board().pools().crabs) {
        if (eng::SkeletonAnimation* death = pool->attachNode(&board())) {
            death->setLocalZOrder(pool->getLocalZOrder());
            death->setPosition(crab->tile->getPosition());
            const bool big = crab->isBig();
            death->setAnimation(0, big ? "daiji_da_2" : "daiji_x1", false);
            const std::string last = big ? "xiaoshi_da" : "xiaoshi_xiao";
            death->addAnimation(0, last, false, big ? 0.8f : 0.2f);
            const eng::Animation* played = death->findAnimation(last);
            // The last clip starts after the delay, so the skeleton goes back to the pool at delay
            // plus clip length: 0.8 + 1.0 = 1.8 s for a big crab with a one-second clip.
            const float total = (big ? 0.8f : 0.2f) + (played ? played->getDuration() : 0);
            board().scheduleOnce([pool, death](float) { pool->detachNode(death); }, total,
                         fmt::format("removeCrab{}", reinterpret_cast<std::uintptr_t>(death)));
        }
    }
    board().playEffect(sound::kCrabLeaves);
    // Comes last because it destroys the crab; after a killing hit the caller's pointer is dead.
    release(crab);
}

void CrabElement::hit(MatchThreeCrab* crab) {
    if (!crab) return;
    if (crab->level <= 1) {
        kill(crab);
        return;
    }
    --crab->level;
    // The round is noted for canRecover, so a new hit starts the wait for healing again.
    crab->lastHitRound = board().getRound();
    showIdle(crab->tile);
}

void CrabElement::move(MatchThreeCrab* crab, T* to, float delay) {
    T* from = crab ? crab->tile : nullptr;
    if (!from || !to || to->hasCrab()) return;
    from->removeCrab();
    from->detachAttachment(T::TagCrab);
    to->addCrab(crab);
    crab->tile = to;
    to->attachAttachment(crab->walkAnimation(), kCrabZ, T::TagCrab, true);
    board().playEffect(sound::kCrabMoves);
    const T::Attachment* a = to->getAttachment(T::TagCrab);
    eng::SkeletonAnimation* node = a ? a->node : nullptr;
    // Without a skeleton the crab has still changed tiles; just the walk is left out.
    if (!node) return;
    // The crab starts on the cell it left and walks over; the walk is the
    // node's own action, so it stops if the tile is recycled on the way.
    const eng::Vec2 offset = from->getPosition() - to->getPosition();
    // TileSizeHalf is the resting point within the new tile. For a step to the left the offset
    // points right by one cell, and the MoveBy takes back exactly that much.
    node->setPosition(TileSizeHalf + offset);
    node->setGlobalZOrder(1);
    node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::MoveBy::create(kWalkDuration, offset * -1.0f),
                                          eng::CallFunc::create([this, to, node] {
                                              node->setGlobalZOrder(0);
                                              showIdle(to);
                                          })));
}

void CrabElement::runTurnStep() {
    if (board().isComplete() || crabs_.empty()) return;
    const int round = board().getRound();
    const std::vector<MatchThreeCrab*> crabs = this->crabs();
    std::set<MapLocation> occupied;
    // The set is kept up to date as crabs move, so two crabs cannot choose the same cell.
    for (const MatchThreeCrab* c : crabs) occupied.insert(cellOf(c->tile));

    WrapAction* wrap = WrapAction::create();
    // Queued while still empty; the waits are added to it below.
    board().getActionList()->pushFront(wrap);
    bool healed = false;
    for (MatchThreeCrab* c : crabs)
        if (c->canRecover(round)) {
            ++c->level;
            showIdle(c->tile);
            healed = true;
        }
    if (healed) wrap->pushBack(WaitAction::create(kHealWait));

    bool anyWalk = false;
    std::vector<bool> moved(crabs.size(), false);
    int order[4] = {DirUp, DirDown, DirLeft, DirRight};
    // Several passes let a blocked crab follow one that makes room. With crabs on cells 1 and 2 of
    // a row and 3 free, the first may find no way until the second has gone to 3, and then takes 2
    // in the next pass.
    for (std::size_t pass = 0; pass < crabs.size(); ++pass) {
        for (std::size_t i = 0; i < crabs.size(); ++i) {
            if (moved[i]) continue;
            // The order carries over from crab to crab without a reset. Each try takes three draws
            // from the board's generator even if the crab stays put, so changing the passes
            // changes later random results.
            for (int k = 1; k < 4; ++k) std::swap(order[k], order[board().getRandom()->randomIndex(k + 1)]);
            const MapLocation at = cellOf(crabs[i]->tile);
            for (int d : order) {
                const MapLocation n = getNeighbouringLocation(at, static_cast<Direction>(d));
                if (n.isNull() || occupied.count(n)) continue;
                const T* target = board().tileAt(n);
                if (!target || !target->canShuffle()) continue;
                occupied.erase(at);
                occupied.insert(n);
                moved[i] = true;
                // Moved at once, so later crabs of this step see the cell it left.
                move(crabs[i], board().tileAt(n), healed ? kHealWait : 0);
                anyWalk = true;
                break;
            }
        }
        if (std::all_of(moved.begin(), moved.end(), [](bool m) { return m; })) break;
    }
    // The next sync of the turn waits for the walks.
    if (anyWalk) wrap->pushBack(WaitAction::create(kWalkDuration));
}

// A crab goes with its cell: its size, level and the round it was last
// hit. The tiles are put back first (recycling the old ones let their crabs
// go), then each stored crab rides again on the tile of its cell.
void CrabElement::store(ElementSnapshot& snapshot) const {
    // The values are written as maximum, level and last hit round; restore reads them by these
    // positions.
    auto& cells = snapshot.cells[name()];
    for (const auto& crab : crabs_) {
        const MapLocation cell = crab->tile ? cellOf(crab->tile) : MapLocation::NullLocation;
        if (cell != MapLocation::NullLocation) cells[cell] = {crab->maxLevel, crab->level, crab->lastHitRound};
    }
}

void CrabElement::restore(const ElementSnapshot& snapshot) {
    while (!crabs_.empty()) release(crabs_.back().get());
    auto it = snapshot.cells.find(name());
    if (it == snapshot.cells.end()) return;
    for (const auto& [cell, values] : it->second) {
        if (values.size() < 3) continue;
        // A cell without a tile gets no crab. The hit round is set afterwards because attach does
        // not take it, and healing would otherwise lose count.
        if (MatchThreeCrab* crab = attach(board().tileAt(cell), values[0], values[1])) crab->lastHitRound = values[2];
    }
}

}  // namespace larder
