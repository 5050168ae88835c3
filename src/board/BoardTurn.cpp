// The turn cycle: the order in which the board's elements act after the
// player's match, the end-of-turn checks, the five-steps warning, the
// end-of-level bonus and the ends of a level.
#include <cmath>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/LevelEnd.h"
#include "board/BoardTurn.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/TableId.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/ui/TextAtlas.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
using Board = MatchThreeChessBoard;
// Carries a turn from the fall after a match to its close and decides how the level goes on.
// appendTurnCascade queues the element steps with falls between them, then getTurnEndCheck looks
// for a dead lock, gives the five-steps warning and calls turnEnd. That leads to the bonus and
// showVictory, to a new hint, or to showAddStep5 and, if the offer is declined, showLose. Most
// work is queued, so the order of the pushes is the order of play. state_.victoryStarted and
// state_.outcome.ended keep a level from ending twice.
constexpr int kStepAwardTable = table::kStepAwards;
constexpr int kIdTurnFall = 3;
constexpr int kSceneStageNormal = 4;
constexpr int kSceneStageSP = 5;
// Where the step carriers leave from, in board space: the steps display
// above the board.
constexpr float kStepsDisplayX = 80;
constexpr float kStepsDisplayY = 900;

double nowMs() { return eng::Director::getInstance()->getTotalTime() * 1000.0; }
}  // namespace

// Here and in the process methods below, elements_ is asked to run the step; when runStep returns
// false, the step is only recorded as an event.
void BoardTurn::processConveyorBelt() {
    if (!b_.elements_.runStep(ElementStep::ConveyorBelt)) b_.events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::ConveyorBelt)});
}
void BoardTurn::processBambooRecover() {
    if (!b_.elements_.runStep(ElementStep::BambooRecover)) b_.events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::BambooRecover)});
}
void BoardTurn::processCrabs() {
    if (!b_.elements_.runStep(ElementStep::Crabs)) b_.events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Crabs)});
}
void BoardTurn::processShrimp() {
    if (!b_.elements_.runStep(ElementStep::Shrimp)) b_.events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Shrimp)});
}
void BoardTurn::processWaterGroup() {
    if (!b_.elements_.runStep(ElementStep::WaterGroup)) b_.events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::WaterGroup)});
}
void BoardTurn::processWaterJet() {
    if (!b_.elements_.runStep(ElementStep::WaterJet)) b_.events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::WaterJet)});
}
void BoardTurn::processFlamer() {
    if (!b_.elements_.runStep(ElementStep::Flamer)) b_.events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Flamer)});
}
void BoardTurn::processBurn() {
    if (!b_.elements_.runStep(ElementStep::Burn)) b_.events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Burn)});
}

// The order is part of the rules of play. Tiles fall after the match, after the belt, after the
// shrimp and after the burn, so each later step meets a settled grid. The syncs hold a step back
// until the one before it is done; BambooRecover and Crabs share one and are not held apart.
void BoardTurn::appendTurnCascade(WrapAction* turn, int passiveColor) {
    // These helpers capture by reference and are used only within this call. The callbacks they
    // queue run after it has returned and therefore copy what they need.
    auto fn = [&](auto f) { turn->pushBack(FunctionAction::create(f)); };
    auto sync = [&] { turn->pushBack(SyncAction::create()); };
    auto fall = [&] {
        ActionBase* a = b_.getActionAdjustTiles();
        a->setId(kIdTurnFall);
        turn->pushBack(a);
    };
    // 1.
    sync();
    fall();
    sync();
    // 2.
    fn([this] { b_.hideCombo(); });
    fn([this] { processConveyorBelt(); });
    sync();
    fall();
    sync();
    // 3.
    fn([this] { processBambooRecover(); });
    fn([this] { processCrabs(); });
    sync();
    // 4.
    fn([this] { processShrimp(); });
    sync();
    fall();
    sync();
    // 5.
    fn([this] { b_.hideCombo(); });
    fn([this] { processWaterGroup(); });
    sync();
    fn([this] { processWaterJet(); });
    sync();
    fn([this] { processFlamer(); });
    sync();
    fn([this] { processBurn(); });
    sync();
    fall();
    sync();
    // 6.
    if (passiveColor != 0) {
        // The colour comes from heroes_.activate in tryMatch; 0 means that no skill is cast and
        // the sync is saved as well.
        fn([this, passiveColor] { b_.heroes_.castPassiveSkill(passiveColor); });
        sync();
    }
    // 7.
    turn->pushBack(getTurnEndCheck());
}

