// Missions, the day's gift bags and the check-in and star-milestone rules,
// with the shipped tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "../content/PackageMount.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "panels/CustomEvents.h"
#include "panels/DailyRules.h"
#include "panels/GiftBags.h"
#include "panels/Items.h"
#include "panels/Missions.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

namespace larder::test {
namespace {

constexpr std::time_t kNow = 1773140400;

// Runs with the shipped tables mounted, a fixed clock and an empty profile. The profile is a
// singleton, so SetUp overwrites it in place; otherwise one test's missions and check-ins would
// carry over into the next.
class DailyRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        ASSERT_TRUE(mountBuiltPackage());
        setCurrentTimeSource([] { return kNow; });
        *UserData::getInstance() = UserData();
        redDots = 0;
        // The callback captures this fixture, so TearDown has to remove the listener before the
        // fixture is destroyed.
        listener = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            events::kUpdateRedPoint, [this](eng::EventCustom*) { ++redDots; });
    }
    void TearDown() override {
        // Removed before the Director is reset, while the dispatcher it was registered with is
        // still in place.
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        setCurrentTimeSource({});
        unmountBuiltPackage();
        eng::Director::reset();
    }
    // Reads 0 for a mission past the end of the list, so a profile whose list has not been filled
    // yet counts as no progress. A negative index turns into a huge unsigned value and also reads
    // 0.
    static int progress(int index) {
        const auto& list = UserData::getInstance()->missionCompleteList_;
        return static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : 0;
    }
    int redDots = 0;
    eng::EventListenerCustom* listener = nullptr;
};

