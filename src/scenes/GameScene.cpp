/*
 * Runs one level from its start to the return to the map. The init method builds the controller
 * and its panels, or a refusal notice when that fails; update then polls the board's outcome and,
 * once the level has ended, hands over to showResult and showResultScreen. Input reaches the scene
 * through the back key, a pause event and the panels' callbacks. The flags resultShown_ and
 * leaving_ only ever go from false to true, and they keep these routes from showing a result
 * twice, pausing a finished level or changing scene twice.
 */
#include "scenes/GameScene.h"

#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeController.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Label.h"
#include "profile/Missions.h"
#include "profile/Statistics.h"
#include "panels/AddStepPanel.h"
#include "panels/CustomEvents.h"
#include "panels/PausePanel.h"
#include "panels/RankUpPanel.h"
#include "panels/WaitMessagePanel.h"
#include "profile/RankData.h"
#include "scenes/DefeatScreen.h"
#include "scenes/GameStandInButton.h"
#include "scenes/VictoryScreen.h"

namespace larder {

namespace {
int& boardSeed() {
    static int seed = 0;
    return seed;
}

// Visits the node and then its whole subtree. Resuming keeps no record of earlier states: a node
// that was already paused by itself is resumed with the rest.
void pauseTree(eng::Node* node, bool paused) {
    if (paused)
        node->pause();
    else
        node->resume();
    for (eng::Node* child : node->getChildren()) pauseTree(child, paused);
}
}  // namespace

GameScene* GameScene::create() { return eng::createAndInit<GameScene>(); }

void GameScene::setBoardSeed(int seed) { boardSeed() = seed; }
int GameScene::getBoardSeed() { return boardSeed(); }

// With seed 0 the controller picks its own level and deal. Otherwise the level record is read here
// and passed on with the seed, and if the table or the row cannot be read, the unseeded create is
// used instead, so that a failure is reported in the usual way.
larder::MatchThreeController* GameScene::createController() {
    if (boardSeed() == 0) return larder::MatchThreeController::create();
    // The same level as from the play state, dealt from the fixed seed.
    const DBC* table = DBCManage::getInstance()->getDataBase(GameData::kLevelTable);
    if (table == nullptr) return larder::MatchThreeController::create();  // says why itself
    larder::LevelRecord record;
    std::string error;
    if (!larder::LevelRecord::fromTable(*table, GameData::getInstance()->getRealLevelId(), record, &error))
        return larder::MatchThreeController::create();
    return larder::MatchThreeController::create(record, boardSeed());
}

// The pause listener is not tied to a node and its callback holds this scene, so it has to be
// removed by hand. This covers a scene destroyed without onExit having run; peekInstance may give
// null, hence the check.
GameScene::~GameScene() {
    if (eng::Director* d = eng::Director::peekInstance(); d && pauseListener_)
        d->getEventDispatcher()->removeEventListener(pauseListener_);
}

// A level that cannot be built does not make init fail: the scene still comes up, with controller_
// null and error_ filled, and the other methods take a null controller as the sign of a refused
// level.
bool GameScene::init() {
    if (!Layer::init()) return false;
    setName("GameScene");
    const GameData* play = GameData::getInstance();
    level_ = play->currentLevelId;
    special_ = play->spMode;
    controller_ = createController();
    if (controller_ == nullptr) {
        // There is no board to ask at this point, so the reason comes from the static last error,
        // with a general text in case that is empty.
        error_ = larder::MatchThreeChessBoard::getLastError();
        if (error_.empty()) error_ = "the level could not be built";
    } else if (!controller_->getBoard()->getMapError().empty()) {
        // A board with cells missing from its map is not the level: it
        // could be unwinnable, or won by nothing.
        error_ = controller_->getBoard()->getMapError();
        controller_ = nullptr;  // the autorelease pool takes it
    }
    if (controller_ == nullptr) {
        showRefusal();
    } else {
        addChild(controller_);
        // The panels are created only for a playable level, so in a refused one their pointers
        // stay null and need a check before use.
        pause_ = PausePanel::create([this] { resumeFromPause(); }, [this](int mode) { leaveToMap(mode); });
        addChild(pause_, kZPause);
        rankUp_ = RankUpPanel::create();
        addChild(rankUp_, kZRankUp);
        wait_ = WaitMessagePanel::create();
        addChild(wait_, kZWait);
        controller_->getBoard()->turnState().addStepOffer = [this](int offers) { offerSteps(offers); };
        // The heroes' skills count for the daily missions as they happen in
        // a level the player plays (bots and replays play boards without
        // this screen); the level's end saves them.
        controller_->getBoard()->events().setObserver([](const larder::BoardEvent& e) {
            if (e.kind == larder::BoardEventKind::CastSkill)
                larder::missions::missionAdvance(larder::missions::kHeroSkill);
            else if (e.kind == larder::BoardEventKind::ActorCastPassiveSkill)
                larder::missions::missionAdvance(larder::missions::kHeroPassiveSkill);
        });
    }

    // Registered for refused levels too, so that the back key can still lead to the map from the
    // notice.
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) onBackKey();
    };
    events->addEventListenerWithSceneGraphPriority(keys, this);
    pauseListener_ = events->addCustomEventListener("ev_show_pause", [this](eng::EventCustom*) { showPause(); });
    scheduleUpdate();
    return true;
}

