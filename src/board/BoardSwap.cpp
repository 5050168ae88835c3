// Swap requests: legality, the swap animation and the opening of a turn.
#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "board/BoardTurn.h"
#include "board/MatchThreeChessBoard.h"
#include "data/MatchThreeData.h"
#include "engine/core/Actions.h"

namespace larder {

namespace {
using T = MatchThreeTile;
using Board = MatchThreeChessBoard;
// Takes a swap request from its first test to a queued turn. tryMatch checks the guide lock, has
// checkSwap judge the pair, and fills one WrapAction with the animation, the effects of the match
// or the specials, and the cascade; an illegal swap gets a second animation that takes it back.
// The grid changes at once while the actions run later, so callbacks find the tiles already
// exchanged. b_.moving_ is raised here and left for the end of the turn to lower.
constexpr float kDefaultSwapDuration = 0.2f;
}  // namespace

float BoardTurn::getSwapDuration() {
    // A missing parameter table would make swaps instant; keep them visible.
    const float d = MatchThreeData::getParaValue(DBC_PARA_SWAP_TIME);
    return d > 0 ? d : kDefaultSwapDuration;
}

bool BoardTurn::isAdjacentLocation(const MapLocation& a, const MapLocation& b) {
    return larder::isAdjacentLocation(a, b);
}

bool BoardTurn::checkMatchMaplocation(const MapLocation& a, const MapLocation& b) const {
    return isAdjacentLocation(a, b) && b_.isConnect(a, b);
}

void BoardTurn::setGuideLock(bool on, const MapLocation& a, const MapLocation& b) {
    b_.guideLock_ = on;
    state_.guideA = a;
    state_.guideB = b;
}

// The two cells are exchanged in the grid during this call, not when the returned action runs. For
// an illegal swap tryMatch calls it twice in a row, so the grid is back in its first state before
// a tile has visibly moved. Either cell may be empty; the gap then changes places with the tile.
ActionBase* BoardTurn::swapTileAction(float duration, const MapLocation& a, const MapLocation& b) {
    WrapAction* wrap = WrapAction::create();
    T* ta = b_.tileAt(a);
    T* tb = b_.tileAt(b);
    b_.setTileAt(a, tb);
    b_.setTileAt(b, ta);
    const float half = duration / 2;
    if (ta) {
        // The tile from a is drawn above the other and grows to 1.5 while the other shrinks to
        // 0.5, so one seems to pass over the other. The callback at the end puts the order back to
        // 0.
        ta->setLocalZOrder(1);
        wrap->pushBack(ShellAction::create(ta, eng::MoveTo::create(duration, b_.positionForMapLoction(b)), false));
        T* t = ta;
        wrap->pushBack(ShellAction::create(
            ta,
            eng::Sequence::create({eng::ScaleTo::create(half, 1.5f), eng::ScaleTo::create(half, 1.0f),
                                   eng::CallFunc::create([t] { t->setLocalZOrder(0); })}),
            false));
    }
    if (tb) {
        wrap->pushBack(ShellAction::create(tb, eng::MoveTo::create(duration, b_.positionForMapLoction(a)), false));
        wrap->pushBack(ShellAction::create(
            tb, eng::Sequence::create({eng::ScaleTo::create(half, 0.5f), eng::ScaleTo::create(half, 1.0f)}), false));
    }
    return wrap;
}

// Sizes and colours are crossed: groupB lies around cell b, where the tile from a now stands, so
// sizeB goes with colourA. The result is 0 when no hero answers. With sizes 0 and 3, a hero for
// colourA gives colourA, but a hero for colourB alone gives 0, as that tile made no line.
int BoardTurn::getMatchColor(std::size_t sizeA, std::size_t sizeB, int colourB, int colourA) const {
    auto hasActor = [this](int colour) { return b_.heroes_.hasActor(colour); };
    if (sizeB >= 3 && hasActor(colourA)) return colourA;
    if (sizeA >= 3 && hasActor(colourB)) return colourB;
    if (sizeA > 0 || sizeB > 0) return 0;
    // Both sizes are 0 only for a swap of specials or with a same-colour tile, where either tile
    // may call its hero and the one from a comes first.
    if (hasActor(colourA)) return colourA;
    if (hasActor(colourB)) return colourB;
    return 0;
}

bool BoardTurn::tryMatch(const MapLocation& a, const MapLocation& b) {
    // 1. A forced tutorial swap admits only its own pair.
    if (b_.guideLock_) {
        // With both guide cells null the lock admits any pair; otherwise the pair counts in either
        // order.
        const bool any = state_.guideA == MapLocation::NullLocation && state_.guideB == MapLocation::NullLocation;
        const bool same = (a == state_.guideA && b == state_.guideB) || (a == state_.guideB && b == state_.guideA);
        if (!any && !same) return false;
    }
    T* ta = b_.tileAt(a);
    T* tb = b_.tileAt(b);
    // checkSwap reads both tiles without a test, so an empty cell has to be refused here. Up to
    // this point nothing has changed, so these refusals leave nothing to undo.
    if (!ta || !tb) return false;
    // 2.
    b_.moving_ = true;
    const float duration = getSwapDuration();
    WrapAction* turn = WrapAction::create();
    b_.actionList_->pushBack(turn);
    // 3.
    SwapCheck check = b_.checkSwap(b_.grid_.cells(), a, b);
    const bool sameColour = check.kind == SwapKind::SameColour;
    const bool twoSpecial = check.kind == SwapKind::TwoSpecials || sameColour;
    std::vector<MapLocation> groupA = std::move(check.groupA), groupB = std::move(check.groupB);
    const bool legal = check.legal();
    if (legal) {
        // Storing comes before the grid, the round and the steps change, so what is kept is the
        // state before the move.
        b_.events_.record({.kind = BoardEventKind::StorageChessBoard});
        b_.heroes_.snapshot().store();
    }
    // 4.
    turn->pushBack(swapTileAction(duration, a, b));
    turn->pushBack(SyncAction::create());
    // 5.
    if (!legal) {
        // The way back costs no round and no step, since those are counted further down. False
        // here still means that a turn was queued, and turnEnd closes it.
        turn->pushBack(swapTileAction(duration, b, a));
        turn->pushBack(SyncAction::create());
        turn->pushBack(FunctionAction::create([this] { turnEnd(); }));
        return false;
    }
    // 6.
    b_.events_.record({.kind = BoardEventKind::StepOverGuide});
    // A running guide keeps its lock until its last step is done.
    if (b_.guide_.isRunning())
        b_.guide_.stepOverGuide();
    else
        b_.guideLock_ = false;
    // ta and tb still point to the tiles that came from a and b, although the grid has them
    // exchanged by now.
    const int colour = getMatchColor(groupA.size(), groupB.size(), tb->getTileColor(), ta->getTileColor());
    ++b_.round_;
    b_.decFlamerColdDown();
    // While the heroes are frozen, a move uses up one round of the freeze in place of a step.
    if (b_.heroes_.isFrozen()) {
        b_.heroes_.unfreezeOneRound();
    } else {
        --b_.steps_;
        b_.updateRoundLabel(b_.steps_, true);
    }
    // 7.
    const int passive = b_.heroes_.activate(colour);
    if (twoSpecial) {
        // 8.
        if (sameColour)
            turn->pushBack(FunctionAction::create([this, a, b] { b_.elminateSameColorTile(a, b); }));
        else
            turn->pushBack(FunctionAction::create([this, a, b] { b_.elminateTwoSpecialTiles(a, b); }));
    } else {
        // 9.1 A pepper swapped onto its exit leaves the board.
        T* pepper = nullptr;
        MapLocation pepperCell = MapLocation::NullLocation;
        // The cells are crossed because the swap is done: the tile from a now stands on b.
        if (ta->isPepper()) {
            pepper = ta;
            pepperCell = b;
        } else if (tb->isPepper()) {
            pepper = tb;
            pepperCell = a;
        }
        if (pepper && b_.isPepperExit(pepperCell)) {
            turn->pushBack(FunctionAction::create([this, pepper, pepperCell] {
                // The cell is looked at again when the action runs, in case the pepper is no
                // longer there.
                if (b_.tileAt(pepperCell) == pepper) b_.collectPepper(pepper, pepperCell);
            }));
        }
        // 9.2 .. 9.6 run when reached, on the grid as the swap left it.
        turn->pushBack(FunctionAction::create([this, groupA, groupB, a, b] {
            WrapAction* match = WrapAction::create();
            match->pushBack(FunctionAction::create([this, groupB] { b_.eliminateNonSpecialTiles(groupB, true); }));
            match->pushBack(FunctionAction::create([this, groupA] { b_.eliminateNonSpecialTiles(groupA, true); }));
            match->pushBack(WaitAction::create(0.03f));
            // Decided on the groups as they stand, made once they are gone.
            match->pushBack(b_.generateTofuTile(groupA, a));
            match->pushBack(b_.generateTofuTile(groupB, b));
            MapLocation a2 = a, b2 = b;
            // a2 and b2 start as the swapped cells and come back as the birth cells, or
            // NullLocation without a birth.
            ActionBase* genA = b_.generateSpecialTile(groupA, a2);
            ActionBase* genB = b_.generateSpecialTile(groupB, b2);
            match->pushBack(genA);
            match->pushBack(genB);
            if (genA || genB) match->pushBack(WaitAction::create(0.1f));
            // The specials are gathered before any of the queued eliminations run, so the list
            // holds those that stood in the groups and not the newborn ones. A cell that lies in
            // both groups is listed once.
            std::vector<MapLocation> specials = b_.getSpecialTileLocations(groupA, a2, MapLocation::NullLocation);
            for (const MapLocation& l : b_.getSpecialTileLocations(groupB, b2, MapLocation::NullLocation))
                if (!inMapLocationList(specials, l)) specials.push_back(l);
            if (!specials.empty())
                match->pushBack(FunctionAction::create([this, specials] { b_.eliminateSpecialTiles(specials); }));
            // At the front of the list, the match plays before the cascade that follows in the
            // turn.
            b_.pushFront(match);
        }));
    }
    // 10.
    appendTurnCascade(turn, passive);
    return true;
}

}  // namespace larder
