/*
 * Darkens the finished level with a half-transparent black layer, shows a title and a detail line
 * over it, and passes taps to a callback. init turns the outcome into title_ and detail_ first and
 * builds the labels from them, so the getters return the text even when a label cannot be created.
 * The outcome itself is not kept. A touch listener tied to this layer runs the callback given to
 * create.
 */
#include "scenes/TemporaryGameResultCaption.h"

#include <fmt/format.h>

#include "board/BoardTurnState.h"
#include "data/GameText.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Label.h"

namespace larder {

TemporaryGameResultCaption* TemporaryGameResultCaption::create(const larder::LevelOutcome& outcome, int maxStars,
                                                               std::function<void()> onTap) {
    return eng::createAndInit<TemporaryGameResultCaption>(outcome, maxStars, std::move(onTap));
}

std::string TemporaryGameResultCaption::reasonText(int reason) {
    switch (reason) {
        case 0: return getGameText(kOutOfStepsText);
        case 1: return getGameText(kNoMoveText);
        default: return {};
    }
}

bool TemporaryGameResultCaption::init(const larder::LevelOutcome& outcome, int maxStars,
                                      std::function<void()> onTap) {
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(eng::Color4B(0, 0, 0, 150), size.width, size.height)) return false;
    setName("TemporaryGameResultCaption");
    onTap_ = std::move(onTap);
    if (outcome.won) {
        title_ = "Level complete!";
        // The rewards go on a line of their own: a six-digit score and its
        // coins are wider than the screen at this size.
        detail_ = fmt::format("{} of {} stars, score {}", outcome.stars, maxStars, outcome.score);
        std::string rewards;
        if (outcome.coins > 0) rewards = fmt::format("{} coins", outcome.coins);
        // With 120 coins and the ticket reward the line reads "120 coins, 5 tickets"; with the
        // reward alone it is "5 tickets", without a leading comma. With neither, detail_ stays a
        // single line.
        if (outcome.ticketReward) rewards += rewards.empty() ? "5 tickets" : ", 5 tickets";
        if (!rewards.empty()) detail_ += "\n" + rewards;
    } else {
        title_ = "Level failed";
        detail_ = reasonText(outcome.reason);
    }
    if (eng::Label* title = eng::Label::createWithSystemFont(title_, "", 64)) {
        title->setPosition(size.width / 2, size.height / 2 + 60);
        addChild(title);
    }
    if (eng::Label* detail = eng::Label::createWithSystemFont(detail_, "", 36)) {
        detail->setPosition(size.width / 2, size.height / 2 - 30);
        detail->setMaxLineWidth(size.width - 80);
        detail->setAlignment(eng::TextHAlignment::CENTER);
        addChild(detail);
    }
    auto* touch = eng::EventListenerTouchOneByOne::create();
    // Swallowing keeps a tap on the caption from also reaching touch listeners behind it.
    touch->setSwallowTouches(true);
    // Returning true claims the touch; otherwise onTouchEnded would not be called for it.
    touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touch->onTouchEnded = [this](eng::Touch*, eng::Event*) {
        // The callback is copied before the call because it may lead to this caption, and onTap_
        // with it, being destroyed while it still runs. An empty callback is skipped.
        if (auto f = onTap_) f();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

}  // namespace larder