void GameScene::onEnter() {
    Layer::onEnter();
    if (controller_ == nullptr) return;
    GameAudioPlayer::getInstance()->stopAll();
    if (special_)
        GameAudioPlayer::getInstance()->playFightSpBGM();
    else
        GameAudioPlayer::getInstance()->playFightNormalBGM();
}

// Once removed, the pointer is cleared so that the destructor does not remove the same listener
// again.
void GameScene::onExit() {
    if (pauseListener_) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(pauseListener_);
    pauseListener_ = nullptr;
    Layer::onExit();
}

larder::MatchThreeChessBoard* GameScene::getBoard() const { return controller_ ? controller_->getBoard() : nullptr; }

void GameScene::showRefusal() {
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(eng::Color4B(40, 60, 110, 255)));
    const std::string title =
        std::string(special_ ? "Special level " : "Level ") + std::to_string(level_) + " cannot be played";
    if (eng::Label* label = eng::Label::createWithSystemFont(title, "", 52)) {
        label->setPosition(size.width / 2, size.height / 2 + 160);
        addChild(label, 1);
    }
    if (eng::Label* why = eng::Label::createWithSystemFont(error_, "", 30)) {
        why->setMaxLineWidth(size.width - 80);
        why->setPosition(size.width / 2, size.height / 2 + 40);
        addChild(why, 1);
    }
    back_ = GameStandInButton::create("back", "Back to the map", {size.width / 2, size.height / 2 - 140});
    addChild(back_, 1);
    auto* touch = eng::EventListenerTouchOneByOne::create();
    // A touch is taken only when it begins on the button, and it counts only if it also ends
    // there, so sliding the finger off cancels it.
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return back_->containsWorldPoint(t->getLocation()); };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
        if (back_->containsWorldPoint(t->getLocation())) leaveToMap(kStageEnterLeft);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, back_);
}

void GameScene::setLevelPaused(bool paused) {
    if (controller_) pauseTree(controller_, paused);
}

larder::PausePanel* GameScene::getPausePanel() const { return pause_ != nullptr && pause_->isOpen() ? pause_ : nullptr; }

void GameScene::showPause() {
    // Pausing is refused while the panel is still visible, once a result is due, during an
    // add-steps offer and after leaving has begun.
    if (pause_ == nullptr || pause_->isVisible() || resultShown_ || addStep_ != nullptr || leaving_) return;
    pause_->show();
    setLevelPaused(true);
}

void GameScene::resumeFromPause() {
    // The panel has closed itself (or is on its way out).
    setLevelPaused(false);
}

void GameScene::offerSteps(int offers) {
    if (leaving_) return;
    MatchThreeChessBoard* board = getBoard();
    // Both callbacks clear addStep_ before calling the board. If the board makes a new offer
    // within that call, clearing afterwards would wipe out the pointer to the new panel.
    addStep_ = AddStepPanel::create(
        [this] {
            addStep_ = nullptr;
            if (MatchThreeChessBoard* b = getBoard()) b->addStepHandle();
        },
        [this] {
            addStep_ = nullptr;
            if (MatchThreeChessBoard* b = getBoard()) b->declineAddStep();
        },
        offers);
    if (addStep_ != nullptr) {
        addChild(addStep_, kZAddStep);
    } else if (board != nullptr) {
        board->declineAddStep();  // no offer to make: the level is lost
    }
}

