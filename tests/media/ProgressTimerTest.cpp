/*
 * Tests how a ProgressTimer turns a percentage into the visible part of its sprite: a rectangle
 * for bars, a fan of points for radial sweeps, both measured in the unit square. Most checks set
 * type, midpoint and percentage and read that shape directly, and one visit confirms how it maps
 * to pixels and texture coordinates. The progress actions are run through the Director's steps,
 * since they change the percentage over time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MediaTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/media/ProgressActions.h"
#include "engine/media/ProgressTimer.h"

using namespace eng;

class ProgressTimerTest : public MediaTest {
protected:
    ProgressTimer* make() {
        ProgressTimer* p = ProgressTimer::create(Sprite::create("sheet.png"));
        // A fatal assertion needs a function returning void, so this helper can only record the
        // failure and still return the pointer.
        EXPECT_NE(p, nullptr);
        return p;
    }
};

struct BarCase {
    Vec2 midpoint, rate;
    float percent;
    Rect shown;
};

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongItsChangeRate) {
    // On each axis a rate of 1 makes the extent follow the percentage and a rate of 0 keeps it
    // full. The lower edge is midpoint * (1 - extent): midpoint 1 at 25 percent gives 1 * 0.75 =
    // 0.75.
    const BarCase cases[] = {
        {{0, 0.5f}, {1, 0}, 25, Rect(0, 0, 0.25f, 1)},        // left to right
        {{1, 0.5f}, {1, 0}, 25, Rect(0.75f, 0, 0.25f, 1)},    // right to left
        {{0.5f, 0}, {0, 1}, 50, Rect(0, 0, 1, 0.5f)},         // bottom up
        {{0.5f, 0.5f}, {1, 1}, 50, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {{0, 0.5f}, {1, 0}, 0, Rect(0, 0, 0, 1)},
        {{0, 0.5f}, {1, 0}, 100, Rect(0, 0, 1, 1)},
    };
    ProgressTimer* p = make();
    p->setType(ProgressTimer::Type::BAR);
    for (const auto& c : cases) {
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        const Rect r = p->visibleBar();
        EXPECT_NEAR(r.getMinX(), c.shown.getMinX(), 1e-5);
        EXPECT_NEAR(r.getMinY(), c.shown.getMinY(), 1e-5);
        EXPECT_NEAR(r.size.width, c.shown.size.width, 1e-5);
        EXPECT_NEAR(r.size.height, c.shown.size.height, 1e-5);
    }
    // Drawn over the sprite: a quarter of the 64-wide picture, texture included.
    p->setMidpoint({0, 0.5f});
    p->setBarChangeRate({1, 0});
    p->setPercentage(25);
    // With this anchor the node's origin is the picture's corner, so the right edge of the bar
    // lies at 64 * 0.25 = 16.
    p->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    Renderer r;
    p->visit(r, AffineTransform::IDENTITY);
    const RenderCommand& c = onlyCommand(r);
    EXPECT_EQ(c.vertices[1].position, Vec2(16, 0));
    EXPECT_FLOAT_EQ(c.vertices[1].uv.x, 0.25f);
}

namespace {
// The area of a fan in the unit square.
float fanArea(const std::vector<Vec2>& fan) {
    float a = 0;
    // Sums the triangles that share point 0, each half a cross product. The absolute value makes
    // clockwise and reversed fans count alike, and fewer than three points give 0.
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) a += std::fabs((fan[i] - fan[0]).cross(fan[i + 1] - fan[0])) / 2;
    return a;
}
}  // namespace

TEST_F(ProgressTimerTest, RadialSweepCoversItsShareClockwiseFromTwelve) {
    ProgressTimer* p = make();
    p->setType(ProgressTimer::Type::RADIAL);
    // At 12.5 percent the sweep is 45 degrees and ends in a corner: 0.5 * 0.5 / 2 = 0.125. At 60
    // percent the extra triangle is 0.125 * tan 36 = 0.091. Percentages outside 0..100 act like
    // the nearer end.
    struct Case {
        float percent;
        float area;
    } cases[] = {{0, 0},
                 {12.5f, 0.125f},
                 {25, 0.25f},
                 // 216 degrees: half the square, then 36 degrees past six o'clock.
                 {60, 0.5f + 0.125f * std::tan(degreesToRadians(36))},
                 {100, 1},
                 {150, 1},
                 {-5, 0}};
    for (const auto& c : cases) {
        p->setPercentage(c.percent);
        EXPECT_NEAR(fanArea(p->visibleFan()), c.area, 1e-4) << c.percent;
    }
    // A quarter clockwise ends at three o'clock; reversed, at nine.
    p->setPercentage(25);
    EXPECT_NEAR(p->visibleFan().back().x, 1, 1e-5);
    EXPECT_NEAR(p->visibleFan().back().y, 0.5f, 1e-5);
    p->setReverseDirection(true);
    EXPECT_NEAR(p->visibleFan().back().x, 0, 1e-5);
    EXPECT_NEAR(fanArea(p->visibleFan()), 0.25f, 1e-4);
    // An off-centre midpoint still covers the right share of the square.
    p->setReverseDirection(false);
    // Away from the centre equal angles no longer cut equal areas, so 50 percent is only checked
    // to show something; the full turn must still fill the square.
    p->setMidpoint({88.0f / 270, 100.0f / 138});
    p->setPercentage(50);
    EXPECT_GT(fanArea(p->visibleFan()), 0);
    p->setPercentage(100);
    EXPECT_NEAR(fanArea(p->visibleFan()), 1, 1e-4);
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentageFrameByFrame) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ProgressTimer* p = make();
    scene->addChild(p);
    p->setPercentage(20);
    p->runAction(ProgressTo::create(1, 60));
    Director::getInstance()->step(0.25f);
    Director::getInstance()->step(0.25f);
    // Half of the second has passed: 20 + (60 - 20) * 0.5 = 40.
    EXPECT_NEAR(p->getPercentage(), 40, 1e-3);
    Director::getInstance()->step(0.25f);
    Director::getInstance()->step(0.25f);
    EXPECT_NEAR(p->getPercentage(), 60, 1e-3);
    // This action brings its own start value, so the 60 reached before does not matter: halfway
    // from 100 to 0 is 50.
    p->runAction(ProgressFromTo::create(0.5f, 100, 0));
    Director::getInstance()->step(0.25f);
    EXPECT_NEAR(p->getPercentage(), 50, 1e-3);
    // On a node that is not a progress timer the action does nothing.
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(ProgressTo::create(0.25f, 50));
    Director::getInstance()->step(0.25f);
    // The action still runs out its time and is removed, even though it had nothing to change.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndAMissingSpriteIsRefused) {
    ProgressTimer* p = make();
    p->setPercentage(250);
    EXPECT_EQ(p->getPercentage(), 100);
    // Not a number compares false with both limits, so it needs a defined result of its own, which
    // is 0.
    p->setPercentage(std::nanf(""));
    EXPECT_EQ(p->getPercentage(), 0);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    EXPECT_EQ(p->getContentSize(), Size(64, 32));
}
