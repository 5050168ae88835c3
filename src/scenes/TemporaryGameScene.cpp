/*
 * Shows which level was entered, tries to load its board, and returns to the level map on the
 * first tap. init reads the level and the special flag from GameData once and keeps them, so both
 * must be set before create is called. onEnter then picks the music by the kept flag.
 */
#include "scenes/TemporaryGameScene.h"

#include <string>

#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "board/MatchThreeChessBoard.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Label.h"

TemporaryGameScene* TemporaryGameScene::create() { return eng::createAndInit<TemporaryGameScene>(); }

bool TemporaryGameScene::init() {
    if (!Layer::init()) return false;
    GameData* play = GameData::getInstance();
    level_ = play->currentLevelId;
    special_ = play->spMode;
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(eng::Color4B(40, 60, 110, 255)));
    const std::string text = std::string(special_ ? "Special level " : "Level ") + std::to_string(level_);
    if (eng::Label* label = eng::Label::createWithSystemFont(text, "", 64)) {
        label->setPosition(size.width / 2, size.height / 2 + 60);
        addChild(label, 1);
    }
    if (eng::Label* hint = eng::Label::createWithSystemFont("(temporary game screen: tap to go back)", "", 28)) {
        hint->setPosition(size.width / 2, size.height / 2 - 40);
        addChild(hint, 1);
    }
    // The level's board, when its record and map load; otherwise the reason.
    board_ = larder::MatchThreeChessBoard::create(nullptr, nullptr, nullptr);
    // A board that fails to load does not fail init: the scene still opens, shows the error text
    // in place of the board, and getBoard returns null.
    if (board_ != nullptr) {
        addChild(board_, 1);
    } else if (eng::Label* why = eng::Label::createWithSystemFont(
                   "board not loaded: " + larder::MatchThreeChessBoard::getLastError(), "", 24)) {
        why->setPosition(size.width / 2, size.height / 2 - 120);
        addChild(why, 1);
    }
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touch->onTouchEnded = [this](eng::Touch*, eng::Event*) {
        // Only the first tap asks for the map; later ones, while the scene is still up, must not
        // ask for the change again.
        if (leaving_) return;
        leaving_ = true;
        SceneManager::getInstance()->goStageScene(false);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

void TemporaryGameScene::onEnter() {
    Layer::onEnter();
    // The stop has to come before the music starts, or it would silence the new track too.
    GameAudioPlayer::getInstance()->stopAll();
    if (special_)
        GameAudioPlayer::getInstance()->playFightSpBGM();
    else
        GameAudioPlayer::getInstance()->playFightNormalBGM();
}
