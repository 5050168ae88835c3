// Frame-exact behaviour of action lists: which frame each step starts, runs
// and ends in, for the shapes the game builds.
#include <gmock/gmock.h>

#include "ActionTestSupport.h"
#include "actions/BlockIfAction.h"
#include "actions/DelayedAction.h"
#include "actions/FunctionAction.h"
#include "actions/SequenceAction.h"
#include "actions/ShellAction.h"
#include "actions/SpawnAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "engine/core/IntervalActions.h"

using namespace larder;
using actions_test::ActionListFixture;
using ::testing::ElementsAreArray;

namespace {

// One list shape and the exact log it must give. Entries read "<frame>:<name>", and since a frame
// is 0.25 s, times turn into frame numbers by dividing by that.
struct TimingCase {
    const char* name;
    // Runs past the last expected entry in these cases, so that an extra or late callback would
    // show up in the log.
    int frames;
    // Fills the list; the fixture is passed for logging.
    std::function<void(ActionListFixture&, ActionList&, eng::Node& scene)> build;
    std::vector<std::string> expected;
    bool drains = true;  // the list is empty at the end
};

class ListTiming : public ActionListFixture, public ::testing::WithParamInterface<TimingCase> {};

// A function action that logs its name.
ActionBase* F(ActionListFixture& f, const char* name) { return FunctionAction::create(f.noter(name)); }

// A wait counts the frame it starts in, so 1.0 s ends in frame 4. A shell is stepped by the engine
// from the following frame, so the same 1.0 s ends in frame 5.
std::vector<TimingCase> timingCases() {
    return {
        {"BlockingWaitHoldsFunctionUntilItEnds", 6,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             l << WaitAction::create(1.0f) << F(f, "F");
         },
         {"4:F"}},
        {"NonBlockingRunsBesideWaitBehindRunsAfter", 6,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             l << F(f, "F") << WaitAction::create(1.0f) << F(f, "G");
         },
         {"1:F", "4:G"}},
        {"SyncEndsWithTheLongerOfTwoShells", 8,
         [](ActionListFixture& f, ActionList& l, eng::Node& scene) {
             // The 0.5 s move is stepped in frames 2 and 3, the 1.0 s move in frames 2 to 5. The
             // sync starts in frame 1 because neither shell blocks, then holds until the longer
             // one is done.
             auto* a = eng::Node::create();
             auto* b = eng::Node::create();
             scene.addChild(a);
             scene.addChild(b);
             // Started in frame 1, stepped by the engine from frame 2.
             l << f.traced(ShellAction::create(a, eng::MoveBy::create(0.5f, {10, 0}), false), "short")
               << f.traced(ShellAction::create(b, eng::MoveBy::create(1.0f, {10, 0}), false), "long")
               << f.traced(SyncAction::create(), "sync") << F(f, "after");
         },
         {"1:short+", "1:long+", "1:sync+", "3:short-", "5:long-", "5:sync-", "5:after"}},
        {"ZeroDelayRunsPayloadInTheSameFrame", 3,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             // The delayed action ends before its payload starts, and the payload still gets its
             // turn in that same frame.
             l << f.traced(DelayedAction::create(0.0f, f.traced(F(f, "P"), "p"), true), "d");
         },
         {"1:d+", "1:d-", "1:p+", "1:P", "1:p-"}},
        {"DelayedPayloadStartsWhenTheDelayIsReached", 4,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             // Two frames of 0.25 s reach the delay, and the payload runs ahead of the follower
             // that the delay held back.
             l << DelayedAction::create(0.5f, F(f, "P"), true) << F(f, "G");
         },
         {"2:P", "2:G"}},
        {"NonBlockingDelayLetsFollowersRun", 4,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             l << DelayedAction::create(0.5f, F(f, "P"), false) << F(f, "G");
         },
         {"1:G", "2:P"}},
        {"WrapMovesItsActionsInFrontForTheNextFrame", 3,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             // The wrapped actions land in a part of the list the walk has already passed, so C
             // runs in frame 1 and they wait until frame 2.
             auto* wrap = WrapAction::create();
             wrap->pushBack(f.traced(F(f, "A"), "a"));
             wrap->pushBack(f.traced(F(f, "B"), "b"));
             l << f.traced(wrap, "w") << F(f, "C");
         },
         {"1:w+", "1:w-", "1:C", "2:a+", "2:A", "2:a-", "2:b+", "2:B", "2:b-"}},
        {"SpawnEndsWithItsLastChildEachChildEndsOnTime", 5,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             auto* spawn = SpawnAction::create();
             // The times end in frames 1, 3 and 2. "x-" comes before "y+" because a child gets its
             // first update before the next child is started.
             for (auto [name, secs] : {std::pair{"x", 0.25f}, {"y", 0.75f}, {"z", 0.5f}}) {
                 ActionBase* w = f.traced(WaitAction::create(secs), name);
                 // The spawn releases its children, so it needs a reference of its own to each.
                 w->retain();
                 spawn->actions.push_back(w);
             }
             l << f.traced(spawn, "s") << F(f, "after");
         },
         {"1:s+", "1:x+", "1:x-", "1:y+", "1:z+", "2:z-", "3:y-", "3:s-", "3:after"}},
        {"EmptySpawnAndSequenceEndAtFirstUpdate", 2,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             l << f.traced(SpawnAction::create(), "spawn") << f.traced(SequenceAction::create(), "seq") << F(f, "G");
         },
         {"1:spawn+", "1:spawn-", "1:seq+", "1:seq-", "1:G"}},
        {"SequenceRunsItsStepsInOrderThenLetsFollowersGo", 5,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             auto* seq = SequenceAction::create();
             seq->pushBack(F(f, "A"));
             // The wait starts in frame 1, right after A, and so is over in frame 2, where B, the
             // sequence's end and G all follow.
             seq->pushBack(WaitAction::create(0.5f));
             seq->pushBack(F(f, "B"));
             l << f.traced(seq, "seq") << F(f, "G");
         },
         {"1:seq+", "1:A", "2:B", "2:seq-", "2:G"}},
        {"BlockIfHoldsWhileConditionIsTrue", 5,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             // The condition is asked once a frame: calls 1 and 2 give true, and call 3 compares 3
             // < 3 and lets G go. The counter is shared, so copies of the function count together.
             auto calls = std::make_shared<int>(0);
             l << BlockIfAction::create([calls](BlockIfAction*) { return ++*calls < 3; }, true) << F(f, "G");
         },
         {"3:G"}},
        {"BlockIfWithoutConditionNeverEnds", 4,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             // With an empty condition the action stays in the list for good; G still runs because
             // it does not block. This is the case that does not drain.
             l << f.traced(BlockIfAction::create({}, false), "b") << F(f, "G");
         },
         {"1:b+", "1:G"},
         false},
        {"BarrierAloneIsDoneAtOnce", 2,
         [](ActionListFixture& f, ActionList& l, eng::Node&) { l << SyncAction::create() << F(f, "G"); },
         {"1:G"}},
        {"BarrierWaitsForNonBlockingWaitInFront", 5,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             // The condition holds through frames 1 and 2 without blocking, so "beside" runs at
             // once, while the sync makes G wait until frame 3.
             l << BlockIfAction::create(
                      [n = 0](BlockIfAction*) mutable { return ++n < 3; }, false)
               << F(f, "beside") << SyncAction::create() << F(f, "G");
         },
         {"1:beside", "3:G"}},
        {"ActionFinishingInFirstUpdateStartsAndEndsInOneFrame", 2,
         [](ActionListFixture& f, ActionList& l, eng::Node&) {
             l << f.traced(WaitAction::create(0.0f), "w") << f.traced(F(f, "F"), "f");
         },
         {"1:w+", "1:w-", "1:f+", "1:F", "1:f-"}},
    };
}