ActionBase* BoardTurn::getTurnEndCheck() {
    // Only the newest check may close the turn: a shuffle queues its own
    // check in front of the one that found the dead lock, and the older one
    // must not end the turn a second time behind it.
    const int serial = ++state_.endCheckSerial;
    auto current = [this, serial] { return serial == state_.endCheckSerial; };
    WrapAction* check = WrapAction::create();
    ActionBase* f = b_.getActionAdjustTiles();
    check->pushBack(f);
    check->pushBack(SyncAction::create());
    check->pushBack(FunctionAction::create([this, current] {
        if (!current()) return;
        b_.hideCombo();
        checkDeadLock();
    }));
    check->pushBack(SyncAction::create());
    // The serial is tested again in each step, because checkDeadLock in the step before may have
    // made a newer check.
    check->pushBack(FunctionAction::create([this, current] {
        if (current()) checkStep();
    }));
    check->pushBack(SyncAction::create());
    check->pushBack(FunctionAction::create([this, current] {
        if (current()) turnEnd();
    }));
    return check;
}

void BoardTurn::turnEnd() {
    // A level that is already over (won, or lost for want of a move) ends
    // no more turns.
    // (The rule raises `complete` itself the moment the last goal is met.)
    if (state_.victoryStarted || state_.outcome.ended) return;
    // 1.
    b_.events_.record({.kind = BoardEventKind::StepGuide});
    b_.guide_.stepGuide();
    b_.falling_.resetCascadeWaves();
    b_.cleanTileFlag();
    b_.resetPendingConversions();
    // The hint's delay starts anew here, so the time the turn took to play does not count as
    // hesitation.
    state_.lastInputMs = nowMs();
    if (b_.rule_ && b_.rule_->isComplete()) {
        // 2.
        b_.complete_ = true;
        state_.victoryStarted = true;
        state_.stepAwardCount = 0;
        // The steps are noted before the bonus spends them: with 7 left the outcome keeps 7, while
        // steps_ goes down during the release.
        state_.outcome.stepsLeft = b_.steps_;
        ActionList& list = *b_.actionList_;
        // Specials already on the board go off first, and only then are the leftover steps turned
        // into new ones. releaseSpecialTilesAsStep puts its work at the front of the list, so the
        // end score and the victory wait until all its rounds are done.
        list << FunctionAction::create([this] { b_.events_.record({.kind = BoardEventKind::RecordBeginScore}); })
             << FunctionAction::create([this] { b_.events_.record({.kind = BoardEventKind::ShowGameWinAnimation}); }) << SyncAction::create()
             << FunctionAction::create([this] { b_.bonusRelease_ = true; })
             << FunctionAction::create([this] { b_.clearAllSpecialTiles(); }) << SyncAction::create()
             << FunctionAction::create([this] { releaseSpecialTilesAsStep(); }) << SyncAction::create()
             << FunctionAction::create([this] { b_.events_.record({.kind = BoardEventKind::RecordEndScore}); })
             << FunctionAction::create([this] { b_.events_.record({.kind = BoardEventKind::RankUp}); }) << SyncAction::create()
             << FunctionAction::create([this] { showVictory(); });
    } else if (b_.steps_ > 0) {
        // 3.
        b_.moving_ = false;
        searchPromptMatch();
    } else {
        // 4.
        showAddStep5();
    }
    // 5.
    b_.heroes_.checkFreeze();
}

void BoardTurn::checkStep() {
    // The warning comes at exactly five steps and once only, as the flag is not lowered here; a
    // level whose goals are met gets none.
    if (b_.steps_ != 5 || state_.fiveStepsShown || (b_.rule_ && b_.rule_->isComplete())) return;
    state_.fiveStepsShown = true;
    // The panda's "tishi" belongs to the presentation; the board only asks.
    b_.events_.record({.kind = BoardEventKind::PandaHint});
    b_.playEffect(sound::kPandaHint);
}

void BoardTurn::checkDeadLock() {
    if (!b_.isDeadLock()) return;
    // The level is lost with reason 1 only when no deal gives a move; reason 0 stands for a
    // declined offer of steps.
    if (!shuffleTiles()) showLose(1);
}

