/*
 * Covers the level with a translucent layer, a title and two buttons, and routes touches to the
 * callbacks given at creation. The buttons don't listen for themselves: one listener on the panel
 * tests the point where a touch ends against each of them. A callback has to close the panel if it
 * should go, as nothing here removes it.
 */
#include "scenes/TemporaryGamePausePanel.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Label.h"
#include "scenes/GameStandInButton.h"

namespace larder {

TemporaryGamePausePanel* TemporaryGamePausePanel::create(std::function<void()> onResume,
                                                         std::function<void()> onLeave) {
    return eng::createAndInit<TemporaryGamePausePanel>(std::move(onResume), std::move(onLeave));
}

bool TemporaryGamePausePanel::init(std::function<void()> onResume, std::function<void()> onLeave) {
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(eng::Color4B(0, 0, 0, 170), size.width, size.height)) return false;
    setName("TemporaryGamePausePanel");
    onResume_ = std::move(onResume);
    onLeave_ = std::move(onLeave);
    if (eng::Label* title = eng::Label::createWithSystemFont("Paused", "", 64)) {
        title->setPosition(size.width / 2, size.height / 2 + 220);
        addChild(title);
    }
    resume_ = GameStandInButton::create("resume", "Go on", {size.width / 2, size.height / 2 + 40});
    addChild(resume_);
    // The centres lie 160 apart and a button is 110 high, which leaves a gap of 50.
    leave_ = GameStandInButton::create("leave", "Back to the map", {size.width / 2, size.height / 2 - 120});
    addChild(leave_);
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // Returning true claims the touch; without it neither the swallowing nor onTouchEnded would
    // take effect.
    touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
        // The callbacks may remove this panel; copies keep them alive.
        if (resume_->containsWorldPoint(t->getLocation())) {
            // An empty callback tests false, so the tap is then ignored.
            if (auto f = onResume_) f();
        } else if (leave_->containsWorldPoint(t->getLocation())) {
            if (auto f = onLeave_) f();
        }
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

}  // namespace larder
