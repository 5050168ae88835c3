/*
 * Drives the scheduler by hand with fixed time steps and checks on which frame, in what order and
 * how often callbacks run. Most tests build a local Scheduler and call its update directly. The
 * last two go through the director's scheduler with the fixture's steps, because a node's timers
 * also depend on whether it is in the running scene.
 */
#include <thread>

#include "EngineFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

using eng::Scheduler;

namespace {

struct TimerCase {
    const char* name;
    float interval;
    // Counts the calls after the first: repeat 2 gives three calls, repeat 0 gives one.
    unsigned repeat;
    // When set, takes the place of the first interval: delay 1.0 with interval 0.5 fires at 1.0 s,
    // 1.5 s and 2.0 s, which are frames 4, 6 and 8. When zero, the first call waits one interval.
    float delay;
    std::vector<int> expectedFrames;  // frames (1-based, dt 0.25) on which the callback runs
};

class TimerTiming : public EngineTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTiming, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Scheduler s;
    int target = 0;
    std::vector<int> fired;
    int frame = 0;
    s.schedule([&](float) { fired.push_back(frame); }, &target, c.interval, c.repeat, c.delay, false, "k");
    // The loop reuses the frame variable the callback captured by reference, so each call logs the
    // frame being run. The step and the times in the cases are exact binary fractions, so rounding
    // cannot move a call to a neighbouring frame.
    for (frame = 1; frame <= 12; ++frame) s.update(0.25f);
    EXPECT_EQ(fired, c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerTiming,
    ::testing::Values(
        TimerCase{"every_frame", 0, Scheduler::kRepeatForever, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        TimerCase{"every_second", 1.0f, Scheduler::kRepeatForever, 0, {4, 8, 12}},
        TimerCase{"twice_more_after_first", 0.5f, 2, 0, {2, 4, 6}},
        TimerCase{"once_after_delay", 0, 0, 0.75f, {3}},
        TimerCase{"delay_then_interval", 0.5f, 2, 1.0f, {4, 6, 8}},
        // A frame longer than the interval catches up within the frame.
        TimerCase{"interval_shorter_than_frame", 0.125f, 3, 0, {1, 1, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, KeysAreIndependentPerTargetAndUnscheduleByKey) {
    Scheduler s;
    int a = 0, b = 0;
    int countA1 = 0, countA2 = 0, countB1 = 0;
    s.schedule([&](float) { ++countA1; }, &a, 0, false, "one");
    s.schedule([&](float) { ++countA2; }, &a, 0, false, "two");
    s.schedule([&](float) { ++countB1; }, &b, 0, false, "one");
    s.update(0.1f);
    // Target b has a timer under the same key, so this shows that a key is looked up together with
    // its target.
    s.unschedule("one", &a);
    s.update(0.1f);
    EXPECT_EQ(countA1, 1);
    EXPECT_EQ(countA2, 2);
    EXPECT_EQ(countB1, 2);
    EXPECT_FALSE(s.isScheduled("one", &a));
    EXPECT_TRUE(s.isScheduled("one", &b));
    // Scheduling a key again keeps one timer.
    s.schedule([&](float) { ++countA2; }, &a, 0, false, "two");
    // What remains is "two" on a and "one" on b; a second "two" would make three.
    EXPECT_EQ(s.getTimerCount(), 2u);
}

TEST_F(EngineTest, CallbacksMayUnscheduleAndScheduleDuringUpdate) {
    Scheduler s;
    int t = 0;
    std::vector<std::string> log;
    s.schedule([&](float) {
        log.push_back("a");
        // Removes the timer whose callback is running, then one that is still due in this same
        // update.
        s.unschedule("a", &t);
        s.unschedule("b", &t);
        s.schedule([&](float) { log.push_back("c"); }, &t, 0, false, "c");
    }, &t, 0, false, "a");
    s.schedule([&](float) { log.push_back("b"); }, &t, 0, false, "b");
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));  // b was removed, c waits a frame
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(EngineTest, PausedTargetsSkipTimersAndUpdatesUntilResumed) {
    Scheduler s;
    int t = 0;
    int timer = 0, update = 0;
    s.schedule([&](float) { ++timer; }, &t, 0, false, "k");
    s.scheduleUpdate(&t, 0, false, [&](float) { ++update; });
    // Paused before the first update, so both counters must still be zero after it.
    s.pauseTarget(&t);
    s.update(0.1f);
    EXPECT_TRUE(s.isTargetPaused(&t));
    EXPECT_EQ(timer + update, 0);
    s.resumeTarget(&t);
    s.update(0.1f);
    // One call, not two: the frame missed during the pause is not made up.
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(update, 1);
}

TEST_F(EngineTest, UpdatesRunByPriorityThenArrivalBeforeTimers) {
    Scheduler s;
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    std::string order;
    // Scheduled first yet expected last, since per-frame updates run ahead of timers. Among the
    // updates the lower number goes first, so -3 precedes both 5s, which keep their arrival order.
    s.schedule([&](float) { order += "T"; }, &t4, 0, false, "timer");
    s.scheduleUpdate(&t1, 5, false, [&](float) { order += "5"; });
    s.scheduleUpdate(&t2, -3, false, [&](float) { order += "m"; });
    s.scheduleUpdate(&t3, 5, false, [&](float) { order += "6"; });
    s.update(0.1f);
    EXPECT_EQ(order, "m56T");
}

TEST_F(EngineTest, WorkFromAnotherThreadRunsOnTheNextUpdateInOrder) {
    Scheduler s;
    std::vector<int> got;
    std::thread worker([&] {
        // i is captured by value because the functions run after the loop and the thread have
        // ended.
        for (int i = 0; i < 3; ++i) s.performFunctionInMainThread([&got, i] { got.push_back(i); });
    });
    // Joining first means all three functions are queued before the check, so an empty list proves
    // that they wait for update and do not run on the worker.
    worker.join();
    EXPECT_TRUE(got.empty());
    // A step of zero is enough, as queued functions do not wait for time to pass.
    s.update(0);
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
}

TEST_F(EngineTest, NodeSchedulesWaitForTheSceneButRawTargetsDoNot) {
    eng::Node* detached = eng::Node::create();
    int nodeCalls = 0, rawCalls = 0;
    detached->schedule([&](float) { ++nodeCalls; }, 0, "n");
    int raw = 0;
    director()->getScheduler()->schedule([&](float) { ++rawCalls; }, &raw, 0, false, "r");
    // Holds the node through the steps while it has no parent to keep it alive.
    eng::RefPtr<eng::Node> keep(detached);
    steps(2, 0.1f);
    EXPECT_EQ(nodeCalls, 0);  // not in a running scene: paused
    EXPECT_EQ(rawCalls, 2);
    eng::Scene* scene = runScene();
    scene->addChild(detached);
    steps(1, 0.1f);
    EXPECT_EQ(nodeCalls, 1);
    // The director's scheduler is not local to this test, and the callback refers to local
    // variables, so the timer must go before they do.
    director()->getScheduler()->unschedule("r", &raw);
}

TEST_F(EngineTest, RemovingANodeWithCleanupStopsItsSchedules) {
    eng::Scene* scene = runScene();
    eng::Node* n = eng::Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0, "k");
    // Due at 0.2 s, on the second step. The node is removed after the first, so a surviving
    // one-off would show up as an extra 100 in the count.
    n->scheduleOnce([&](float) { calls += 100; }, 0.2f, "once");
    steps(1, 0.1f);
    EXPECT_TRUE(n->isScheduled("k"));
    n->removeFromParent();
    steps(3, 0.1f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