TEST_F(DailyRulesTest, BoostersAdvanceTheirOwnMissionAndTheAnyBoosterOne) {
    struct Case {
        std::vector<int> used;
        std::vector<std::pair<int, int>> want;  // (mission, progress)
    };
    // Mission 1 counts the use of a booster whatever its kind. Items 9 and 7 therefore give
    // missions 7 and 6 one step each and mission 1 two steps, while mission 5, which belongs to
    // item 8, stays at 0.
    const Case cases[] = {
        {{9, 7}, {{7, 1}, {6, 1}, {1, 2}, {5, 0}}},
        {{8}, {{5, 1}, {1, 1}, {6, 0}, {7, 0}}},
        {{1, 4, 5, 6, 10, 0}, {{1, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},  // not boosters
    };
    for (const Case& c : cases) {
        *UserData::getInstance() = UserData();
        for (int item : c.used) missions::missionUseItem(item);
        for (auto [mission, want] : c.want) EXPECT_EQ(progress(mission), want) << "mission " << mission;
    }
}

TEST_F(DailyRulesTest, TheLastMissionFollowsTheOthersAndAnUnclaimedRewardLightsTheDot) {
    for (int i = 0; i < missions::kMissionCount; ++i) EXPECT_GT(missions::getMissionTarget(i), 0) << i;
    // An index past the end gives target 0, and the next check shows that progress 0 against
    // target 0 must still not count as complete.
    EXPECT_EQ(missions::getMissionTarget(missions::kMissionCount), 0) << "no such mission";
    EXPECT_FALSE(missions::isMissionCompelete(missions::kMissionCount));
    // Every mission but the last one short of its target: nothing complete.
    for (int i = 0; i < missions::kAllDone; ++i)
        for (int n = 1; n < missions::getMissionTarget(i); ++n) missions::missionAdvance(i);
    // The inner loop above starts at 1, so a mission with target 3 got two steps and one with
    // target 1 got none. Each is now exactly one step short.
    EXPECT_EQ(progress(missions::kAllDone), 0);
    EXPECT_FALSE(missions::haveMissionRewardNotGet());
    EXPECT_EQ(redDots, 0);
    // Completing them one by one: the first completion lights the dot; the
    // last mission only completes with the eighth.
    for (int i = 0; i < missions::kAllDone; ++i) {
        EXPECT_EQ(progress(missions::kAllDone), 0) << "before mission " << i;
        missions::missionAdvance(i);
        EXPECT_TRUE(missions::isMissionCompelete(i)) << i;
        // One event per completed mission. On the last pass the all-done mission completes as
        // well, yet the count rises by just one.
        EXPECT_EQ(redDots, i + 1);
    }
    EXPECT_EQ(progress(missions::kAllDone), 1);
    EXPECT_TRUE(missions::isMissionCompelete(missions::kAllDone));
    // Claimed rewards no longer count.
    UserData::getInstance()->missionRewardsGet_.assign(missions::kMissionCount, true);
    EXPECT_FALSE(missions::haveMissionRewardNotGet());
    // Indexes just outside both ends must be ignored; the size check below shows that neither
    // makes the list grow.
    missions::missionAdvance(-1);
    missions::missionAdvance(missions::kMissionCount);
    EXPECT_EQ(UserData::getInstance()->missionCompleteList_.size(), std::size_t{missions::kMissionCount});
}

TEST_F(DailyRulesTest, UsingATicketItemIsAMissionStep) {
    UserData* profile = UserData::getInstance();
    profile->addItem(items::kTicket5, 1);
    EXPECT_TRUE(items::useTicketItem(items::kTicket5));
    EXPECT_EQ(progress(4), 1);
    EXPECT_FALSE(items::useTicketItem(items::kTicket5)) << "none left";
    // Still 1: a use that fails for lack of the item must not count as a mission step.
    EXPECT_EQ(progress(4), 1);
}

TEST_F(DailyRulesTest, TheDayGiftBagIsADailyBagThePaymentChannelCanSell) {
    for (int id = 0; id <= 9; ++id) EXPECT_EQ(giftbags::isGiftBagChaoZhi(id), id >= 4 && id <= 7) << id;
    ::srand48(11);
    // When the check refuses every goods id the answer is 0, which the loop above showed is not a
    // daily bag.
    EXPECT_EQ(giftbags::getRandomGift([](int) { return false; }), 0);
    EXPECT_EQ(giftbags::getRandomGift([](int goods) { return goods == 12; }), 6) << "goods id = bag + 6";
    std::set<int> seen;
    // Goods 10 is bag 4, by bag + 6, so refusing it must leave 5, 6 and 7. The draw is repeated
    // 200 times so that a bag missing from the set points to the rule and not to chance.
    for (int i = 0; i < 200; ++i) seen.insert(giftbags::getRandomGift([](int goods) { return goods != 10; }));
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7}));
    seen.clear();
    for (int i = 0; i < 200; ++i) seen.insert(giftbags::getRandomGift({}));
    EXPECT_EQ(seen, (std::set<int>{4, 5, 6, 7})) << "without a check every daily bag can come";
}

TEST_F(DailyRulesTest, ACheckInIsDueOnlyMoreThanADayAfterTheLastOne) {
    struct Case {
        std::time_t last;
        bool due;
    };
    EXPECT_TRUE(daily::canCheckin()) << "never checked in";
    // The limit is inclusive: exactly 86400 s after the last check-in is due, 86399 s is not. A
    // last check-in 100 s in the future, as after the clock was set back, is not due either.
    const Case cases[] = {{kNow - 86400, true}, {kNow - 86399, false}, {kNow, false}, {kNow + 100, false}};
    for (const Case& c : cases) {
        *UserData::getInstance() = UserData();
        // The check-in takes its time from the clock, so the clock is moved to the wanted moment,
        // the check-in recorded, and the clock put back before asking. The lambda refers to the
        // loop's own case and is replaced before that case ends.
        setCurrentTimeSource([&c] { return c.last; });
        UserData::getInstance()->addCheckinDay();
        setCurrentTimeSource([] { return kNow; });
        EXPECT_EQ(daily::canCheckin(), c.due) << kNow - c.last;
    }
}
}  // namespace
}  // namespace larder::test
