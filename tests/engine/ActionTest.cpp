/*
 * Runs actions on nodes, moves time on by stepping the director, and checks the state of the node
 * or the frame on which a callback ran. The timing cases come from a table of factories, whose
 * callbacks write down the current frame number through a shared pointer. Their delays and frame
 * time are binary fractions, which floats hold exactly, so an interval ends on a known frame. The
 * other tests cover values on the way and at the end, stopping by tag or from inside a callback,
 * an action class of the tests' own, and the order in which several nodes are served.
 */
#include <cmath>

#include "EngineFixture.h"
#include "engine/core/Actions.h"
#include "engine/core/Easing.h"
#include "engine/core/Node.h"

using namespace eng;

namespace {

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Steps until `done` holds; returns the frame number (1-based), or -1.
    int framesUntil(const std::function<bool()>& done, float dt, int limit = 200) {
        for (int f = 1; f <= limit; ++f) {
            director()->step(dt);
            if (done()) return f;
        }
        return -1;
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

struct TimingCase {
    const char* name;
    std::function<FiniteTimeAction*(std::vector<int>*, int*)> make;
    std::vector<int> expectedCalls;  // frames (dt 0.25) on which the marked calls happen
};

class ActionTiming : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, CallsHappenOnTheExpectedFrames) {
    std::vector<int> calls;
    int frame = 0;
    // No callback may run here: frame is still 0, and the instant-first case expects its first
    // call on frame 1. The loop below counts with the same variable that the callbacks read as
    // they fire. Its twelve frames are 3 seconds, twice the longest case, so a call too many would
    // show.
    node->runAction(GetParam().make(&calls, &frame));
    for (frame = 1; frame <= 12; ++frame) director()->step(0.25f);
    EXPECT_EQ(calls, GetParam().expectedCalls);
}

CallFunc* mark(std::vector<int>* calls, int* frame) {
    return CallFunc::create([calls, frame] { calls->push_back(*frame); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionTiming,
    ::testing::Values(
        TimingCase{"call_after_delay_in_the_frame_it_ends",
                   [](auto* c, auto* f) { return Sequence::create({DelayTime::create(1.0f), mark(c, f)}); }, {4}},
        TimingCase{"instant_first_runs_at_once",
                   [](auto* c, auto* f) { return Sequence::create({mark(c, f), DelayTime::create(0.5f), mark(c, f)}); },
                   {1, 2}},
        TimingCase{"leftover_time_carries_into_the_next_action",
                   [](auto* c, auto* f) {
                       // 0.375 + 0.375 = 0.75 seconds, which is frame 3. Without the carry each
                       // delay would take two whole frames and the call would come on frame 4.
                       return Sequence::create(
                           {DelayTime::create(0.375f), DelayTime::create(0.375f), mark(c, f)});
                   },
                   {3}},
        TimingCase{"spawn_ends_with_its_longest_child",
                   [](auto* c, auto* f) {
                       return Sequence::create({Spawn::create({DelayTime::create(0.5f), DelayTime::create(1.5f)}),
                                                mark(c, f)});
                   },
                   {6}},
        TimingCase{"repeat_runs_the_inner_action_n_times",
                   [](auto* c, auto* f) {
                       return Repeat::create(Sequence::create({DelayTime::create(0.5f), mark(c, f)}), 3);
                   },
                   {2, 4, 6}},
        TimingCase{"zero_duration_sequence_completes_in_one_frame",
                   [](auto* c, auto* f) { return Sequence::create({mark(c, f), DelayTime::create(0), mark(c, f)}); },
                   {1, 1}},
        TimingCase{"eased_sequence_reaches_every_child",
                   [](auto* c, auto* f) {
                       // The last child takes no time, so it runs only if the eased time gets
                       // right to the end of the sequence.
                       return EaseSineIn::create(Sequence::create({DelayTime::create(1.0f), mark(c, f)}));
                   },
                   {4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, MovesScalesFadesAndTintsInterpolateAndLandExactly) {
    node->setPosition(10, 10);
    node->runAction(Spawn::create({MoveTo::create(1, {110, 10}), ScaleTo::create(1, 3, -1),
                                   FadeTo::create(1, 55), TintTo::create(1, 0, 0, 0), RotateBy::create(1, 360)}));
    // Half of each action: x is 10 + 100 / 2 = 60, the x scale is midway from 1 to 3, the y scale
    // passes 0 on its way from 1 to -1, opacity is 255 - 200 / 2 = 155, and red is 127.5, rounded
    // up to 128.
    steps(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0);
    EXPECT_EQ(node->getOpacity(), 155);
    EXPECT_EQ(node->getColor().r, 128);
    EXPECT_FLOAT_EQ(node->getRotation(), 180);
    steps(2, 0.25f);
    EXPECT_EQ(node->getPosition(), (Vec2{110, 10}));
    EXPECT_EQ(node->getScaleY(), -1);
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_EQ(node->getColor(), Color3B::BLACK);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RotateToTurnsTheShortWay) {
    node->setRotation(350);
    node->runAction(RotateTo::create(1, 10));
    steps(2, 0.25f);
    // The turn is +20 degrees, not -340, so halfway is 350 + 10 = 360. The angle is not wrapped to
    // 0 on the way.
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);
}

TEST_F(ActionTest, CurvesStartAndEndWhereTheyShould) {
    node->setPosition(100, 100);
    // The points are offsets from the start. At half time the curve has moved 3/8 of 50 + 3/8 of
    // 50 = 37.5 in y, and 3/8 of 50 + 1/8 of 50 = 25 in x.
    node->runAction(BezierBy::create(1, {{0, 50}, {50, 50}, {50, 0}}));
    director()->step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 125, 1e-3);  // symmetric curve: halfway in x
    EXPECT_NEAR(node->getPositionY(), 137.5, 1e-3);
    director()->step(0.5f);
    EXPECT_EQ(node->getPosition(), (Vec2{150, 100}));

    node->runAction(BezierTo::create(1, {{0, 0}, {0, 0}, {7, 8}}));
    director()->step(1);
    EXPECT_EQ(node->getPosition(), (Vec2{7, 8}));

    // Two jumps in one second take half a second each, so the first peaks at 0.25 and lands at
    // 0.5. Meanwhile x moves on to 7 + 40 = 47.
    node->runAction(JumpBy::create(1, {40, 0}, 30, 2));
    director()->step(0.25f);
    EXPECT_NEAR(node->getPositionY(), 8 + 30, 1e-3);  // top of the first jump
    director()->step(0.25f);
    EXPECT_NEAR(node->getPositionY(), 8, 1e-3);
    director()->step(0.5f);
    EXPECT_EQ(node->getPosition(), (Vec2{47, 8}));
}

TEST_F(ActionTest, CardinalSplinePassesThroughItsPointsWithAnyTension) {
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        std::vector<Vec2> pts{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 200}};
        node->setPosition(0, 0);
        // Five points make four stretches over 4 seconds, so each one-second step ends on a point.
        // Tension may bend the path only between the points.
        node->runAction(CardinalSplineTo::create(4, pts, tension));
        for (std::size_t i = 1; i < pts.size(); ++i) {
            director()->step(1);
            EXPECT_NEAR(node->getPositionX(), pts[i].x, 1e-2) << "tension " << tension << " point " << i;
            EXPECT_NEAR(node->getPositionY(), pts[i].y, 1e-2) << "tension " << tension << " point " << i;
        }
    }
    // Relative points start from where the node is.
    node->setPosition(10, 10);
    node->runAction(CardinalSplineBy::create(1, {{0, 0}, {5, 5}}, 0));
    director()->step(1);
    EXPECT_EQ(node->getPosition(), (Vec2{15, 15}));
}

TEST_F(ActionTest, EasingsKeepTheirEndsAndShapes) {
    using F = float (*)(float);
    for (F f : {easing::sineIn, easing::sineOut, easing::sineInOut, easing::exponentialOut,
                easing::exponentialInOut, easing::backIn, easing::backOut, easing::backInOut}) {
        EXPECT_NEAR(f(0), 0, 1e-3);
        EXPECT_NEAR(f(1), 1, 1e-3);
    }
    EXPECT_LT(easing::backIn(0.2f), 0);    // pulls back first
    EXPECT_GT(easing::backOut(0.8f), 1);   // overshoots
    EXPECT_LT(easing::sineIn(0.5f), 0.5f);
    EXPECT_GT(easing::sineOut(0.5f), 0.5f);
    EXPECT_LT(easing::exponentialIn(0.5f), 0.05f);
    // An eased action still lands on its end value.
    node->setScale(1);
    node->runAction(EaseBackOut::create(ScaleTo::create(1, 2)));
    director()->step(0.75f);
    // The overshoot must reach the node: the scale passes 2 before it settles back on 2, so
    // nothing may clamp the eased time to 1.
    EXPECT_GT(node->getScale(), 2);
    director()->step(0.25f);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
}

TEST_F(ActionTest, ActionsAreFoundCountedAndStoppedByTag) {
    Action* a = node->runAction(DelayTime::create(5));
    a->setTag(3);
    Action* b = node->runAction(MoveBy::create(5, {1, 0}));
    b->setTag(3);
    node->runAction(DelayTime::create(5))->setTag(4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(3), 2u);
    EXPECT_EQ(node->getActionByTag(3), a);
    // This ends one action, the first that was added with the tag; stopAllActionsByTag takes the
    // rest. The action tagged 4 is left alone by both.
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), b);
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(3), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ForeverRepeatsKeepTheirCadence) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.375f), CallFunc::create([&] { ++calls; })})));
    steps(12, 0.25f);  // 3 seconds
    // 8 rounds of 0.375 are exactly 3 seconds. If each round began afresh on a frame, it would
    // take two frames and give 6 calls.
    EXPECT_EQ(calls, 8);  // the leftover of each round carries into the next
}