// The order of the tests matters. resultShown_ stays true while a result screen is up, so the two
// screens are tested before it; the other way round the key would do nothing on them.
void GameScene::onBackKey() {
    if (leaving_) return;
    if (controller_ == nullptr) {
        leaveToMap(kStageEnterLeft);
    } else if (victory_ != nullptr) {
        victory_->leave();
    } else if (defeat_ != nullptr) {
        defeat_->leave(DefeatScreen::kStageEnterClose);
    } else if (resultShown_) {
        return;  // the result screen is on its way
    } else if (addStep_ != nullptr) {
        addStep_->close();  // refused while a payment is on its way
    } else if (pause_ != nullptr && pause_->isOpen()) {
        pause_->resume();
    } else {
        controller_->onPauseClicked();
    }
}

void GameScene::update(float) {
    // The scene itself is not under the controller, so pausing the level leaves this polling
    // running; resultShown_ makes sure the ended outcome is acted on once.
    if (leaving_ || controller_ == nullptr || resultShown_) return;
    const larder::MatchThreeChessBoard* board = getBoard();
    if (board != nullptr && board->getOutcome().ended) showResult();
}

// A smaller rank number is a better place: if the old best stood at rank 120 and the new score
// stands at 95, 25 places are gained. A score that does not beat the old best gives 0, as does a
// difference below 1.
int GameScene::rankPlacesGained(int level, bool sp, int previousBest, int score) {
    if (previousBest >= score) return 0;
    const int gained = RankData::getRank(level, sp, previousBest) - RankData::getRank(level, sp, score);
    return gained >= 1 ? gained : 0;
}

void GameScene::showResult() {
    // Set first, so that neither update nor a pause request can step in during the wait for the
    // rank-up notice.
    resultShown_ = true;
    if (pause_ != nullptr && pause_->isVisible()) pause_->closePanel(false, {});
    const larder::LevelOutcome& o = getBoard()->getOutcome();
    const int gained = o.won ? rankPlacesGained(level_, special_, o.previousBest, o.score) : 0;
    if (gained > 0) {
        eng::Value places(gained);
        events::send(events::kShowRankUp, places);
        scheduleOnce([this](float) { showResultScreen(); }, kRankUpSeconds, "rankUpWait");
    } else {
        showResultScreen();
    }
}

void GameScene::showResultScreen() {
    const larder::MatchThreeChessBoard* board = getBoard();
    // This may run two seconds after showResult, so whether the scene is already leaving is tested
    // again.
    if (board == nullptr || leaving_) return;
    const larder::LevelOutcome& o = board->getOutcome();
    auto leave = [this](int mode) { leaveToMap(mode); };
    if (o.won) {
        victory_ = VictoryScreen::create(o, board->getStarBoxCount(), leave);
        if (victory_ != nullptr) addChild(victory_, kZResult);
    } else {
        defeat_ = DefeatScreen::create(o.reason, leave);
        if (defeat_ != nullptr) addChild(defeat_, kZResult);
    }
    // Without its layout a result cannot be shown: the map comes back.
    if (victory_ == nullptr && defeat_ == nullptr) leaveToMap(o.stageEnterMode);
}

// Only the first call counts, whichever screen or key it comes from. The loss statistic is sent
// just for a level that has ended without a win, not when the player quits from the pause panel in
// mid-level. The entry mode is stored before the scene change is asked for, so that it is in place
// when the map is entered.
void GameScene::leaveToMap(int stageEnterMode) {
    if (leaving_) return;
    leaving_ = true;
    if (const larder::MatchThreeChessBoard* board = getBoard();
        board != nullptr && board->getOutcome().ended && !board->getOutcome().won)
        larder::Statistics::getInstance()->postGameLoseStat("exit_game");
    GameData::getInstance()->stageEnterMode = stageEnterMode;
    SceneManager::getInstance()->goStageScene(false);
}

}  // namespace larder
