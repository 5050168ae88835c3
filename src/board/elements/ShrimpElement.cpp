/*
 * Charges injectors on hits, shoots shrimps from full ones and moves the shrimps already on the
 * board in the turn step. A full injector's cell waits in a pending list until one queued function
 * empties it and queues a delayed wrap of shots for each injector still there. Shots and turn
 * jumps share the candidate search, the jump builder and the target list. A target must be listed
 * as soon as it is chosen, so that no later search offers the same cell. The grid changes when a
 * jump is built, ahead of what the player sees.
 */
#include "board/elements/ShrimpElement.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/DelayedAction.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/BoardTurnState.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "engine/core/Actions.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
constexpr int kEffectZ = 8;
constexpr int kIdTurnFall = 3;
constexpr int kIdFall = MatchThreeChessBoard::kIdFallFunction;

// Returns a one-off skeleton to its pool once its animation has played.
void returnWhenPlayed(MatchThreeChessBoard& board, BoardPools::SkeletonPool* pool, eng::SkeletonAnimation* node,
                      const char* animation) {
    const eng::Animation* played = node->findAnimation(animation);
    // The delay is the animation's own length, or zero when the skeleton lacks it. The node's
    // address in the key keeps the timers of skeletons that play at the same time apart.
    board.scheduleOnce([pool, node](float) { pool->detachNode(node); }, played ? played->getDuration() : 0.0f,
                       fmt::format("removeEffect{}", reinterpret_cast<std::uintptr_t>(node)));
}

// Either the board or its rule can report the end; a board without a rule goes by its own flag.
bool levelComplete(const MatchThreeChessBoard& board) {
    return board.isComplete() || (board.getRule() && board.getRule()->isComplete());
}
}  // namespace

void ShrimpElement::charge(T* injector) {
    // The level test also keeps an injector that is full and waiting for its shot from being
    // queued by further hits.
    if (!injector || injector->getTileLevel() >= kMaxInjectorLevel || levelComplete(board())) return;
    const int level = injector->getTileLevel() + 1;
    injector->setTileLevel(level);
    injector->attachAttachment("ju", 2, T::TagInjectorCharge, false);
    // Levels 2 and 3 just change the picture. A hit at level 3 gives 4, skips this branch and goes
    // on to queue the shot.
    if (level < kMaxInjectorLevel) {
        injector->playAttachment(T::TagInjector, fmt::format("xiadai_{}", level),
                                 fmt::format("xiadai_{}_daiji", level));
        return;
    }
    injector->playAttachment(T::TagInjector, "xiadai_tiao_1", "xiadai_tiao_2");
    // The caller passes the tile without its cell, so the grid is searched for the pointer.
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (board().tileAt({x, y}) == injector) shrimpInjectorSpawn({x, y});
}

void ShrimpElement::shrimpInjectorSpawn(const MapLocation& cell) {
    if (!inMapLocationList(pending_, cell)) pending_.push_back(cell);
    ActionList* list = board().getActionList();
    // The cell is already in the pending list, so a shot that is still queued will serve this
    // injector too.
    if (!list || list->isExist(kIdInjectorSpawn)) return;
    FunctionAction* spawn = FunctionAction::create([this] { spawnPending(); });
    spawn->setId(kIdInjectorSpawn);
    // Two places after the turn's next fall step (its sync, then what
    // follows), so the shot waits for the tiles to settle and the rest of
    // the turn waits for the shot.
    ActionBase* fall = list->getAction(kIdTurnFall);
    if (!fall) fall = list->getAction(kIdFall);
    if (fall) {
        // With a list of fall, sync, X, this walks to X, and the two inserts give fall, sync,
        // shot, sync, X.
        ActionBase* before = list->getNext(fall);
        if (before) before = list->getNext(before);
        list->insertBefore(before, spawn);
        list->insertBefore(before, SyncAction::create());
        return;
    }
    if (board().isMoving()) {
        // A turn whose fall steps have all run: the shot comes next.
        list->pushFront(SyncAction::create());
        // Pushed after its sync because each push goes to the front: the later one runs first.
        list->pushFront(spawn);
        return;
    }
    // Filled between turns (a skill or a booster): the shot is a turn of
    // its own, and input waits for its end.
    board().setMoving(true);
    list->pushBack(spawn);
    list->pushBack(SyncAction::create());
    // Goes in last, so that the turn's end is checked behind the shot and its sync.
    list->pushBack(board().getTurnEndCheck());
}

