// Pools that keep their nodes as children: reuse order, the state a node
// comes back and goes out with, and nodes that leave the tree while in use.
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/IntervalActions.h"
#include "engine/core/Scene.h"
#include "util/NodeFreeList.h"

using larder::NodeFreeList;

namespace {

// Takes nodes out of a pool and returns them, checking the order of reuse and that waiting nodes
// do nothing. Ticker counts living instances and scheduled ticks, so both a leak and a schedule
// that runs while its node waits show up as numbers. makePool puts the pool under the fixture's
// scene, so resetting the director in TearDown releases pool and nodes together. A step is a
// quarter second and also drains the autorelease pool, which matters wherever a test checks who
// still holds a node.
constexpr float kDt = 0.25f;

// A node that counts its instances and its scheduled ticks.
class Ticker : public eng::Node {
public:
    static int alive;
    static Ticker* create() { return eng::createAndInit<Ticker>(); }
    Ticker() { ++alive; }
    ~Ticker() override { --alive; }
    void startTicking() {
        // Fires once per step while the node is awake. The lambda holds a bare this, which works
        // because the schedule belongs to the same node.
        schedule([this](float) { ++ticks; }, "tick");
    }
    int ticks = 0;
};
int Ticker::alive = 0;

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ticker::alive = 0;
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        eng::Director::reset();
        EXPECT_EQ(Ticker::alive, 0);  // nothing leaks or outlives its pool
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    NodeFreeList<Ticker>* makePool(int count, bool withFactory = true) {
        // The lambda is wrapped in Factory explicitly, since a conditional expression finds no
        // common type for a bare lambda and nullptr.
        auto* pool = NodeFreeList<Ticker>::create(
            withFactory ? NodeFreeList<Ticker>::Factory([] { return Ticker::create(); }) : nullptr, count);
        scene->addChild(pool);
        return pool;
    }
    eng::Scene* scene = nullptr;
};

TEST_F(PoolTest, MadeInAdvanceNodesWaitHiddenAsChildren) {
    auto* pool = makePool(10);
    EXPECT_EQ(pool->getFreeNodes().size(), 10u);
    EXPECT_TRUE(pool->getUsedNodes().empty());
    EXPECT_EQ(pool->getChildrenCount(), 10u);
    for (Ticker* t : pool->getFreeNodes()) {
        EXPECT_FALSE(t->isVisible());
        EXPECT_EQ(t->getParent(), pool);
    }
}

TEST_F(PoolTest, LastReturnedIsFirstGiven) {
    auto* pool = makePool(3);
    Ticker* a = pool->getNode();
    Ticker* b = pool->getNode();
    pool->recycle(a);
    // Goes to the node just returned, although a third one that was never used is also waiting.
    EXPECT_EQ(pool->getNode(), a);
    pool->recycle(b);
    pool->recycle(a);
    EXPECT_EQ(pool->getNode(), a);
    EXPECT_EQ(pool->getNode(), b);
}

TEST_F(PoolTest, EmptyPoolMakesNodesWithItsFactory) {
    auto* pool = makePool(1);
    Ticker* a = pool->getNode();
    Ticker* b = pool->getNode();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->getParent(), pool);
    EXPECT_EQ(pool->getUsedNodes().size(), 2u);
}

TEST_F(PoolTest, EmptyPoolWithoutFactoryGivesNullAndRecordsNothing) {
    auto* pool = makePool(5, false);
    // The count of 5 has no effect without a factory: the pool starts empty instead of holding
    // null entries.
    EXPECT_EQ(pool->getFreeNodes().size(), 0u);
    EXPECT_EQ(pool->getNode(), nullptr);
    EXPECT_TRUE(pool->getUsedNodes().empty());
}

