/*
 * Checks the node tree: drawing order, lookup, coordinate transforms, cascading colour, lifecycle
 * hooks, pausing and cloning. Tests that need frames or hooks add their nodes to a running scene,
 * while those about pure node state build loose trees and clear the autorelease pool at the end.
 * Probe nodes write to a log, which is cleared after set-up because entering the scene already
 * fills it.
 */
#include <cmath>

#include "EngineFixture.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

using eng::Node;
using eng::Vec2;

namespace {

// Records the order in which nodes draw and the hooks they receive.
class Probe : public Node {
public:
    // The log pointer has to be set before the node enters a scene, since the hooks and draw use
    // it unchecked.
    static Probe* create(std::string id, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->init();
        p->id_ = std::move(id);
        p->log_ = log;
        p->autorelease();
        return p;
    }
    void draw(eng::Renderer&, const eng::AffineTransform&) override { log_->push_back("draw " + id_); }
    // Logs after the base call, which passes the hook on to the children, so children appear
    // before their parent.
    void onEnter() override {
        Node::onEnter();
        log_->push_back("enter " + id_);
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back("finish " + id_);
    }
    // The exit hooks log before the base call, so here the parent appears before its children.
    void onExitTransitionDidStart() override {
        log_->push_back("exitStart " + id_);
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        log_->push_back("exit " + id_);
        Node::onExit();
    }

private:
    std::string id_;
    std::vector<std::string>* log_ = nullptr;
};

// The log outlives the scene, which is torn down after the test body.
class NodeTest : public EngineTest {
protected:
    std::vector<std::string> log;
};

// Transforms go through float arithmetic, so points are compared within a thousandth.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(NodeTest, ChildrenDrawByLocalZThenArrivalWithParentBetweenNegativeAndPositive) {
    eng::Scene* scene = runScene();
    Probe* parent = Probe::create("P", &log);
    scene->addChild(parent);
    parent->addChild(Probe::create("a1", &log), 1);
    parent->addChild(Probe::create("m", &log), -1);
    parent->addChild(Probe::create("z0", &log), 0);
    parent->addChild(Probe::create("a2", &log), 1);
    Probe* moved = Probe::create("r", &log);
    parent->addChild(moved, 5);
    parent->reorderChild(moved, 0);  // re-ordered nodes count as newest of their z
    // The probes entered a running scene as they were added and have logged that already.
    log.clear();
    director()->step(0);
    // The child at -1 comes before the parent's own draw. At z 0 the reordered r follows z0,
    // although both are older or younger than the z 1 nodes by arrival, since z is compared first.
    EXPECT_EQ(log, (std::vector<std::string>{"draw m", "draw P", "draw z0", "draw r", "draw a1", "draw a2"}));
}

TEST_F(NodeTest, TagsNamesAndRecursiveSearch) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* deep = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(b, 0, "bee");
    b->addChild(deep, 0, "deep");
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByName("bee"), b);
    // The direct lookup sees only root's own children, and deep is one level further down;
    // findChildByName goes through the whole subtree.
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->findChildByName("deep"), deep);
    // A node added without a tag, such as b, is not found by asking for -1.
    EXPECT_EQ(root->getChildByTag(-1), nullptr);
    // Takes deep away together with its parent, which leaves a as the single child.
    root->removeChildByName("bee");
    EXPECT_EQ(root->findChildByName("deep"), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // These nodes are in no scene, so the pool holds the last reference to root; clearing it frees
    // the tree inside the test.
    eng::AutoreleasePool::current().clear();
}

