// The map's rules that need no scene: where the flag stands, which chapter
// locks count, scroll positions and percentages, and the daily choices.
#include <gtest/gtest.h>

#include "map/StageBase.h"

namespace larder::test {
namespace {

// A lock is active from 1 to 112. Zero and negative numbers mean that there is no lock, and so do
// 113 and above.
TEST(MapRulesTest, ALockCountsOnlyInsideTheStage) {
    const std::pair<int, bool> cases[] = {{0, false}, {-3, false}, {1, true}, {16, true},
                                          {112, true}, {113, false}, {114, false}};
    for (auto [lock, active] : cases) EXPECT_EQ(StageBase::isLockActive(lock), active) << lock;
}

// The flag stands on the newest level unless an active lock is in the way, then on the level
// before it: newest 16 with lock 16 gives 15. Mode 6 gives the current level instead, 4 while the
// newest is already 5.
TEST(MapRulesTest, TheFlagNeverStandsBehindAClosedLock) {
    struct Case {
        const char* name;
        int mode, current, newest, lock;
        bool special;
        int want;
    };
    const Case cases[] = {
        {"a new player", 2, 1, 1, 16, false, 1},
        {"the newest level is the lock level", 2, 15, 16, 16, false, 15},
        {"after a first win: the level just won", 6, 4, 5, 16, false, 4},
        {"every chapter open (no lock row)", 2, 50, 113, 0, false, 113},
        {"a lock past the last level counts as none", 2, 50, 113, 114, false, 113},
        {"the special stage has no locks", 2, 3, 3, 16, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StageBase::chooseFlagLevel(c.mode, c.current, c.newest, c.lock, c.special), c.want) << c.name;
}

// The container's y is half the view (or a quarter) minus the level's y, clamped between view
// minus container and 0. For y 5000 that is 640 - 5000 = -4360 and 320 - 5000 = -4680, with -9720
// as the lower end. The percentage counts from the top: 100 * (1 - 4360 / 9720) = 55.144.
TEST(MapRulesTest, ScrollPositionsStayInsideTheMapAndAMapThatFitsDoesNotScroll) {
    struct Case {
        float y, view, container;
        float middle, quarter, percent;
    };
    const Case cases[] = {
        {200, 1280, 11000, 0, 0, 100},            // the first levels: the map's bottom
        {5000, 1280, 11000, -4360, -4680, 55.144f},  // the middle of the map
        {10900, 1280, 11000, -9720, -9720, 0},     // the top: clamped
        {600, 1280, 1280, 0, 0, 0},                // fits: nothing to scroll, no division by zero
        {600, 1280, 900, 0, 0, 0},                 // smaller than the view
    };
    for (const Case& c : cases) {
        const float middle = StageBase::middleContainerY(c.y, c.view, c.container);
        EXPECT_FLOAT_EQ(middle, c.middle) << c.y;
        EXPECT_FLOAT_EQ(StageBase::quarterContainerY(c.y, c.view, c.container), c.quarter) << c.y;
        EXPECT_NEAR(StageBase::scrollPercentFor(middle, c.view, c.container), c.percent, 0.01f) << c.y;
    }
}

// Bag 2 needs three purchases dated today. Two give bag 1, and so do nine from day 4 when today is
// day 5.
TEST(MapRulesTest, TheFailureGiftBagCountsOnlyTodaysPurchases) {
    struct Case {
        int payDay, count, today, want;
    };
    const Case cases[] = {{5, 3, 5, 2}, {5, 2, 5, 1}, {4, 9, 5, 1}, {5, 0, 5, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(StageBase::chooseFailureGiftBag(c.payDay, c.count, c.today), c.want) << c.payDay << " " << c.count;
}

// The result is the remainder by 31, with 0 raised to 1. Days 31 and 32 therefore both give 1, and
// day 33 gives 2.
TEST(MapRulesTest, TheCheckinDayRunsInMonthsOf31) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {30, 30}, {31, 1}, {32, 1}, {62, 1}, {33, 2}};
    for (auto [day, want] : cases) EXPECT_EQ(StageBase::checkinDayFor(day), want) << day;
}

TEST(MapRulesTest, TheScrollRequestCarriesLevelStageAndOpen) {
    int level = 0;
    bool special = false, open = false;
    StageBase::getScrollToLevelData(StageBase::createScrollToLevelData(12, true, true), level, special, open);
    EXPECT_EQ(level, 12);
    EXPECT_TRUE(special);
    EXPECT_TRUE(open);
    // The level still holds 12 from the call above, so the 0 below shows that a value of the wrong
    // type resets it.
    StageBase::getScrollToLevelData(eng::Value(3), level, special, open);
    EXPECT_EQ(level, 0) << "not a map: nothing to scroll to";
}

}  // namespace
}  // namespace larder::test