TEST_F(PoolTest, ReturnedNodeIsHiddenStoppedUntaggedAndSilent) {
    auto* pool = makePool(1);
    Ticker* t = pool->getNode();
    t->setTag(7);
    t->setOpacity(40);
    t->runAction(eng::MoveBy::create(10, {100, 0}));
    t->startTicking();
    step(2);
    const int ticks = t->ticks;
    EXPECT_GT(ticks, 0);
    pool->recycle(t);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->getTag(), -1);
    EXPECT_EQ(t->getOpacity(), 255);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0u);
    // Taken after the return, so only movement while waiting counts. The action had used half a
    // second of its ten, so it would still move the node if it had survived.
    const float x = t->getPositionX();
    step(3);
    EXPECT_EQ(t->ticks, ticks);  // its schedules sleep too
    EXPECT_FLOAT_EQ(t->getPositionX(), x);
    EXPECT_EQ(pool->getNode(), t);
    EXPECT_TRUE(t->isVisible());
    step();
    // One more tick shows that the schedule was put to sleep, not removed, and that the missed
    // steps are not made up.
    EXPECT_EQ(t->ticks, ticks + 1);
}

TEST_F(PoolTest, NodeReturnedTwiceIsTakenOnce) {
    auto* pool = makePool(2);
    Ticker* a = pool->getNode();
    pool->recycle(a);
    pool->recycle(a);
    pool->recycle(nullptr);
    EXPECT_EQ(pool->getFreeNodes().size(), 2u);
    Ticker* x = pool->getNode();
    Ticker* y = pool->getNode();
    EXPECT_NE(x, y);  // the same node is never handed out twice at once
}

TEST_F(PoolTest, NodeRemovedElsewhereWhileInUseSurvivesAndComesBack) {
    auto* pool = makePool(1);
    Ticker* t = pool->getNode();
    t->removeFromParent();
    step();  // drains the autorelease pool: only the pool's hold is left
    EXPECT_EQ(Ticker::alive, 1);
    pool->recycle(t);
    // Returning the node also puts it back under the pool, from which removeFromParent had taken
    // it.
    EXPECT_EQ(t->getParent(), pool);
    EXPECT_EQ(pool->getNode(), t);
}

TEST_F(PoolTest, NodeTakenOutOfTheTreeWhileWaitingIsHandedOutUnderThePool) {
    auto* pool = makePool(2);
    pool->removeAllChildren();
    step();
    EXPECT_EQ(Ticker::alive, 2);
    Ticker* t = pool->getNode();
    EXPECT_EQ(t->getParent(), pool);
    // Being a child again is not enough: the node must also have entered the running scene, or its
    // actions and schedules would stay still.
    EXPECT_TRUE(t->isRunning());
}

TEST_F(PoolTest, WaitingNodesStayAsleepWhenTheSceneIsEntered) {
    // The schedules are set while the pool is still outside any scene, and each waiting node gets
    // a child that ticks by itself. Entering a scene, which happens twice here, must wake neither
    // of them.
    auto* pool = NodeFreeList<Ticker>::create([] { return Ticker::create(); }, 2);
    for (Ticker* t : pool->getFreeNodes()) {
        t->startTicking();
        auto* child = Ticker::create();
        child->startTicking();
        t->addChild(child);
    }
    scene->addChild(pool);
    auto* next = eng::Scene::create();
    eng::Director::getInstance()->replaceScene(next);
    // Removed without cleanup, so the schedules last until the final check. No step runs before
    // the pool is added to the next scene, so the autorelease pool is not drained while it has no
    // parent.
    scene->removeChild(pool, false);
    next->addChild(pool);
    step(3);
    for (Ticker* t : pool->getFreeNodes()) {
        EXPECT_EQ(t->ticks, 0);
        EXPECT_EQ(static_cast<Ticker*>(t->getChildren()[0])->ticks, 0);
    }
    Ticker* used = pool->getNode();
    step();
    EXPECT_EQ(used->ticks, 1);
    EXPECT_EQ(static_cast<Ticker*>(used->getChildren()[0])->ticks, 1);  // woken as a whole
}

}  // namespace
