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
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/view/MatchThreeStreakEffect.h"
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

void MatchThreeChessBoard::processConveyorBelt() {
    if (!elements_.runStep(ElementStep::ConveyorBelt)) events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::ConveyorBelt)});
}
void MatchThreeChessBoard::processBambooRecover() {
    if (!elements_.runStep(ElementStep::BambooRecover)) events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::BambooRecover)});
}
void MatchThreeChessBoard::processCrabs() {
    if (!elements_.runStep(ElementStep::Crabs)) events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Crabs)});
}
void MatchThreeChessBoard::processShrimp() {
    if (!elements_.runStep(ElementStep::Shrimp)) events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Shrimp)});
}
void MatchThreeChessBoard::processWaterGroup() {
    if (!elements_.runStep(ElementStep::WaterGroup)) events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::WaterGroup)});
}
void MatchThreeChessBoard::processWaterJet() {
    if (!elements_.runStep(ElementStep::WaterJet)) events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::WaterJet)});
}
void MatchThreeChessBoard::processFlamer() {
    if (!elements_.runStep(ElementStep::Flamer)) events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Flamer)});
}
void MatchThreeChessBoard::processBurn() {
    if (!elements_.runStep(ElementStep::Burn)) events_.record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Burn)});
}

void MatchThreeChessBoard::showStepStreak(float duration, const eng::Vec2& from, const eng::Vec2& to) {
    events_.record({.kind = BoardEventKind::StepStreak});
    // The streak reads its pictures and skeleton as it flies; boards that
    // tools play on worker threads share those caches, so only the game's
    // main thread shows it, and only on a board that is drawn.
    if (!shown_ || eng::Director::getInstance() != eng::Director::getMainInstance()) return;
    MatchThreeStreakEffect* streak = MatchThreeStreakEffect::create();
    addChild(streak, 15);
    streak->moveTo(duration, from, to);
    // Its parts leave by themselves; the empty node follows once they are all gone.
    streak->runAction(eng::Sequence::create(eng::DelayTime::create(duration + 2.0f), eng::RemoveSelf::create()));
}

void MatchThreeChessBoard::appendTurnCascade(WrapAction* turn, int passiveColor) {
    auto fn = [&](auto f) { turn->pushBack(FunctionAction::create(f)); };
    auto sync = [&] { turn->pushBack(SyncAction::create()); };
    auto fall = [&] {
        ActionBase* a = getActionAdjustTiles();
        a->setId(kIdTurnFall);
        turn->pushBack(a);
    };
    // 1.
    sync();
    fall();
    sync();
    // 2.
    fn([this] { hideCombo(); });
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
    fn([this] { hideCombo(); });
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
        fn([this, passiveColor] { heroes_.castPassiveSkill(passiveColor); });
        sync();
    }
    // 7.
    turn->pushBack(getTurnEndCheck());
}

ActionBase* MatchThreeChessBoard::getTurnEndCheck() {
    // Only the newest check may close the turn: a shuffle queues its own
    // check in front of the one that found the dead lock, and the older one
    // must not end the turn a second time behind it.
    const int serial = ++turn_.endCheckSerial;
    auto current = [this, serial] { return serial == turn_.endCheckSerial; };
    WrapAction* check = WrapAction::create();
    ActionBase* f = getActionAdjustTiles();
    check->pushBack(f);
    check->pushBack(SyncAction::create());
    check->pushBack(FunctionAction::create([this, current] {
        if (!current()) return;
        hideCombo();
        checkDeadLock();
    }));
    check->pushBack(SyncAction::create());
    check->pushBack(FunctionAction::create([this, current] {
        if (current()) checkStep();
    }));
    check->pushBack(SyncAction::create());
    check->pushBack(FunctionAction::create([this, current] {
        if (current()) turnEnd();
    }));
    return check;
}