TEST_F(ActionTest, ShowHideRemoveAndCallbacksThatStopTheirOwnAction) {
    node->runAction(Sequence::create({Hide::create(), DelayTime::create(0.25f), Show::create()}));
    director()->step(0.125f);
    EXPECT_FALSE(node->isVisible());
    director()->step(0.125f);
    EXPECT_TRUE(node->isVisible());

    int after = 0;
    // The callback stops the very sequence that is running it, so the sequence has to survive that
    // call and must not go on to its next child.
    node->runAction(Sequence::create({CallFunc::create([&] { node->stopAllActions(); }),
                                      CallFunc::create([&] { ++after; })}));
    director()->step(0.1f);
    EXPECT_EQ(after, 0);

    // RemoveSelf takes the node from its parent, whose hold on it may be the last one; keep lets
    // the checks below still read it.
    RefPtr<Node> keep(node);
    node->runAction(Sequence::create({DelayTime::create(0.5f), RemoveSelf::create()}));
    director()->step(0.25f);
    EXPECT_EQ(node->getParent(), scene);
    director()->step(0.25f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A custom action: start with a target, update(t), stop.
class CountUp : public ActionInterval {
public:
    static CountUp* create(float d, std::vector<float>* seen) {
        auto* a = new CountUp();
        a->initWithDuration(d);
        a->seen_ = seen;
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // -1 for start and -2 for stop lie outside the 0 to 1 progress, so one list shows the
        // order of all the calls.
        seen_->push_back(-1);
    }
    void update(float t) override { seen_->push_back(t); }
    void stop() override {
        seen_->push_back(-2);
        ActionInterval::stop();
    }
    CountUp* clone() const override { return create(duration_, seen_); }

private:
    std::vector<float>* seen_ = nullptr;
};

TEST_F(ActionTest, CustomIntervalActionsSeeStartProgressAndStop) {
    std::vector<float> seen;
    node->runAction(CountUp::create(1, &seen));
    steps(5, 0.25f);
    // Four steps finish the action and stop is called in the fourth; the fifth step must add
    // nothing.
    EXPECT_EQ(seen, (std::vector<float>{-1, 0.25f, 0.5f, 0.75f, 1.0f, -2}));
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveBy::create(1, {10, 0}));
    steps(2, 0.25f);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose.get());
    director()->step(0.25f);
    // Only the 0.25 seconds after the node entered count: 10 / 4 = 2.5. Had the earlier half
    // second counted, it would be at 7.5.
    EXPECT_FLOAT_EQ(loose->getPositionX(), 2.5f);
}

}  // namespace

