/*
 * Sets up the special stage on the shared stage base and runs its one-time introduction.
 * onEnterStage hides the icons, blocks touches and drives the show with named one-shot timers; the
 * last timer restores everything and asks for the start panel. introBlocker_ is both the handle of
 * the touch listener and the sign that the introduction is running, so it goes back to null
 * wherever the listener is removed.
 */
#include "map/StageSceneSP.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/ScrollView.h"
#include "map/StageDecorations.h"
#include "panels/CustomEvents.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"

namespace larder {

StageSceneSP* StageSceneSP::create() { return eng::createAndInit<StageSceneSP>(); }

bool StageSceneSP::init() {
    if (!StageBase::init(Special)) return false;
    larder::Statistics::getInstance()->onEvent("stageSP");
    return true;
}

std::vector<std::string> StageSceneSP::getStageBackgroundMaps() {
    return {"stage_sp_1.png", "stage_sp_2.png", "stage_sp_3.png"};
}

void StageSceneSP::createStageAttachment() {
    createStageDecorations(this, kDecorationTable, "changjing_tzh");
}

void StageSceneSP::onEnterStage() {
    larder::UserData* profile = larder::UserData::getInstance();
    if (!profile->isFirstLoginSPStage()) return;
    // Marked and saved before the show begins, so leaving halfway does not bring the introduction
    // back on the next visit.
    profile->setFirstLoginSPStage();
    larder::SaveManager::getInstance()->save();
    // The first visit: no input while the map shows itself from the top
    // down; then the first level's start panel opens.
    auto* blocker = eng::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // Returning true claims the touch, and with swallowing on it goes no further.
    blocker->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(blocker, -1000);
    introBlocker_ = blocker;
    if (home_ != nullptr) home_->setVisible(false);
    uiIconSetVisible(false);
    getScrollView()->jumpToTop();
    // The crab of the introduction waves three times, then idles.
    if (auto* crab = dynamic_cast<eng::SkeletonAnimation*>(getScrollView()->getInnerContainer()->getChildByName("xie")))
        scheduleOnce(
            [crab](float) {
                crab->setAnimation(0, "xie2", false);
                crab->addAnimation(0, "xie2", false);
                crab->addAnimation(0, "xie2", false);
                crab->addAnimation(0, "xie", true);
            },
            1.5f, "introCrab");
    // The scroll starts at 4.7 s and takes 0.8 s, so it ends at 5.5 s, just before introEnd at 5.7
    // s. Change these times together.
    scheduleOnce([this](float) { getScrollView()->scrollToBottom(0.8f, true); }, 4.7f, "introScroll");
    scheduleOnce(
        [this](float) {
            if (home_ != nullptr) home_->setVisible(true);
            uiIconSetVisible(true);
            eng::Director::getInstance()->getEventDispatcher()->removeEventListener(introBlocker_);
            introBlocker_ = nullptr;
            events::send(events::kShowStart);
        },
        kIntroSeconds, "introEnd");
}

void StageSceneSP::onExit() {
    // Leaving before introEnd has run finds the blocker still registered; it was added by priority
    // and not for a node, so it is removed by hand.
    if (introBlocker_ != nullptr) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(introBlocker_);
    introBlocker_ = nullptr;
    StageBase::onExit();
}

}  // namespace larder