void ShrimpElement::spawnPending() {
    // The list is emptied before the loop, so an injector that fills later starts a new batch. The
    // clear is needed because a moved-from vector is not guaranteed to be empty.
    const std::vector<MapLocation> cells = std::move(pending_);
    pending_.clear();
    for (const MapLocation& cell : cells) {
        T* injector = board().tileAt(cell);
        // Just the cell was remembered, and its tile may have changed while the shot waited in the
        // list.
        if (!injector || !injector->isShrimpInjector()) continue;
        // The level ended during the wait: the injector goes back to level 1 without shooting, so
        // that no new jumps hold up the end.
        if (levelComplete(board())) {
            injector->setTileLevel(1);
            injector->attachAttachment("xiadai_budong", 0, T::TagInjector, true);
            continue;
        }
        _shrimpInjectorSpawn(cell);
    }
}

std::vector<MapLocation> ShrimpElement::shuffled(std::vector<MapLocation> cells) const {
    RandomFactory* random = board().getRandom();
    shuffleForward(cells, [random](int n) { return random->randomIndex(n); });
    return cells;
}

// Queues one injector's shot. The targets are chosen and marked now, while the shrimps themselves
// are made when the delayed wrap runs.
void ShrimpElement::_shrimpInjectorSpawn(const MapLocation& cell) {
    std::vector<MapLocation> candidates;
    getCanShrimpJumpLocations(candidates, cell.x, cell.y);
    WrapAction* shots = WrapAction::create();
    DelayedAction* delayed = DelayedAction::create(kShotDelay, shots, true);
    // Looks the injector up again by its cell, since it may be gone by the time the shot is over.
    delayed->onEndCallback = [this, cell] {
        T* injector = board().tileAt(cell);
        if (!injector || !injector->isShrimpInjector()) return;
        injector->setTileLevel(1);
        injector->playAttachment(T::TagInjector, "xiadai_tiao_3", "xiadai_1_daiji");
    };
    // Queued before the candidates are tested: even with nowhere to shoot, the end callback has to
    // bring the injector back to level 1. The wrap is filled below through the same pointer.
    board().getActionList()->pushFront(delayed);
    if (candidates.empty()) return;
    candidates = shuffled(std::move(candidates));
    // The list is in random order, so its first three are a random choice: 10 candidates leave 3
    // shots, 2 candidates leave 2.
    if (candidates.size() > static_cast<std::size_t>(kShrimpsPerShot)) candidates.resize(kShrimpsPerShot);
    for (const MapLocation& target : candidates) {
        // Listed at once, because another injector in the same batch searches before these shrimps
        // have landed.
        targets_.push_back(target);
        eng::SkeletonAnimation* marker = playShrimpJumpTipEffect(target);
        shots->pushBack(FunctionAction::create([this, cell, target, marker] {
            T* shrimp = board().getFreeTile();
            if (!shrimp) return;
            shrimp->setTileType(T::Shrimp, 0);
            shrimp->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
            // Keeps the turn step from sending this shrimp on again right after its landing.
            shrimp->shrimpJump = true;
            board().getActionList()->pushFront(getShrimpAction(shrimp, cell, target, true, marker));
        }));
    }
}

void ShrimpElement::getCanShrimpJumpLocations(std::vector<MapLocation>& out, int column, int row) const {
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j) {
            // Leaves out 9 of the 81 cells, so at most 72 can be candidates.
            if (std::abs(i) <= 1 && std::abs(j) <= 1) continue;
            const MapLocation l{column + i, row + j};
            const T* t = board().tileAt(l);
            if (!t || !board().isValidLocation(l) || !t->isOrdinaryTileBase()) continue;
            if (inMapLocationList(targets_, l)) continue;
            out.push_back(l);
        }
}

