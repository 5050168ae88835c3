/*
 * Checks a ring gauge whose shown percentage grows frame by frame towards the requested one and is
 * mapped onto part of a radial timer's range. Fixture tests run the gauge in a scene and compare
 * the shown value with the timer's. The geometry test calls static functions only, so it needs
 * neither fixture nor scene.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "util/RadialProgress.h"

using larder::RadialProgress;

class RadialProgressTest : public WidgetTest {
protected:
    // EXPECT_NE is used because gtest's fatal assertions need a void function; callers must
    // therefore assert on the returned pointer themselves before using it.
    RadialProgress* make() {
        RadialProgress* r = RadialProgress::create();
        EXPECT_NE(r, nullptr);
        if (r) scene->addChild(r);
        return r;
    }
};

TEST_F(RadialProgressTest, TimerIsSetUpOverTheRingPicture) {
    RadialProgress* r = make();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getContentSize(), eng::Size(270, 138));
    eng::ProgressTimer* t = r->getTimer();
    EXPECT_EQ(t->getType(), eng::ProgressTimer::Type::RADIAL);
    EXPECT_TRUE(t->isReverseDirection());
    EXPECT_FLOAT_EQ(t->getMidpoint().x, 88.0f / 270);
    EXPECT_FLOAT_EQ(t->getMidpoint().y, 100.0f / 138);
    EXPECT_EQ(t->getAnchorPoint(), eng::Vec2::ANCHOR_TOP_LEFT);
    // The timer's range starts here rather than at 0: 137 of 360 degrees is 38.0556 percent.
    EXPECT_FLOAT_EQ(t->getPercentage(), 38.055557f);  // an empty ring
}

TEST_F(RadialProgressTest, GrowsOnePercentAFrameAndStopsAtTheTarget) {
    RadialProgress* r = make();
    ASSERT_NE(r, nullptr);
    r->setPercentage(5);
    for (int frame = 1; frame <= 5; ++frame) {
        step();
        EXPECT_FLOAT_EQ(r->getShownPercentage(), static_cast<float>(frame));
        // The full ring spans 169 of 360 degrees, or 46.9444 percent of the timer, so frame 5
        // gives 2.3472 + 38.0556 = 40.4028.
        EXPECT_NEAR(r->getTimer()->getPercentage(), frame * 46.944443f / 100 + 38.055557f, 1e-4);
    }
    step(10);
    EXPECT_FLOAT_EQ(r->getShownPercentage(), 5);
    // A fractional target is shown exactly, not overshot.
    r->setPercentage(6.5f);
    // The frames show 6, then 6.5, and the third changes nothing.
    step(3);
    EXPECT_FLOAT_EQ(r->getShownPercentage(), 6.5f);
    EXPECT_NEAR(r->getTimer()->getPercentage(), 6.5f * 46.944443f / 100 + 38.055557f, 1e-4);
}

TEST_F(RadialProgressTest, SmallProgressShowsThreePercentAndTooMuchShowsAHundred) {
    struct Case {
        float asked, shown;
    } cases[] = {{1, 3}, {0.01f, 3}, {150, 100}, {0, 0}, {-4, 0}};
    // The limits apply as soon as the target is set: positive values below 3 are raised to 3,
    // while zero and negative ones give 0.
    for (const auto& c : cases) {
        RadialProgress* r = make();
        ASSERT_NE(r, nullptr);
        r->setPercentage(c.asked);
        EXPECT_FLOAT_EQ(r->getPercentage(), c.shown) << c.asked;
        // At one percent a frame the largest target takes 100 frames, so 110 is enough for every
        // case.
        step(110);
        EXPECT_FLOAT_EQ(r->getShownPercentage(), c.shown) << c.asked;
        EXPECT_NEAR(r->getTimer()->getPercentage(), RadialProgress::getRealPercentage(c.shown), 1e-4) << c.asked;
    }
    EXPECT_FLOAT_EQ(RadialProgress::getRealPercentage(100), 85);
}

TEST(RadialProgressGeometry, RingPointsAndMarkerAngles) {
    struct Case {
        float percent;
        eng::Vec2 ring, star, internal;
        float degrees;
    } cases[] = {
        // 0 percent sits at 227 degrees, 100 percent at 396 (= 36) degrees.
        {0, {-3.7399f, 48.8052f}, {-17.3798f, 34.1781f}, {-3.7399f, -89.1948f}, 43},
        {100, {100.6312f, 141.1450f}, {116.8115f, 152.9007f}, {100.6312f, 3.1450f}, -126},
    };
    // The expected ring points lie on a circle of radius 70 about (44, 100), the star points on
    // one of radius 90. Internal points are ring points lowered by the picture height of 138. The
    // marker angle is 270 minus the ring angle, in degrees: 270 - 227 = 43.
    for (const auto& c : cases) {
        const eng::Vec2 ring = RadialProgress::getPercentagePosition(c.percent);
        const eng::Vec2 star = RadialProgress::getPercentagePositionStar(c.percent);
        const eng::Vec2 in = RadialProgress::getPercentagePositionInternal(c.percent);
        EXPECT_NEAR(ring.x, c.ring.x, 1e-3);
        EXPECT_NEAR(ring.y, c.ring.y, 1e-3);
        EXPECT_NEAR(star.x, c.star.x, 1e-3);
        EXPECT_NEAR(star.y, c.star.y, 1e-3);
        EXPECT_NEAR(in.x, c.internal.x, 1e-3);
        EXPECT_NEAR(in.y, c.internal.y, 1e-3);
        EXPECT_NEAR(RadialProgress::getPercentageRadian(c.percent), c.degrees, 1e-2);
    }
}

TEST_F(RadialProgressTest, MissingPictureYieldsNoRing) {
    // Dropping widgets/ from the search paths hides the ring picture; SetUp restores the paths for
    // the next test.
    eng::FileUtils::getInstance()->setSearchPaths({"media/"});
    EXPECT_EQ(RadialProgress::create(), nullptr);
}
