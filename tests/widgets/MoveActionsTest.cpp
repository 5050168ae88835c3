#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "util/MoveActions.h"

using namespace larder;

class MoveActionsTest : public WidgetTest {
protected:
    // Runs the action from `start` and returns where the node is half-way and at the end.
    std::pair<eng::Vec2, eng::Vec2> run(eng::Action* a, const eng::Vec2& start) {
        eng::Node* n = eng::Node::create();
        n->setPosition(start);
        scene->addChild(n);
        n->runAction(a);
        step(2, 0.25f);
        const eng::Vec2 half = n->getPosition();
        step(2, 0.25f);
        return {half, n->getPosition()};
    }
};

TEST_F(MoveActionsTest, ParabolaRisesOverTheQuarterAndHalfWayPoints) {
    struct Case {
        eng::Vec2 start, end;
        float height, angle;
        eng::Vec2 half;  // the curve at t = 0.5, worked out by hand
    } cases[] = {
        // Upright: control points (25, 50) and (50, 50).
        {{0, 0}, {100, 0}, 50, 90, {40.625f, 37.5f}},
        // Tilted fully: (25, 75) and (50, 100).
        {{0, 0}, {100, 0}, 50, 0, {40.625f, 65.625f}},
        // Away from the origin, flat: (35, 20) and (60, 20).
        {{10, 20}, {110, 20}, 0, 90, {50.625f, 20}},
    };
    for (const auto& c : cases) {
        auto [half, end] = run(ParabolaTo(1, c.start, c.end, c.height, c.angle), c.start);
        EXPECT_NEAR(half.x, c.half.x, 1e-3);
        EXPECT_NEAR(half.y, c.half.y, 1e-3);
        EXPECT_NEAR(end.x, c.end.x, 1e-3);
        EXPECT_NEAR(end.y, c.end.y, 1e-3);
    }
}

TEST_F(MoveActionsTest, RelativeBezierScalesTheWayPerAxis) {
    // Control points (200, 200) and (300, 150).
    auto [half, end] = run(createBezierTo(1, {100, 100}, {300, 200}, {0.5f, 1}, {1, 0.5f}), {100, 100});
    EXPECT_NEAR(half.x, 237.5f, 1e-3);
    EXPECT_NEAR(half.y, 168.75f, 1e-3);
    EXPECT_EQ(end, eng::Vec2(300, 200));
}