ActionBase* ShrimpElement::getShrimpAction(T* shrimp, const MapLocation& from, const MapLocation& to,
                                           bool fromInjector, eng::SkeletonAnimation* marker) {
    // The grid takes the jump at once; the tile it lands on stays drawn
    // until the shrimp comes down on it.
    T* replaced = board().tileAt(to);
    if (replaced) {
        // Stops the old tile's actions before it leaves the grid. The tile is still drawn, and
        // goes back to its pool in the landing callback.
        board().removeActionWithTile(replaced);
        board().setTileAt(to, nullptr);
    }
    // A shot starts from the injector's cell, which must keep its injector. A jumping shrimp
    // clears its old cell only if it still stands there.
    if (!fromInjector && board().tileAt(from) == shrimp) board().setTileAt(from, nullptr);
    board().setTileAt(to, shrimp);

    const eng::Vec2 start = MatchThreeChessBoard::positionForMapLoction(from);
    const eng::Vec2 end = MatchThreeChessBoard::positionForMapLoction(to);
    // Speed is 800 units a second, with a floor of 0.4 s: 240 units would take 0.3 s and get 0.4,
    // while 480 units take 0.6.
    const float duration = std::max(0.4f, start.distance(end) / 800.0f);
    MatchThreeChessBoard* b = &board();
    auto begin = eng::CallFunc::create([this, b, shrimp, from, fromInjector] {
        shrimp->setGlobalZOrder(1);
        if (!fromInjector) playShrimpEffect(from, "sankai");
        b->playEffect(sound::kShrimpJumps);
    });
    auto land = eng::CallFunc::create([this, b, shrimp, to, marker, replaced] {
        // The marker is null when the board is not shown or the pool gave none.
        if (marker) {
            if (BoardPools::SkeletonPool* pool = b->pools().obstacles) pool->detachNode(marker);
        }
        shrimp->setGlobalZOrder(0);
        shrimp->playAttachment(T::TagShrimp, "diaoluo", "daiji");
        if (replaced) b->recycleTile(replaced);
        // From here on the cell is no longer held back from the candidate search.
        targets_.erase(std::remove(targets_.begin(), targets_.end(), to), targets_.end());
        playShrimpEffect(to, "shicaibaokai_yan");
    });
    return ShellAction::create(shrimp, eng::Sequence::create({begin, eng::JumpTo::create(duration, end, kJumpHeight, 1), land}),
                               false);
}

// Shows the aiming mark and hands it to the caller. It has no timer of its own; the landing
// callback of the jump detaches it.
eng::SkeletonAnimation* ShrimpElement::playShrimpJumpTipEffect(const MapLocation& cell) {
    BoardPools::SkeletonPool* pool = board().pools().obstacles;
    if (!pool || !board().isShown()) return nullptr;
    eng::SkeletonAnimation* marker = pool->attachNode(&board());
    if (!marker) return nullptr;
    marker->setLocalZOrder(kEffectZ);
    marker->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
    marker->setAnimation(0, "miaozhunjing", false);
    return marker;
}

void ShrimpElement::playShrimpEffect(const MapLocation& cell, const char* animation) {
    BoardPools::SkeletonPool* pool = board().pools().shrimp;
    if (!pool || !board().isShown()) return;
    eng::SkeletonAnimation* node = pool->attachNode(&board());
    if (!node) return;
    node->setLocalZOrder(kEffectZ);
    node->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
    node->setAnimation(0, animation, false);
    returnWhenPlayed(board(), pool, node, animation);
}

void ShrimpElement::runTurnStep() {
    if (levelComplete(board())) return;
    WrapAction* jumps = WrapAction::create();
    DelayedAction* delayed = DelayedAction::create(kShotDelay, jumps, true);
    // Column by column; a shrimp that landed in this turn stays.
    std::vector<std::pair<MapLocation, T*>> shrimps;
    // The shrimps are listed before any of them moves. Building a jump changes the grid at once,
    // so a shrimp going from column 2 to column 5 would otherwise be met again by the same scan.
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (T* t = board().tileAt({x, y}); t && t->isShrimp() && !t->shrimpJump) shrimps.push_back({{x, y}, t});
    bool any = false;
    for (const auto& [cell, shrimp] : shrimps) {
        std::vector<MapLocation> candidates;
        getCanShrimpJumpLocations(candidates, cell.x, cell.y);
        // A shrimp without a free target stays where it is for this turn.
        if (candidates.empty()) continue;
        const MapLocation target = shuffled(std::move(candidates)).front();
        targets_.push_back(target);
        // The mark appears now and the grid is updated now, but the visible jump waits for the
        // delay.
        jumps->pushBack(getShrimpAction(shrimp, cell, target, false, playShrimpJumpTipEffect(target)));
        any = true;
    }
    jumps->pushBack(SyncAction::create());
    // With no jump to show, nothing is queued and the turn loses no time.
    if (any) board().getActionList()->pushFront(delayed);
}

}  // namespace larder
