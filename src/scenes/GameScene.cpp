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
#include "profile/Statistics.h"
#include "scenes/GameStandInButton.h"
#include "scenes/TemporaryGamePausePanel.h"
#include "scenes/TemporaryGameResultCaption.h"

namespace larder {

namespace {
int& boardSeed() {
    static int seed = 0;
    return seed;
}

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

GameScene::~GameScene() {
    if (eng::Director* d = eng::Director::peekInstance(); d && pauseListener_)
        d->getEventDispatcher()->removeEventListener(pauseListener_);
}

bool GameScene::init() {
    if (!Layer::init()) return false;
    setName("GameScene");
    const GameData* play = GameData::getInstance();
    level_ = play->currentLevelId;
    special_ = play->spMode;
    controller_ = createController();
    if (controller_ == nullptr) {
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
    }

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
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return back_->containsWorldPoint(t->getLocation()); };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
        if (back_->containsWorldPoint(t->getLocation())) leaveToMap(kStageEnterLeft);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, back_);
}

void GameScene::setLevelPaused(bool paused) {
    if (controller_) pauseTree(controller_, paused);
}

void GameScene::showPause() {
    if (pause_ != nullptr || result_ != nullptr || leaving_ || controller_ == nullptr) return;
    pause_ = TemporaryGamePausePanel::create([this] { resumeFromPause(); },
                                             [this] {
                                                 larder::Statistics::getInstance()->postGameLoseStat("exit_game");
                                                 leaveToMap(kStageEnterLeft);
                                             });
    addChild(pause_, kZPause);
    setLevelPaused(true);
}

void GameScene::resumeFromPause() {
    if (pause_ == nullptr) return;
    GameAudioPlayer::getInstance()->playSFX(sound::kButton);
    // Removed after the touch that closed it has been handled.
    eng::Node* panel = pause_;
    pause_ = nullptr;
    panel->setVisible(false);
    scheduleOnce([panel](float) { panel->removeFromParent(); }, 0.01f, "removePause");
    setLevelPaused(false);
}

void GameScene::onBackKey() {
    if (leaving_) return;
    if (controller_ == nullptr) {
        leaveToMap(kStageEnterLeft);
    } else if (result_ != nullptr) {
        leaveToMap(getBoard()->getOutcome().stageEnterMode);
    } else if (pause_ != nullptr) {
        resumeFromPause();
    } else {
        controller_->onPauseClicked();
    }
}

void GameScene::update(float dt) {
    if (leaving_ || controller_ == nullptr) return;
    if (result_ != nullptr) {
        resultShownFor_ += dt;
        if (resultShownFor_ >= kResultSeconds) leaveToMap(getBoard()->getOutcome().stageEnterMode);
        return;
    }
    const larder::MatchThreeChessBoard* board = getBoard();
    if (board != nullptr && board->getOutcome().ended) showResult();
}

void GameScene::showResult() {
    const larder::MatchThreeChessBoard* board = getBoard();
    const larder::LevelOutcome& outcome = board->getOutcome();
    result_ = TemporaryGameResultCaption::create(outcome, board->getStarBoxCount(), [this] {
        if (const larder::MatchThreeChessBoard* b = getBoard()) leaveToMap(b->getOutcome().stageEnterMode);
    });
    addChild(result_, kZResult);
    resultShownFor_ = 0;
}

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