void MatchThreeChessBoard::turnEnd() {
    // A level that is already over (won, or lost for want of a move) ends
    // no more turns.
    // (The rule raises `complete` itself the moment the last goal is met.)
    if (turn_.victoryStarted || turn_.outcome.ended) return;
    // 1.
    events_.record({.kind = BoardEventKind::StepGuide});
    guide_.stepGuide();
    falling_.resetCascadeWaves();
    cleanTileFlag();
    resetPendingConversions();
    turn_.lastInputMs = nowMs();
    if (rule_ && rule_->isComplete()) {
        // 2.
        complete_ = true;
        turn_.victoryStarted = true;
        turn_.stepAwardCount = 0;
        turn_.outcome.stepsLeft = steps_;
        ActionList& list = *actionList_;
        list << FunctionAction::create([this] { events_.record({.kind = BoardEventKind::RecordBeginScore}); })
             << FunctionAction::create([this] { events_.record({.kind = BoardEventKind::ShowGameWinAnimation}); }) << SyncAction::create()
             << FunctionAction::create([this] { bonusRelease_ = true; })
             << FunctionAction::create([this] { clearAllSpecialTiles(); }) << SyncAction::create()
             << FunctionAction::create([this] { releaseSpecialTilesAsStep(); }) << SyncAction::create()
             << FunctionAction::create([this] { events_.record({.kind = BoardEventKind::RecordEndScore}); })
             << FunctionAction::create([this] { events_.record({.kind = BoardEventKind::RankUp}); }) << SyncAction::create()
             << FunctionAction::create([this] { showVictory(); });
    } else if (steps_ > 0) {
        // 3.
        moving_ = false;
        searchPromptMatch();
    } else {
        // 4.
        showAddStep5();
    }
    // 5.
    heroes_.checkFreeze();
}

void MatchThreeChessBoard::checkStep() {
    if (steps_ != 5 || turn_.fiveStepsShown || (rule_ && rule_->isComplete())) return;
    turn_.fiveStepsShown = true;
    // The panda's "tishi" belongs to the presentation; the board only asks.
    events_.record({.kind = BoardEventKind::PandaHint});
    playEffect(sound::kPandaHint);
}

void MatchThreeChessBoard::checkDeadLock() {
    if (!isDeadLock()) return;
    if (!shuffleTiles()) showLose(1);
}