// Column 0 holds the key, column 1 the score and column 2 the image, hence the test for three
// columns. A missing table or key gives a score of 0 and an empty name.
std::pair<int, std::string> BoardTurn::getStepAward(int index) {
    const DBC* table = DBCManage::getInstance()->getDataBase(kStepAwardTable);
    if (!table || table->getRowCount() <= 0 || table->getColumnCount() < 3) return {0, ""};
    const DBC::DBC_FIELD* last = table->search(table->getRowCount() - 1, 0);
    if (!last) return {0, ""};
    // Awards past the end of the table repeat its last row: with a last key of 10, the twelfth
    // award uses key 10. This relies on the last row having the highest key.
    const int key = std::min(index, last->toInt());
    for (int row = 0; row < table->getRowCount(); ++row) {
        const DBC::DBC_FIELD* k = table->search(row, 0);
        if (!k || k->toInt() != key) continue;
        const DBC::DBC_FIELD* score = table->search(row, 1);
        const char* image = table->getString(row, 2);
        return {score ? score->toInt() : 0, image ? image : ""};
    }
    return {0, ""};
}

// Turns leftover steps into special tiles and sets them off, one round at a time. Each round pairs
// a step with an ordinary tile, lets a carrier fly there, converts the tile on landing and clears
// the specials; a further round is queued while steps remain.
void BoardTurn::releaseSpecialTilesAsStep() {
    if (b_.steps_ <= 0) return;
    WrapAction* bonus = WrapAction::create();
    // 1. The mask over everything but the board's cells.
    b_.events_.record({.kind = BoardEventKind::MaskIn, .value = 180});
    bonus->pushBack(WaitAction::create(0.3f));
    // 2.
    std::vector<MapLocation> cells = b_.getAllOrdinaryLocations();
    shuffleForward(cells, [this](int n) { return b_.random_->randomIndex(n); });
    // 3.
    const int steps = b_.steps_;
    int converted = 0;
    // The flights leave from the step counter; a board shown without the
    // screen's layout uses the counter's usual place.
    eng::Vec2 origin{kStepsDisplayX, kStepsDisplayY};
    if (const eng::Node* counter = b_.ui_.stepLabel.get(); counter && counter->getParent())
        origin = b_.convertToNodeSpace(counter->getWorldPosition());
    std::vector<eng::Node*> carriers;
    // The loop ends when either the steps or the cells run out: 7 steps and 4 cells make 4
    // conversions and leave 3 steps for the next round.
    for (int i = 0; steps - i >= 1 && static_cast<std::size_t>(i) < cells.size(); ++i) {
        std::vector<int> types = {T::Horizontal, T::Vertical, T::Lightning};
        shuffleForward(types, [this](int n) { return b_.random_->randomIndex(n); });
        const int type = types.front();
        const MapLocation cell = cells[static_cast<std::size_t>(i)];
        const eng::Vec2 target = b_.positionForMapLoction(cell);
        // All carriers fly at 3200 units a second, so a distance of 1600 takes half a second.
        const float flight = origin.distance(target) / 3200.0f;
        eng::Node* carrier = eng::Node::create();
        carrier->setPosition(origin);
        b_.addChild(carrier, 15);
        // This is the number the counter shows as the carrier leaves: with 7 steps the first shows
        // 6 and the seventh 0.
        const int left = steps - i - 1;
        auto start = eng::CallFunc::create([this, left, origin, target, flight] {
            b_.updateRoundLabel(left, false);
            b_.playEffect(sound::kStepFlies);
            b_.showStepStreak(flight, origin, target);
        });
        carriers.push_back(carrier);
        auto land = eng::CallFunc::create([this, carrier, cell, type] {
            // Removed after the flights: it still runs this very action.
            carrier->setVisible(false);
            b_.convertTileType(cell, type, true);
            // The count is raised before the lookup, so the first award uses key 1. It runs on
            // through later rounds, since only turnEnd sets it back to 0.
            ++state_.stepAwardCount;
            if (b_.rule_) b_.rule_->addScore(getStepAward(state_.stepAwardCount).first);
            b_.updateScoreLabel();
            b_.events_.record({.kind = BoardEventKind::StepAward, .value = state_.stepAwardCount});
        });
        // The starts are 0.3 seconds apart: the third carrier, with i at 2, leaves after 0.6
        // seconds.
        bonus->pushBack(ShellAction::create(
            carrier,
            eng::Sequence::create({eng::DelayTime::create(0.3f * static_cast<float>(i)), start,
                                   eng::MoveTo::create(flight, target), land}),
            false));
        ++converted;
    }
    // 4.
    b_.steps_ = steps - converted;
    // 5.
    bonus->pushBack(SyncAction::create());
    // Behind the sync every flight has landed, so no carrier is still running an action when it is
    // removed.
    bonus->pushBack(FunctionAction::create([this, carriers] {
        for (eng::Node* c : carriers) c->removeFromParent();
        b_.events_.record({.kind = BoardEventKind::MaskOut});
    }));
    bonus->pushBack(WaitAction::create(0.3f));
    bonus->pushBack(WaitAction::create(0.5f));
    bonus->pushBack(FunctionAction::create([this] { b_.clearAllSpecialTiles(); }));
    bonus->pushBack(SyncAction::create());
    // Again while steps remain, as long as the last round found tiles to
    // convert; a board without ordinary tiles would otherwise loop forever.
    if (converted > 0)
        bonus->pushBack(FunctionAction::create([this] {
            // steps_ is read when this is reached, after the round's specials have been cleared.
            if (b_.steps_ > 0) b_.pushFront(FunctionAction::create([this] { releaseSpecialTilesAsStep(); }));
        }));
    // The front place keeps the whole round ahead of the end score and victory steps that turnEnd
    // queued.
    b_.pushFront(bonus);
}

