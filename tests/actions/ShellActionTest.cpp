// Engine actions inside lists: they run on their node, and a shell that goes
// away unfinished takes its engine action with it.
#include "ActionTestSupport.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "engine/core/IntervalActions.h"

using namespace larder;
using actions_test::ActionListFixture;

namespace {

TEST_F(ActionListFixture, ShellMovesItsNodeAndEndsWithTheEngineAction) {
    auto* node = eng::Node::create();
    scene->addChild(node);
    auto* shell = ShellAction::create(node, eng::MoveBy::create(0.5f, {8, 0}), true);
    shell->onEndCallback = noter("end");
    *list << shell;
    // Frame 1 only starts the move. Frame 2 covers 0.25 s of its 0.5 s, half of the 8 units, and
    // frame 3 completes it.
    step(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 4);  // the engine steps it from frame 2
    step();
    EXPECT_FLOAT_EQ(node->getPositionX(), 8);
    EXPECT_EQ(log, std::vector<std::string>{"3:end"});
}

TEST_F(ActionListFixture, ShellRemovedUnfinishedStopsItsEngineAction) {
    auto* node = eng::Node::create();
    scene->addChild(node);
    auto* shell = ShellAction::create(node, eng::MoveBy::create(1.0f, {8, 0}), true);
    *list << shell;
    step(2);
    // Makes sure the move is really under way; otherwise the zero after the removal would prove
    // nothing.
    ASSERT_EQ(node->getNumberOfRunningActions(), 1u);
    list->removeAction(shell);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    const float x = node->getPositionX();
    // Four frames are a full second, enough to finish the move if it were still running.
    step(4);
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
}

TEST_F(ActionListFixture, ShellHoldsItsNodeAndActionUntilItGoes) {
    auto* node = eng::Node::create();
    scene->addChild(node);
    auto* move = eng::MoveBy::create(0.25f, {1, 0});
    *list << ShellAction::create(node, move, true);
    // Drops the creation references. The move has not started yet, so its single reference is the
    // shell's.
    eng::AutoreleasePool::current().clear();
    EXPECT_EQ(node->getReferenceCount(), 2u);  // the scene and the shell
    EXPECT_EQ(move->getReferenceCount(), 1u);
    // The move starts in frame 1 and its 0.25 s are over in frame 2; then the shell goes and the
    // scene alone holds the node.
    step(3);
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

TEST_F(ActionListFixture, ShellWhoseEngineActionIsStoppedElsewhereEnds) {
    // Stopped engine actions never report done; the list must not hang on them.
    for (const char* how : {"stopAllActions", "removeFromParent"}) {
        // A pass takes two frames: the move starts in the first, is stopped between them, and the
        // shell ends in the second, letting "next" run. The list is empty again by then, so the
        // second pass gives the same pattern in frames 3 and 4.
        auto* node = eng::Node::create();
        scene->addChild(node);
        auto* shell = ShellAction::create(node, eng::MoveBy::create(5.0f, {8, 0}), true);
        shell->onEndCallback = noter(how);
        *list << shell << FunctionAction::create(noter("next"));
        step();
        if (std::string(how) == "stopAllActions") node->stopAllActions(); else node->removeFromParent();
        step();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"2:stopAllActions", "2:next", "4:removeFromParent", "4:next"}));
}

TEST(ShellAction, MissingNodeOrActionYieldsNoShell) {
    auto* node = eng::Node::create();
    EXPECT_EQ(ShellAction::create(nullptr, eng::MoveBy::create(1, {}), true), nullptr);
    EXPECT_EQ(ShellAction::create(node, nullptr, true), nullptr);
    // This test runs without the fixture, whose TearDown() would otherwise reset the director.
    eng::Director::reset();
}

}  // namespace