// Targets that lose their actions leave gaps that are swept out later; the
// targets that stay run in the order they first got an action, and a target
// that comes back runs last.
TEST_F(ActionTest, TargetsKeepTheirOrderWhileOthersLoseTheirActions) {
    std::vector<int> order;
    std::vector<Node*> nodes;
    auto forever = [&order](int id) {
        // The call comes before the wait, so each target logs itself in its first step. After that
        // half-second step, a step of 1.0 crosses exactly one round end per target.
        return RepeatForever::create(Sequence::create(
            {CallFunc::create([&order, id] { order.push_back(id); }), DelayTime::create(1.0f)}));
    };
    for (int id = 0; id < 12; ++id) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(forever(id));
        nodes.push_back(n);
    }
    director()->step(0.5f);
    ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // One by one, as nodes going away do: more gaps than targets in the end.
    for (int id : {1, 2, 4, 5, 7, 8, 10, 11}) nodes[id]->stopAllActions();
    EXPECT_EQ(nodes[1]->getNumberOfRunningActions(), 0u);
    order.clear();
    director()->step(1.0f);
    EXPECT_EQ(order, (std::vector<int>{0, 3, 6, 9}));

    // Node 2 gave up its place when it was stopped, so it now runs after 6, not between 0 and 3.
    nodes[2]->runAction(forever(2));
    nodes[9]->removeFromParent();  // its actions go with it
    order.clear();
    director()->step(1.0f);
    EXPECT_EQ(order, (std::vector<int>{0, 3, 6, 2}));
}