// The offer gets the number of offers made before it, 0 for the first. With addStepOffer set, this
// returns at once and the answer comes later through addStepHandle or declineAddStep; otherwise
// addStepAnswer decides on the spot, and its absence counts as a refusal.
void BoardTurn::showAddStep5() {
    b_.events_.record({.kind = BoardEventKind::ShowAddStep5, .value = state_.addStepOffers});
    const int offers = state_.addStepOffers++;
    if (state_.addStepOffer) {
        state_.addStepOffer(offers);  // the board waits, moving, for the answer
        return;
    }
    const bool take = state_.addStepAnswer && state_.addStepAnswer(offers);
    if (take)
        addStepHandle();
    else
        declineAddStep();
}

// Reopens the board as turnEnd does when steps remain: moving_ is lowered, the hint's delay starts
// anew and a new hint is searched. Without this the board would stay closed, as turnEnd left
// moving_ raised.
void BoardTurn::addStepHandle() {
    b_.steps_ += 5;
    b_.updateRoundLabel(b_.steps_, true);
    b_.moving_ = false;
    state_.lastInputMs = nowMs();
    searchPromptMatch();
}

void BoardTurn::declineAddStep() { showLose(0); }

void BoardTurn::showLose(int reason) {
    // A level whose goals are met is won, even when the move that met them
    // left no move behind: the victory follows at the end of this turn.
    if (state_.outcome.ended || b_.complete_) return;
    b_.complete_ = true;
    // A raised moving_ also keeps updateCheckPrompt from showing a hint on the ended level.
    b_.moving_ = true;
    LevelOutcome& o = state_.outcome;
    o.ended = true;
    o.won = false;
    o.reason = reason;
    o.score = b_.rule_ ? b_.rule_->getScore() : 0;
    o.stars = 0;
    o.stepsLeft = b_.steps_;
    o.nextSceneTag = GameData::getInstance()->spMode ? kSceneStageSP : kSceneStageNormal;
    o.stageEnterMode = LevelEnd::kStageEnterLost;
    // With storeResult off nothing is written and o.saved keeps its earlier value.
    if (state_.storeResult) o.saved = LevelEnd::storeDefeat(GameData::getInstance()->getRealLevelId());
    b_.events_.record({.kind = BoardEventKind::ShowLose, .value = reason});
}

void BoardTurn::showVictory() {
    // Only outcome.ended is tested here, not complete_ as in showLose, because turnEnd has already
    // raised complete_ for the win.
    if (state_.outcome.ended) return;
    LevelOutcome& o = state_.outcome;
    o.ended = true;
    o.won = true;
    o.reason = -1;
    o.score = b_.rule_ ? b_.rule_->getScore() : 0;
    o.stars = b_.getStarCount();
    const GameData* game = GameData::getInstance();
    o.nextSceneTag = game->spMode ? kSceneStageSP : kSceneStageNormal;
    // This mode holds only when the result is not stored; otherwise the record's own mode replaces
    // it below.
    o.stageEnterMode = LevelEnd::kStageEnterFirstWin;
    if (state_.storeResult) {
        const VictoryRecord r = LevelEnd::storeVictory(game->currentLevelId, game->spMode, o.stars, o.score,
                                                       b_.record_.column(LevelEnd::kCoinRewardColumn));
        o.stageEnterMode = r.stageEnterMode;
        o.ticketReward = r.ticketReward;
        o.coins = r.coins;
        o.saved = r.saved;
        o.previousBest = r.previousBest;
        o.previousStars = r.previousStars;
    }
    b_.events_.record({.kind = BoardEventKind::ShowVictory});
}

}  // namespace larder