std::pair<int, std::string> MatchThreeChessBoard::getStepAward(int index) {
    const DBC* table = DBCManage::getInstance()->getDataBase(kStepAwardTable);
    if (!table || table->getRowCount() <= 0 || table->getColumnCount() < 3) return {0, ""};
    const DBC::DBC_FIELD* last = table->search(table->getRowCount() - 1, 0);
    if (!last) return {0, ""};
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

void MatchThreeChessBoard::releaseSpecialTilesAsStep() {
    if (steps_ <= 0) return;
    WrapAction* bonus = WrapAction::create();
    // 1. The mask over everything but the board's cells.
    events_.record({.kind = BoardEventKind::MaskIn, .value = 180});
    bonus->pushBack(WaitAction::create(0.3f));
    // 2.
    std::vector<MapLocation> cells = getAllOrdinaryLocations();
    shuffleForward(cells, [this](int n) { return random_->randomIndex(n); });
    // 3.
    const int steps = steps_;
    int converted = 0;
    // The flights leave from the step counter; a board shown without the
    // screen's layout uses the counter's usual place.
    eng::Vec2 origin{kStepsDisplayX, kStepsDisplayY};
    if (const eng::Node* counter = ui_.stepLabel.get(); counter && counter->getParent())
        origin = convertToNodeSpace(counter->getWorldPosition());
    std::vector<eng::Node*> carriers;
    for (int i = 0; steps - i >= 1 && static_cast<std::size_t>(i) < cells.size(); ++i) {
        std::vector<int> types = {T::Horizontal, T::Vertical, T::Lightning};
        shuffleForward(types, [this](int n) { return random_->randomIndex(n); });
        const int type = types.front();
        const MapLocation cell = cells[static_cast<std::size_t>(i)];
        const eng::Vec2 target = positionForMapLoction(cell);
        const float flight = origin.distance(target) / 3200.0f;
        eng::Node* carrier = eng::Node::create();
        carrier->setPosition(origin);
        addChild(carrier, 15);
        const int left = steps - i - 1;
        auto start = eng::CallFunc::create([this, left, origin, target, flight] {
            updateRoundLabel(left, false);
            playEffect(sound::kStepFlies);
            showStepStreak(flight, origin, target);
        });
        carriers.push_back(carrier);
        auto land = eng::CallFunc::create([this, carrier, cell, type] {
            // Removed after the flights: it still runs this very action.
            carrier->setVisible(false);
            convertTileType(cell, type, true);
            ++turn_.stepAwardCount;
            if (rule_) rule_->addScore(getStepAward(turn_.stepAwardCount).first);
            updateScoreLabel();
            events_.record({.kind = BoardEventKind::StepAward, .value = turn_.stepAwardCount});
        });
        bonus->pushBack(ShellAction::create(
            carrier,
            eng::Sequence::create({eng::DelayTime::create(0.3f * static_cast<float>(i)), start,
                                   eng::MoveTo::create(flight, target), land}),
            false));
        ++converted;
    }
    // 4.
    steps_ = steps - converted;
    // 5.
    bonus->pushBack(SyncAction::create());
    bonus->pushBack(FunctionAction::create([this, carriers] {
        for (eng::Node* c : carriers) c->removeFromParent();
        events_.record({.kind = BoardEventKind::MaskOut});
    }));
    bonus->pushBack(WaitAction::create(0.3f));
    bonus->pushBack(WaitAction::create(0.5f));
    bonus->pushBack(FunctionAction::create([this] { clearAllSpecialTiles(); }));
    bonus->pushBack(SyncAction::create());
    // Again while steps remain, as long as the last round found tiles to
    // convert; a board without ordinary tiles would otherwise loop forever.
    if (converted > 0)
        bonus->pushBack(FunctionAction::create([this] {
            if (steps_ > 0) pushFront(FunctionAction::create([this] { releaseSpecialTilesAsStep(); }));
        }));
    pushFront(bonus);
}

void MatchThreeChessBoard::showAddStep5() {
    events_.record({.kind = BoardEventKind::ShowAddStep5, .value = turn_.addStepOffers});
    const int offers = turn_.addStepOffers++;
    if (turn_.addStepOffer) {
        turn_.addStepOffer(offers);  // the board waits, moving, for the answer
        return;
    }
    const bool take = turn_.addStepAnswer && turn_.addStepAnswer(offers);
    if (take)
        addStepHandle();
    else
        declineAddStep();
}

void MatchThreeChessBoard::addStepHandle() {
    steps_ += 5;
    updateRoundLabel(steps_, true);
    moving_ = false;
    turn_.lastInputMs = nowMs();
    searchPromptMatch();
}

void MatchThreeChessBoard::declineAddStep() { showLose(0); }

void MatchThreeChessBoard::showLose(int reason) {
    // A level whose goals are met is won, even when the move that met them
    // left no move behind: the victory follows at the end of this turn.
    if (turn_.outcome.ended || complete_) return;
    complete_ = true;
    moving_ = true;
    LevelOutcome& o = turn_.outcome;
    o.ended = true;
    o.won = false;
    o.reason = reason;
    o.score = rule_ ? rule_->getScore() : 0;
    o.stars = 0;
    o.stepsLeft = steps_;
    o.nextSceneTag = GameData::getInstance()->spMode ? kSceneStageSP : kSceneStageNormal;
    o.stageEnterMode = LevelEnd::kStageEnterLost;
    if (turn_.storeResult) o.saved = LevelEnd::storeDefeat(GameData::getInstance()->getRealLevelId());
    events_.record({.kind = BoardEventKind::ShowLose, .value = reason});
}

void MatchThreeChessBoard::showVictory() {
    if (turn_.outcome.ended) return;
    LevelOutcome& o = turn_.outcome;
    o.ended = true;
    o.won = true;
    o.reason = -1;
    o.score = rule_ ? rule_->getScore() : 0;
    o.stars = getStarCount();
    const GameData* game = GameData::getInstance();
    o.nextSceneTag = game->spMode ? kSceneStageSP : kSceneStageNormal;
    o.stageEnterMode = LevelEnd::kStageEnterFirstWin;
    if (turn_.storeResult) {
        const VictoryRecord r = LevelEnd::storeVictory(game->currentLevelId, game->spMode, o.stars, o.score,
                                                       record_.column(LevelEnd::kCoinRewardColumn));
        o.stageEnterMode = r.stageEnterMode;
        o.ticketReward = r.ticketReward;
        o.coins = r.coins;
        o.saved = r.saved;
        o.previousBest = r.previousBest;
        o.previousStars = r.previousStars;
    }
    events_.record({.kind = BoardEventKind::ShowVictory});
}

}  // namespace larder
