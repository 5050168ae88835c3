// Pools that lend their nodes to other parents.
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/IntervalActions.h"
#include "engine/core/Scene.h"
#include "util/NodeFreeListDP.h"

using larder::NodeFreeListDP;

namespace {

// Runs a pool of three nodes in a live scene, lends them to a board beside it and checks what
// state they keep or lose on the way out and home. The pool holds its nodes apart from the node
// tree, so a borrower may be destroyed without taking them along. Tracked counts its living
// instances, which lets TearDown check that resetting the director frees them all. The step helper
// advances actions and schedules by a quarter second per frame.
constexpr float kDt = 0.25f;

class Tracked : public eng::Node {
public:
    static int alive;
    static Tracked* create() { return eng::createAndInit<Tracked>(); }
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    void onExit() override {
        ++exits;
        eng::Node::onExit();
    }
    int exits = 0;
    int ticks = 0;
};
int Tracked::alive = 0;

class DPPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tracked::alive = 0;
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        pool = NodeFreeListDP<Tracked>::create([] { return Tracked::create(); }, 3);
        scene->addChild(pool);
        board = eng::Node::create();
        scene->addChild(board);
    }
    void TearDown() override {
        eng::Director::reset();
        EXPECT_EQ(Tracked::alive, 0);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    eng::Scene* scene = nullptr;
    NodeFreeListDP<Tracked>* pool = nullptr;
    eng::Node* board = nullptr;
};

TEST_F(DPPoolTest, NeedsAFactory) {
    // Refused outright, whatever the count, because an empty pool relies on its factory for more
    // nodes.
    EXPECT_EQ(NodeFreeListDP<Tracked>::create(nullptr, 2), nullptr);
}

TEST_F(DPPoolTest, AttachedNodeMovesUnderItsParentWithActionsIntact) {
    Tracked* t = pool->attachNode();
    EXPECT_EQ(t->getParent(), pool);
    t->runAction(eng::MoveBy::create(1, {4, 0}));
    pool->changeParent(t, board);
    EXPECT_EQ(t->getParent(), board);
    // Moving to another parent must not stop the action, as an ordinary removal with cleanup
    // would.
    EXPECT_EQ(t->getNumberOfRunningActions(), 1u);
    Tracked* u = pool->attachNode(board);
    EXPECT_EQ(u->getParent(), board);
    EXPECT_TRUE(u->isVisible());
    EXPECT_EQ(pool->getUseNodes(), (std::vector<Tracked*>{t, u}));
}

TEST_F(DPPoolTest, AttachingToTheCurrentParentDoesNotMoveTheNode) {
    Tracked* t = pool->attachNode(pool);
    EXPECT_EQ(t->getParent(), pool);
    // An exit count of zero shows that the node was never taken out and added again.
    EXPECT_EQ(t->exits, 0);
    pool->changeParent(t, nullptr);
    EXPECT_EQ(t->getParent(), pool);
}

TEST_F(DPPoolTest, DetachedNodeComesHomeResetAndWhollyPaused) {
    Tracked* t = pool->attachNode(board);
    t->setRotation(30);
    t->setTag(5);
    t->setLocalZOrder(9);
    t->runAction(eng::MoveBy::create(10, {10, 0}));
    t->schedule([t](float) { ++t->ticks; }, "tick");
    step();
    const int ticks = t->ticks;
    pool->detachNode(t);
    EXPECT_EQ(t->getParent(), pool);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->getRotation(), 0);
    EXPECT_EQ(t->getTag(), -1);
    EXPECT_EQ(t->getLocalZOrder(), 0);
    EXPECT_TRUE(pool->getUseNodes().empty());
    // Read after the detach, so a position changed by the reset does not matter. The move lasts 10
    // seconds and would still be running during the next three steps if it had not been stopped or
    // paused.
    const float x = t->getPositionX();
    step(3);
    EXPECT_EQ(t->ticks, ticks);  // schedules sleep as well as actions
    EXPECT_FLOAT_EQ(t->getPositionX(), x);
    // The node just returned is chosen over the two that were never used. Its schedule was paused,
    // not removed, so one step gives exactly one more tick.
    EXPECT_EQ(pool->attachNode(board), t);
    step();
    EXPECT_EQ(t->ticks, ticks + 1);
}

TEST_F(DPPoolTest, NodeDetachedTwiceIsTakenOnce) {
    Tracked* t = pool->attachNode(board);
    pool->detachNode(t);
    pool->detachNode(t);
    pool->detachNode(nullptr);
    // The repeated return adds no second entry: three nodes were made and three are free.
    EXPECT_EQ(pool->getFreeNodes().size(), 3u);
    Tracked* a = pool->attachNode(board);
    Tracked* b = pool->attachNode(board);
    EXPECT_NE(a, b);
}

TEST_F(DPPoolTest, NodeWhoseParentIsDestroyedSurvivesUntilDetached) {
    Tracked* t = pool->attachNode(board);
    board->removeFromParent();  // the board and its children go
    step();
    // The board's hold on the node is gone after the step, so the pool's own is what keeps it
    // alive.
    EXPECT_EQ(Tracked::alive, 3);
    EXPECT_EQ(t->getParent(), nullptr);
    pool->detachNode(t);
    EXPECT_EQ(t->getParent(), pool);
    EXPECT_EQ(pool->attachNode(), t);
}

TEST_F(DPPoolTest, NodeTakenOutOfTheTreeWhileWaitingIsHandedOutUnderThePool) {
    pool->removeAllChildren();
    step();
    EXPECT_EQ(Tracked::alive, 3);
    Tracked* t = pool->attachNode();
    EXPECT_EQ(t->getParent(), pool);
    // The second node was stripped from the tree as well, but goes straight to the board.
    Tracked* u = pool->attachNode(board);
    EXPECT_EQ(u->getParent(), board);
}

TEST_F(DPPoolTest, EmptyPoolMakesMore) {
    for (int i = 0; i < 3; ++i) pool->attachNode(board);
    Tracked* extra = pool->attachNode(board);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getParent(), board);
    EXPECT_EQ(pool->getUseNodes().size(), 4u);
}

}  // namespace