TEST_F(NodeTest, RemovingWithoutCleanupKeepsActionsRunningElsewhere) {
    eng::Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    Node* child = Node::create();
    a->addChild(child);
    child->runAction(eng::MoveBy::create(1.0f, {100, 0}));
    director()->step(0.25f);
    // Keeps the child alive between its two parents, when no node owns it.
    eng::RefPtr<Node> keep(child);
    child->removeFromParentAndCleanup(false);
    b->addChild(child);
    director()->step(0.25f);
    // The move went on across the change of parent: two steps of 0.25 s at 100 units a second give
    // 50.
    EXPECT_FLOAT_EQ(child->getPositionX(), 50);
    child->removeFromParent();  // with cleanup
    // Removal with cleanup, the default, drops the unfinished action.
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, TransformsConvertBetweenWorldAndNodeSpace) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setRotation(90);  // clockwise: the node's +x points down
    Node* child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setScale(-2, 1);  // mirrored
    parent->addChild(child);
    // A quarter turn clockwise takes (10, 0) to (0, -10), and adding the position (100, 200) gives
    // (100, 190).
    expectNear(parent->convertToWorldSpace({10, 0}), {100, 190});
    // The child's centre sits at its position.
    expectNear(child->convertToWorldSpace({10, 5}), {100, 190});
    // Mirroring flips the child's +x: its right edge lies on the parent's -x side.
    expectNear(parent->convertToNodeSpace(child->convertToWorldSpace({20, 5})), {-10, 0});
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace({3, 4})), {3, 4});
    // This variant measures from the anchor point, so zero means the child's centre and not its
    // corner.
    expectNear(child->convertToWorldSpaceAR({0, 0}), {100, 190});
    // Its position in world space: the same point, and a node without a parent stands where it says.
    expectNear(child->getWorldPosition(), {100, 190});
    expectNear(parent->getWorldPosition(), {100, 200});
    eng::Rect box = child->getBoundingBox();
    // The box keeps a positive width under mirroring: 20 * 2 = 40, centred on the child's x of 10.
    EXPECT_NEAR(box.size.width, 40, 1e-3);
    EXPECT_NEAR(box.getMidX(), 10, 1e-3);
    eng::AutoreleasePool::current().clear();
}

TEST_F(NodeTest, QuarterTurnsMapCornersExactly) {
    // Clockwise on screen with y up: (100, 50) turned a quarter lands on (50, -100).
    struct Case {
        float degrees;
        Vec2 corner;
    };
    // Angles beyond one turn and negative ones must reduce to the same quarter: 450 acts as 90,
    // -90 as 270, and -720 as no turn.
    const Case cases[] = {{0, {100, 50}}, {90, {50, -100}}, {180, {-100, -50}}, {270, {-50, 100}},
                          {-90, {-50, 100}}, {450, {50, -100}}, {-720, {100, 50}}};
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setRotation(c.degrees);
        // The node has no size, so its anchor is at the origin and the corner turns around (0, 0).
        const Vec2 p = n->convertToWorldSpace({100, 50});
        // Exactly, not nearly: a drawing backend tells upright rectangles by equal coordinates.
        EXPECT_EQ(p.x, c.corner.x) << c.degrees;
        EXPECT_EQ(p.y, c.corner.y) << c.degrees;
    }
    float s = 0, co = 0;
    // Thirty degrees is no quarter turn, so a small tolerance is allowed. The sine comes out
    // first, then the cosine.
    eng::sinCosDegrees(30, &s, &co);
    EXPECT_NEAR(s, 0.5f, 1e-6);
    EXPECT_NEAR(co, std::sqrt(3.0f) / 2, 1e-6);
    eng::AutoreleasePool::current().clear();
}

TEST_F(NodeTest, SkewAndIgnoredAnchor) {
    Node* n = Node::create();
    n->setContentSize({10, 10});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setIgnoreAnchorPointForPosition(true);
    n->setPosition(0, 0);
    // With the anchor ignored, the position places the lower left corner, so the centre anchor
    // does not shift it.
    expectNear(n->convertToWorldSpace({0, 0}), {0, 0});
    n->setIgnoreAnchorPointForPosition(false);
    n->setSkewX(45);
    // x shifts by y * tan(45) around the anchor.
    expectNear(n->convertToWorldSpace({5, 10}), {5, 5});
    eng::AutoreleasePool::current().clear();
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    // Switching the cascade on applies the opacity that was set before, without another setOpacity
    // call.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // Both levels multiply: 128 * 128 / 255 is about 64.25, stored as 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    // Each channel is multiplied and divided by 255: red 255 * 128 / 255 = 128, green 0, blue 128
    // * 255 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), (eng::Color3B{128, 0, 128}));
    // A node added later picks up the cascade.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    eng::AutoreleasePool::current().clear();
}

