/*
 * Runs the rewards panels without a window: SetUp builds a director, a running scene and a new
 * profile, and tests then drive them with events, taps and fixed time steps. Listeners copy the
 * watched events into the sent and rewards lists, which tests count or clear. Panel code reads its
 * time through a source that returns the fixture's now. A derived fixture must call this SetUp
 * first, because it adds its panels to the scene made here. TearDown undoes the global state,
 * since the director, the clock and the mounted package outlive a single test.
 */
#pragma once
// The daily rewards and the store on the headless director: the built
// package mounted, a fresh profile saved into a scratch folder, a clock the
// test owns, and a record of the custom events the panels send.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "../content/PackageMount.h"
#include "../support/TempDir.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

namespace larder::test {

// 2026-03-10 11:00 UTC, a fixed "now" the tests move by hand.
inline constexpr std::time_t kNow = 1773140400;
inline constexpr float kDt = 1.0f / 60;

class RewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        ASSERT_TRUE(mountBuiltPackage());
        eng::FileUtils::getInstance()->setWritablePath(dir.str());
        now = kNow;
        // Reads now at each call, so a test moves the clock by assigning to it. The lambda holds
        // this fixture, which is why TearDown puts an empty source in its place.
        larder::setCurrentTimeSource([this] { return now; });
        *UserData::getInstance() = UserData();
        GameData* play = GameData::getInstance();
        play->spMode = false;
        play->currentLevelId = 1;
        play->setFirstLoginFlag(false);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        step();
        // Listening begins after the first step, so events sent while the scene starts are not
        // recorded.
        for (const char* name : kWatched) {
            const std::string n = name;
            listeners.push_back(dispatcher()->addCustomEventListener(n, [this, n](eng::EventCustom* e) {
                sent.push_back(n);
                if (n == events::kShowReward) rewards.push_back(events::payloadRecord<events::RewardList>(e));
            }));
        }
    }
    void TearDown() override {
        // Comes before the director's reset, because the dispatcher is reached through the
        // director.
        for (auto* l : listeners) dispatcher()->removeEventListener(l);
        larder::setCurrentTimeSource({});
        eng::Director::reset();
        unmountBuiltPackage();
    }

    eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }
    void step() { eng::Director::getInstance()->step(kDt); }
    void steps(float seconds) {
        // Rounds to the nearest whole frame: 0.4 s is 24 steps. Plain truncation could lose one to
        // float error.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) step();
    }
    // Counts since the last sent.clear(). A name that is not in kWatched gives 0 whatever was
    // sent.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& s : sent) n += s == name;
        return n;
    }
    // What the saved profile holds (the file, read back).
    UserData saved() {
        UserData copy;
        EXPECT_EQ(SaveManager::getInstance()->load(copy), SaveManager::LoadResult::Loaded);
        return copy;
    }
    static eng::Vec2 centreOf(const eng::Node* node) {
        return node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    }
    // A finger down and up on the widget's centre, as a player taps.
    void tap(const eng::Node* w) {
        ASSERT_NE(w, nullptr);
        const eng::Vec2 at = centreOf(w);
        dispatcher()->dispatchTouch(eng::EventTouch::Code::Began, 1, at);
        dispatcher()->dispatchTouch(eng::EventTouch::Code::Ended, 1, at);
    }

    static constexpr const char* kWatched[] = {
        events::kShowReward,       events::kNextPanel,           events::kUpdateRedPoint,
        events::kShowInfinitiTicketTip, events::kCloseInfinitiTicketTip, events::kShowNoDiamond,
        events::kShowWaitMessage,  events::kCloseWaitMessage,    events::kUpdateDiamond,
        events::kUpdateItems,      events::kUpdateGiftBagPanel,  events::kEnableGlobalTouch,
        events::kScrollToLevel,    events::kMoreLevel,           events::kGiftBag,
        events::kShowStore,        events::kShowBuy};

    TempDir dir{"rewards"};
    std::time_t now = kNow;
    eng::Scene* scene = nullptr;
    std::vector<eng::EventListenerCustom*> listeners;
    std::vector<std::string> sent;
    std::vector<events::RewardList> rewards;
};

}  // namespace larder::test
