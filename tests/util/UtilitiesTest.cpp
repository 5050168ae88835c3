/*
 * Covers the small game helpers: seeded random numbers, calendar days and expiry, unique ids, text
 * formatting, headings, delayed callbacks, moving nodes between parents, and notifications sent to
 * the host. Tests that depend on the time or the host install their own, and the fixture removes
 * both and resets the director, so nothing carries over. Sequences and dates are compared with
 * exact values, which makes changes in the arithmetic visible.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>

#include "hostapi/HostInterface.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "util/GameUtils.h"
#include "util/LocalNotificationManager.h"
#include "util/RandomFactory.h"

using namespace larder;

namespace {

class UtilTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::reset(); }
    void TearDown() override {
        eng::Director::reset();
        setCurrentTimeSource({});
        HostInterface::install(nullptr);
    }
};

struct SeedCase {
    int seed;
    std::int64_t state;
};

TEST_F(UtilTest, SeedsMapIntoTheGeneratorsRange) {
    // The state has to stay within 1 to 2^31 - 2, because a multiplicative generator never gets
    // away from 0. Seeds 0 and 2147483647 are both 0 modulo 2^31 - 1 and become 1. Seeds -1 and
    // INT_MIN are both -1 modulo that number and become 2147483646.
    for (SeedCase c : {SeedCase{0, 1}, SeedCase{2147483647, 1}, SeedCase{1, 1}, SeedCase{42, 42},
                       SeedCase{-1, 2147483646}, SeedCase{INT_MIN, 2147483646}}) {
        RandomFactory* r = RandomFactory::create();
        r->setSeed(c.seed);
        EXPECT_EQ(r->getState(), c.state) << "seed " << c.seed;
    }
    RandomFactory* r = RandomFactory::create();
    // Seed 0 becomes state 1, so the draws below are plain powers of 16807.
    r->setSeed(0);
    EXPECT_EQ(r->random(), 16807);
    EXPECT_EQ(r->random(), 282475249);  // 16807^2, still exact
    EXPECT_EQ(r->random(), 1622650073);  // 16807^3 mod (2^31 - 1): needs 64-bit products
    EXPECT_EQ(r->getDrawCount(), 3u);
}

TEST_F(UtilTest, RangesAreInclusiveInEitherOrderAndIndicesStayInBounds) {
    RandomFactory* r = RandomFactory::create();
    r->setSeed(-12345);  // a negative seed must still give valid indices
    std::map<int, int> seen;
    // Each index is expected about 1000 times, so one that never turns up points to a range error
    // and not to bad luck.
    for (int i = 0; i < 7000; ++i) {
        int v = r->randomIndex(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 7u);
    for (int i = 0; i < 200; ++i) {
        // The bounds are swapped on purpose; the result must still lie between 3 and 5.
        int v = r->random(5, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 5);
        int w = r->random(-2, 2);
        ASSERT_GE(w, -2);
        ASSERT_LE(w, 2);
    }
    const auto before = r->getDrawCount();
    EXPECT_EQ(r->randomIndex(0), 0);
    EXPECT_EQ(r->getDrawCount(), before);  // no draw for an empty range
    r->random(0, 1);
    EXPECT_EQ(r->getDrawCount(), before + 1);
    // This range holds 2^32 values, a span that overflows an int. It must still cost exactly one
    // draw, so that the draw count does not depend on the range.
    int wide = r->random(INT_MIN, INT_MAX);  // wider than one draw
    (void)wide;
    EXPECT_EQ(r->getDrawCount(), before + 2);
}

TEST_F(UtilTest, SameSeedSameSequence) {
    RandomFactory* a = RandomFactory::create();
    RandomFactory* b = RandomFactory::create();
    a->setSeed(777);
    b->setSeed(777);
    // The two generators are drawn from in turn, so state shared between them would break the
    // match at once.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a->random(1, 6), b->random(1, 6));
}

std::time_t localTime(int y, int mon, int d, int h, int min) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = min;
    // Lets mktime work out whether summer time applies on that date; a fixed 0 would shift summer
    // dates by an hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST_F(UtilTest, CalendarDaysLandOnLocalMidnight) {
    // Summer and winter dates, in a zone with daylight saving.
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library read the changed TZ before the local times in the table are built.
    tzset();
    struct Case {
        std::time_t from;
        int days;
        std::time_t midnight;
    };
    // The third case lands on the day Berlin's clocks go forward. Zero days gives the start of the
    // same day, and -10 goes back across the month's end, from 10 July to 30 June.
    for (Case c : {Case{localTime(2026, 1, 31, 15, 30), 1, localTime(2026, 2, 1, 0, 0)},
                   Case{localTime(2026, 12, 31, 23, 59), 1, localTime(2027, 1, 1, 0, 0)},
                   Case{localTime(2026, 3, 28, 12, 0), 1, localTime(2026, 3, 29, 0, 0)},
                   Case{localTime(2026, 7, 10, 8, 0), 3, localTime(2026, 7, 13, 0, 0)},
                   Case{localTime(2026, 7, 10, 8, 0), 0, localTime(2026, 7, 10, 0, 0)},
                   Case{localTime(2026, 7, 10, 8, 0), -10, localTime(2026, 6, 30, 0, 0)}}) {
        std::time_t got = addDays(c.from, c.days);
        EXPECT_EQ(got, c.midnight);
        std::tm parts{};
        localtime_r(&got, &parts);
        EXPECT_EQ(parts.tm_hour, 0);  // also in summer time
    }
    EXPECT_EQ(nextDay(localTime(2026, 2, 28, 1, 0)), localTime(2026, 3, 1, 0, 0));
    // The checks above are EXPECTs, which do not leave the test when they fail, so this is reached
    // and later tests do not run in Berlin time.
    unsetenv("TZ");
    tzset();
}

TEST_F(UtilTest, ExpiryIncludesTheDeadlineItself) {
    EXPECT_TRUE(isExpire(100, 100));
    EXPECT_TRUE(isExpire(101, 100));
    EXPECT_FALSE(isExpire(99, 100));
    // The one-argument form compares with the installed clock, which stands at 5000 here.
    setCurrentTimeSource([] { return std::time_t{5000}; });
    EXPECT_TRUE(isExpire(5000));
    EXPECT_FALSE(isExpire(5001));
}

TEST_F(UtilTest, UniqueIdsHaveRandomDigitsTimeAndNumber) {
    setCurrentTimeSource([] { return std::time_t{0x6789abcd}; });
    srand48(1);
    std::string id = generateUniqueID(0);
    ASSERT_EQ(id.size(), 16u);
    // 5 random digits, 8 for the time and 3 for the number make up the 16.
    EXPECT_EQ(id.substr(5), "6789abcd000");
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The number is padded to three digits but not cut to them: 0x1abc needs four, so this id is
    // 17 long.
    EXPECT_EQ(generateUniqueID(0x1abc).substr(13), "1abc");
    srand48(1);
    EXPECT_EQ(generateUniqueID(0), id);  // the random part follows the C generator's seed
}

TEST_F(UtilTest, FormattedTextIsCappedAndNullSafe) {
    EXPECT_EQ(getFormatText("%d/%s", 3, "x"), "3/x");
    EXPECT_EQ(getFormatText(nullptr), "");
    std::string big(2000, 'a');
    // Longer output is cut to 511 characters, not rejected.
    EXPECT_EQ(getFormatText("%s", big.c_str()).size(), 511u);
}

struct AngleCase {
    eng::Vec2 from, to;
    float degrees;
};

TEST_F(UtilTest, AnglesAreClockwiseHeadingsFromUp) {
    for (AngleCase c : {AngleCase{{0, 0}, {0, 5}, 0}, AngleCase{{0, 0}, {5, 0}, 90}, AngleCase{{0, 0}, {-5, 0}, -90},
                        AngleCase{{1, 1}, {2, 2}, 45}, AngleCase{{0, 0}, {0, -3}, 180}, AngleCase{{3, 3}, {3, 3}, 0}}) {
        float got = getTwoPointDegrees(c.from, c.to);
        // Two equal points have no direction; the heading must come out as 0 and not as NaN.
        EXPECT_FALSE(std::isnan(got));
        // Straight down may come back as 180 or -180, the same heading, so that case is compared
        // by size only. The others are checked with their sign as well.
        EXPECT_NEAR(std::fabs(got), std::fabs(c.degrees), 1e-3) << c.to.x << "," << c.to.y;
        if (c.degrees != 180) {
            EXPECT_NEAR(got, c.degrees, 1e-3);
        }
    }
}

TEST_F(UtilTest, TimeOutsRunOnceAndGoWithTheNodesActions) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    eng::Node* n = eng::Node::create();
    scene->addChild(n);
    int calls = 0;
    setTimeOut(n, 0.5f, [&] { ++calls; });
    setTimeOut(n, 0.5f, [&] { calls += 10; });
    eng::Director::getInstance()->step(0.25f);
    n->stopAllActions();  // cancels the pending ones
    setTimeOut(n, 0.5f, [&] { ++calls; });
    // Runs 1 s, twice the delay. A callback that repeated, or one of the cancelled ones (adding 1
    // and 10), would push the count above 1.
    for (int i = 0; i < 4; ++i) eng::Director::getInstance()->step(0.25f);
    EXPECT_EQ(calls, 1);
}

TEST_F(UtilTest, ChangingParentKeepsTheNodeAliveButCleansItUp) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    scene->addChild(a);
    scene->addChild(b);
    eng::Node* n = eng::Node::create();
    a->addChild(n);
    int calls = 0;
    setTimeOut(n, 0.1f, [&] { ++calls; });
    // Drops the references held by the pool, so the child list of a is the sole owner of n. A move
    // that merely removed and added it would free the node in between.
    eng::AutoreleasePool::current().clear();
    changeNodeParent(n, b);  // only the move holds it now, then b
    EXPECT_EQ(n->getParent(), b);
    EXPECT_EQ(n->getReferenceCount(), 1u);
    eng::Director::getInstance()->step(0.25f);
    // The move cancelled the pending callback, although 0.25 s is well past its delay of 0.1 s.
    EXPECT_EQ(calls, 0);
}

TEST_F(UtilTest, NotificationsGoToTheHostsUtilityClass) {
    auto host = std::make_unique<RecordingHost>();
    // Taken before ownership moves to the host interface; it stays valid until teardown installs
    // null.
    RecordingHost* rec = host.get();
    HostInterface::install(std::move(host));
    LocalNotificationManager::getInstance()->pushMessage("Tickets", "Full again", 90);
    LocalNotificationManager::getInstance()->pushMessage("Later", "much", INT_MAX);
    LocalNotificationManager::getInstance()->removeAllNotifications();
    ASSERT_EQ(rec->calls().size(), 3u);
    const HostCall& push = rec->calls()[0];
    EXPECT_EQ(push.cls, HostClass::Utility);
    EXPECT_EQ(push.method, "pushNotification");
    // The delay goes in as seconds and reaches the host in milliseconds: 90 becomes 90000. INT_MAX
    // seconds would not fit an int after that, hence the cap checked below.
    EXPECT_EQ(push.args, (std::vector<HostValue>{1, std::string("Tickets"), std::string("Full again"), 90000}));
    EXPECT_EQ(std::get<int>(rec->calls()[1].args[3]), INT_MAX);  // capped, not wrapped negative
    EXPECT_EQ(rec->calls()[2].method, "cancelNotification");
    EXPECT_EQ(rec->calls()[2].args, (std::vector<HostValue>{1}));
    EXPECT_TRUE(Preference::isEnableLocalNotification());
}

}  // namespace