TEST_F(NodeTest, EnterAndExitHooksReachTheSubtreeInOrder) {
    eng::Scene* scene = runScene();
    Probe* a = Probe::create("a", &log);
    // Attached while a is still outside the scene, so no hook fires until a is added and the whole
    // subtree enters at once.
    a->addChild(Probe::create("b", &log));
    scene->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter b", "enter a", "finish b", "finish a"}));
    log.clear();
    a->removeFromParent();
    // The first exit phase reaches the whole subtree before the second one begins.
    EXPECT_EQ(log, (std::vector<std::string>{"exitStart a", "exitStart b", "exit a", "exit b"}));
}

TEST_F(NodeTest, PauseAndResumeStopActionsAndSchedulesOfOneNode) {
    eng::Scene* scene = runScene();
    Node* n = Node::create();
    Node* child = Node::create();
    scene->addChild(n);
    n->addChild(child);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t");
    n->runAction(eng::MoveBy::create(1, {40, 0}));
    child->runAction(eng::MoveBy::create(1, {40, 0}));
    n->pause();
    steps(2, 0.25f);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    EXPECT_FLOAT_EQ(child->getPositionX(), 20);  // children are not paused
    n->resume();
    // The half second spent paused is not made up: one step of 0.25 s at 40 units a second gives
    // 10, and the schedule ticks once.
    director()->step(0.25f);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}

TEST_F(NodeTest, CloneCopiesTheSubtreeButNotActions) {
    Node* root = Node::create();
    root->setPosition(3, 4);
    root->setScale(-1, 2);
    root->setName("root");
    Node* kid = eng::LayerColor::create(eng::Color4B(10, 20, 30, 40), 50, 60);
    // The tag is how the copied child is found again below.
    kid->setTag(9);
    root->addChild(kid, 3);
    root->runAction(eng::MoveBy::create(1, {1, 1}));
    Node* copy = root->clone();
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->getName(), "root");
    EXPECT_EQ(copy->getPosition(), (Vec2{3, 4}));
    EXPECT_EQ(copy->getScaleX(), -1);
    EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);
    // The cast checks that cloning keeps the derived type and does not produce a plain node.
    auto* kidCopy = dynamic_cast<eng::LayerColor*>(copy->getChildByTag(9));
    ASSERT_NE(kidCopy, nullptr);
    EXPECT_NE(kidCopy, kid);
    EXPECT_EQ(kidCopy->getLocalZOrder(), 3);
    EXPECT_EQ(kidCopy->getContentSize(), (eng::Size{50, 60}));
    // The layer's opacity comes from the alpha of its colour, 40, and the copy has to carry it
    // over.
    EXPECT_EQ(kidCopy->getOpacity(), 40);
    root->stopAllActions();
    eng::AutoreleasePool::current().clear();
}

TEST_F(NodeTest, GlobalZOrderDecidesDrawingAcrossTheTree) {
    eng::Scene* scene = runScene();
    auto* back = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 10, 10);
    auto* front = eng::LayerColor::create(eng::Color4B(0, 255, 0, 255), 10, 10);
    Node* deep = Node::create();
    // Local z 10 would draw the red layer last. The global value of -1 set on it below outranks
    // that and brings it to the front of the sorted list.
    scene->addChild(deep, 10);
    deep->addChild(back);
    scene->addChild(front, 0);
    back->setGlobalZOrder(-1);
    director()->step(0);
    // The commands are read in sorted order, since the global z takes effect there.
    auto sorted = director()->getRenderer()->sorted();
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0]->vertices[0].color.r, 255);  // red first despite its local z
    EXPECT_EQ(sorted[1]->vertices[0].color.g, 255);
}

TEST_F(NodeTest, InvisibleNodesDrawNothingBelowThem) {
    eng::Scene* scene = runScene();
    Probe* p = Probe::create("p", &log);
    p->addChild(Probe::create("c", &log));
    scene->addChild(p);
    // Set on the parent only. The child is still visible by its own flag, so the empty log shows
    // that the whole subtree is skipped.
    p->setVisible(false);
    log.clear();
    director()->step(0);
    EXPECT_TRUE(log.empty());
}

}  // namespace
