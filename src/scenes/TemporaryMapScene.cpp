#include "scenes/TemporaryMapScene.h"

#include <string>

#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Label.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "scenes/Copyright.h"

TemporaryMapScene* TemporaryMapScene::create(bool specialStage) {
    return eng::createAndInit<TemporaryMapScene>(specialStage);
}

eng::Vec2 TemporaryMapScene::levelButtonCentre(int level) {
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    const int column = (level - 1) % 3;
    const int row = (level - 1) / 3;
    return {size.width / 2 + static_cast<float>(column - 1) * (kButtonSize + 40),
            size.height / 2 + 120 - static_cast<float>(row) * (kButtonSize + 40)};
}

int TemporaryMapScene::levelAt(const eng::Vec2& point) {
    for (int level = 1; level <= kLevelButtons; ++level) {
        const eng::Vec2 c = levelButtonCentre(level);
        if (point.x >= c.x - kButtonSize / 2 && point.x <= c.x + kButtonSize / 2 && point.y >= c.y - kButtonSize / 2 &&
            point.y <= c.y + kButtonSize / 2)
            return level;
    }
    return 0;
}

bool TemporaryMapScene::init(bool specialStage) {
    if (!Layer::init()) return false;
    special_ = specialStage;
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(specialStage ? eng::Color4B(70, 40, 90, 255) : eng::Color4B(60, 120, 70, 255)));
    const std::string title = specialStage ? "Special levels (temporary map)" : "Levels (temporary map)";
    if (eng::Label* label = eng::Label::createWithSystemFont(title, "", 40)) {
        label->setPosition(size.width / 2, size.height - 200);
        addChild(label, 1);
    }
    for (int level = 1; level <= kLevelButtons; ++level) {
        const eng::Vec2 c = levelButtonCentre(level);
        auto* button = eng::LayerColor::create(eng::Color4B(245, 200, 90, 255), kButtonSize, kButtonSize);
        button->setPosition(c.x - kButtonSize / 2, c.y - kButtonSize / 2);
        addChild(button, 1, level);
        if (eng::Label* number = eng::Label::createWithSystemFont(std::to_string(level), "", 64)) {
            number->setPosition(kButtonSize / 2, kButtonSize / 2);
            number->setTextColor(eng::Color4B(90, 50, 20, 255));
            button->addChild(number);
        }
    }
    if (Copyright* notice = Copyright::create()) addChild(notice, 10);
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](eng::Touch* t, eng::Event*) { return levelAt(t->getLocation()) != 0; };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
        if (int level = levelAt(t->getLocation())) chooseLevel(level);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

void TemporaryMapScene::onEnter() {
    Layer::onEnter();
    if (special_)
        GameAudioPlayer::getInstance()->playStageSpBGM();
    else
        GameAudioPlayer::getInstance()->playStageNormalBGM();
    // The real map's first-login gift clears the first-run flag, so the comic
    // shows once; the stand-in does the same.
    larder::UserData* profile = larder::UserData::getInstance();
    if (profile->isFirstLogin()) {
        profile->setFirstLogin();
        larder::SaveManager::getInstance()->save();
    }
}

void TemporaryMapScene::chooseLevel(int level) {
    if (chosen_) return;
    chosen_ = true;
    GameAudioPlayer::getInstance()->playSFX(31);
    GameData* play = GameData::getInstance();
    play->currentLevelId = level;
    play->spMode = special_;
    SceneManager::getInstance()->goScene(Loading, false);
}