TEST_P(ListTiming, CallbacksRunInTheExpectedFrames) {
    const TimingCase& c = GetParam();
    c.build(*this, *list, *scene);
    step(c.frames);
    EXPECT_THAT(log, ElementsAreArray(c.expected));
    EXPECT_EQ(list->isEmpty(), c.drains);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ListTiming, ::testing::ValuesIn(timingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionListFixture, ActionInsertedBehindTheRunningOneRunsInTheSameFrame) {
    FunctionAction* first = nullptr;
    // Captured by reference because the pointer is still null while the lambda is being built; it
    // is set by the time step() runs the callback.
    first = FunctionAction::create([this, &first] {
        note("first");
        // The new entry lies between the running action and the last one, so the walk meets it
        // before "last".
        list->insertAfter(first, FunctionAction::create(noter("inserted")));
    });
    *list << first << FunctionAction::create(noter("last"));
    step();
    EXPECT_THAT(log, ElementsAreArray({"1:first", "1:inserted", "1:last"}));
}

TEST_F(ActionListFixture, ActionPushedInFrontDuringTheWalkWaitsForTheNextFrame) {
    *list << FunctionAction::create([this] {
        note("a");
        // The front is already behind the walk, so this entry has its turn in frame 2.
        list->pushFront(FunctionAction::create(noter("front")));
    });
    step(2);
    EXPECT_THAT(log, ElementsAreArray({"1:a", "2:front"}));
}

TEST_F(ActionListFixture, ListOutsideARunningSceneDoesNotAdvance) {
    // With no parent to hold it, the list would go when the autorelease pool is drained; this
    // reference keeps it through the idle steps.
    eng::RefPtr<ActionList> idle(ActionList::create());
    *idle << FunctionAction::create(noter("idle"));
    step(2);
    EXPECT_TRUE(log.empty());
    scene->addChild(idle.get());
    step();
    // The director's frame count went on during the two idle steps, so the first frame the list
    // takes part in is 3.
    EXPECT_THAT(log, ElementsAreArray({"3:idle"}));
}

}  // namespace
