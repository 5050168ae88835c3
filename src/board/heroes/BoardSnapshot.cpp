/*
 * Keeps one picture of the board and puts it back for the restore skill. store reads the tiles,
 * board elements, hero energy, rule, active colour, round, steps and freeze; restore writes them
 * back, rebuilding the tiles from free ones before the elements. Energy comes last, after the
 * freeze has been settled.
 */
#include "board/heroes/BoardSnapshot.h"

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/heroes/MatchThreeActor.h"

namespace larder {

void BoardSnapshot::clear() {
    tiles_.clear();
    elements_.clear();
}

void BoardSnapshot::store() {
    clear();
    // Empty cells get no record; restore recycles every cell first, so they come back empty.
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (const MatchThreeTile* tile = board_.tileAt({x, y})) tiles_[{x, y}] = tile->getStorageInfo();
    board_.elements().store(elements_);
    for (int i = 0; i < BoardHeroes::kHeroes; ++i) {
        const MatchThreeActor* actor = board_.heroes().actorAt(i);
        energy_[static_cast<std::size_t>(i)] = actor ? actor->getEnergy() : 0;
    }
    if (MatchThreeRule* rule = board_.getRule()) rule->storage();
    activeColour_ = board_.turnState().activeColor;
    round_ = board_.getRound();
    steps_ = board_.getSteps();
    freeze_ = board_.turnState().frozenRounds;
}

bool BoardSnapshot::restore(int casterIndex) {
    if (!present()) return false;
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y) board_.recycleLocation({x, y});
    board_.setRound(round_);
    // Steps bought since the move are kept; the move's own step comes back.
    const int steps = board_.getSteps() > steps_ ? board_.getSteps() + 1 : steps_;
    // With 10 steps stored and 9 left after the move, 10 come back. If 5 were bought since, 14 are
    // left and become 15.
    board_.setSteps(steps);
    for (const auto& [cell, record] : tiles_) {
        MatchThreeTile* tile = board_.getFreeTile();
        if (!tile) continue;
        tile->restoreFrom(record);
        tile->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
        board_.setTileAt(cell, tile);
    }
    // Ice, crabs, fire, oil, soup: each family puts back its own part.
    board_.elements().restore(elements_);
    BoardHeroes& heroes = board_.heroes();
    for (int c = 1; c <= 6; ++c) heroes.nonactiveActor(c);
    heroes.activeActor(activeColour_);
    board_.turnState().activeColor = activeColour_;
    if (MatchThreeRule* rule = board_.getRule()) rule->restore(true);
    board_.updateUI();
    board_.updateRoundLabel(steps, false);
    board_.cancelPromptMatch();
    board_.searchPromptMatch();
    tiles_.clear();
    // removeFreeze zeroes frozenRounds, so the stored count is written after it, and before
    // redoFreezeChessBoard picks the ice by that count.
    heroes.skills().removeFreeze();
    if (freeze_ > 0) {
        board_.turnState().frozenRounds = freeze_;
        heroes.skills().redoFreezeChessBoard();
    }
    for (int i = 0; i < BoardHeroes::kHeroes; ++i) {
        MatchThreeActor* actor = heroes.actorAt(i);
        if (!actor) continue;
        // The caster's bar paid for this restore: it does not refill from
        // the snapshot (that would make every restore free).
        actor->setEnergy(i == casterIndex ? 0 : energy_[static_cast<std::size_t>(i)]);
        heroes.placeActor(i);
    }
    heroes.refreshActorUI();
    return true;
}

}  // namespace larder
