/*
 * Draws a grid of level buttons and starts the level that is tapped, if it is unlocked and can be
 * paid for. levelButtonCentre is the one source of the layout: init draws by it and levelAt tests
 * touches by it, so the two cannot drift apart. A tap goes through levelAt to chooseLevel, which
 * either shows a notice through say or pays, fills in GameData and changes the scene. Stars,
 * colours and the ticket count are read from the profile while init runs.
 */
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
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"
#include "scenes/Copyright.h"

namespace larder {

TemporaryMapScene* TemporaryMapScene::create(bool specialStage) {
    return eng::createAndInit<TemporaryMapScene>(specialStage);
}

// Three columns, with rows going downwards and 200 points from centre to centre (a 160 button and
// a gap of 40). Level 5 has column 1 and row 1, so it lies at half the width and at half the
// height + 120 - 200, which is 80 below the middle.
eng::Vec2 TemporaryMapScene::levelButtonCentre(int level) {
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    const int column = (level - 1) % 3;
    const int row = (level - 1) / 3;
    return {size.width / 2 + static_cast<float>(column - 1) * (kButtonSize + 40),
            size.height / 2 + 120 - static_cast<float>(row) * (kButtonSize + 40)};
}

// The edges count as part of a button. The gaps keep the squares apart, so at most one level can
// match, and a point in a gap gives 0.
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
    larder::UserData* profile = larder::UserData::getInstance();
    for (int level = 1; level <= kLevelButtons; ++level) {
        const eng::Vec2 c = levelButtonCentre(level);
        const bool open = isLevelOpen(level);
        auto* button = eng::LayerColor::create(open ? eng::Color4B(245, 200, 90, 255) : eng::Color4B(150, 150, 150, 255),
                                               kButtonSize, kButtonSize);
        // The square is placed by its lower left corner, hence half a button is taken off the
        // centre.
        button->setPosition(c.x - kButtonSize / 2, c.y - kButtonSize / 2);
        // The level doubles as the child's tag, by which getShownStars finds the button again.
        addChild(button, 1, level);
        if (eng::Label* number = eng::Label::createWithSystemFont(std::to_string(level), "", 64)) {
            number->setPosition(kButtonSize / 2, kButtonSize / 2 + 14);
            number->setTextColor(open ? eng::Color4B(90, 50, 20, 255) : eng::Color4B(90, 90, 90, 255));
            button->addChild(number);
        }
        // The stars earned, as marks along the bottom of the button.
        const int stars = profile->getStar(level, specialStage);
        constexpr float kMark = 30, kGap = 12;
        // Centres the row of marks: (160 - 3 * 30 - 2 * 12) / 2 = 23, so the marks start at 23, 65
        // and 107 and the last ends at 137, again 23 from the edge.
        const float left = (kButtonSize - kStarMarks * kMark - (kStarMarks - 1) * kGap) / 2;
        for (int k = 0; k < kStarMarks; ++k) {
            auto* mark = eng::LayerColor::create(
                k < stars ? eng::Color4B(255, 120, 20, 255) : eng::Color4B(120, 90, 60, 110), kMark, kMark);
            mark->setPosition(left + static_cast<float>(k) * (kMark + kGap), 12);
            // The name records whether the mark is lit, and getShownStars counts by it. Two stars
            // give star_on_1, star_on_2 and star_off_3; a change to the names must be made in both
            // places.
            mark->setName((k < stars ? "star_on_" : "star_off_") + std::to_string(k + 1));
            button->addChild(mark);
        }
    }
    const std::string tickets = profile->isUseInfinitiTicket()
                                    ? std::string("Tickets: unlimited")
                                    : "Tickets: " + std::to_string(profile->getTicket()) + " / " +
                                          std::to_string(profile->getMaxTicket());
    if (eng::Label* label = eng::Label::createWithSystemFont(tickets, "", 32)) {
        label->setPosition(size.width / 2, size.height - 270);
        addChild(label, 1);
    }
    // Made with a blank text and hidden until say() fills it.
    noticeLabel_ = eng::Label::createWithSystemFont(" ", "", 32);
    if (noticeLabel_ != nullptr) {
        noticeLabel_->setPosition(size.width / 2, 200);
        noticeLabel_->setVisible(false);
        addChild(noticeLabel_, 1);
    }
    if (Copyright* notice = Copyright::create()) addChild(notice, 10);
    auto* touch = eng::EventListenerTouchOneByOne::create();
    // Touches outside the buttons are not claimed, so they never reach onTouchEnded here.
    touch->onTouchBegan = [](eng::Touch* t, eng::Event*) { return levelAt(t->getLocation()) != 0; };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
        // The level is looked up again where the finger lifts: sliding onto another button chooses
        // that one, and sliding off the buttons chooses nothing.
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
    // The save is made only when the flag was still set, so later visits to the map do not write
    // the profile here.
    if (profile->isFirstLogin()) {
        profile->setFirstLogin();
        larder::SaveManager::getInstance()->save();
    }
}

// The lower bound matters because levelAt uses 0 for no level. With a newest level of 4, levels 1
// to 4 are open.
bool TemporaryMapScene::isLevelOpen(int level) const {
    return level >= 1 && level <= larder::UserData::getInstance()->getNewestLevelId(special_);
}

int TemporaryMapScene::getShownStars(int level) const {
    const eng::Node* button = getChildByTag(level);
    if (button == nullptr) return 0;
    int lit = 0;
    // Each comparison adds 1 for a lit mark and 0 for a missing name.
    for (int k = 1; k <= kStarMarks; ++k) lit += button->getChildByName("star_on_" + std::to_string(k)) != nullptr;
    return lit;
}

// The text is stored before the label is checked, so getNotice works without a label.
void TemporaryMapScene::say(const std::string& text) {
    notice_ = text;
    if (noticeLabel_ == nullptr) return;
    noticeLabel_->setString(text);
    noticeLabel_->setVisible(true);
}

// The order of the steps matters. Both refusals return before chosen_ is set, so the player can
// tap again after a notice; once a level is paid for, chosen_ blocks a second tap from paying
// twice.
void TemporaryMapScene::chooseLevel(int level) {
    if (chosen_) return;
    if (!isLevelOpen(level)) {
        say("Level " + std::to_string(level) + " is not open yet");
        return;
    }
    larder::UserData* profile = larder::UserData::getInstance();
    GameAudioPlayer::getInstance()->playSFX(sound::kButton);
    // A level costs tickets, unless the unlimited-ticket time runs.
    if (!profile->isUseInfinitiTicket()) {
        if (profile->getTicket() < kTicketsPerLevel) {
            say("Not enough tickets: a level takes " + std::to_string(kTicketsPerLevel));
            return;
        }
        // The argument is the number of tickets left, not the cost: 12 tickets pass 7, and exactly
        // 5 pass 0. The check above keeps it from going below zero.
        larder::TicketRecoverManager::getInstance()->change(profile->getTicket() - kTicketsPerLevel);
    }
    chosen_ = true;
    GameData* play = GameData::getInstance();
    // The play state is written before the scene change because the game scene reads it while it
    // is being created.
    play->currentLevelId = level;
    play->spMode = special_;
    SceneManager::getInstance()->goScene(Loading, false);
}

}  // namespace larder
