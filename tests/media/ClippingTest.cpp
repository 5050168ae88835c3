/*
 * Checks the clipping nodes by the render commands they emit, with no drawing involved. A node
 * tree is visited with a Renderer, and the order and contents of its command list are compared.
 * Stencil clips bracket the stencil and then the children, while rectangle clips push and pop
 * scissors around their children. One test runs a real scene instead, to see the stencil start and
 * stop with its clip.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/ClippingRectangleNode.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Sprite.h"

using namespace eng;
using Type = RenderCommand::Type;

namespace {
// Keeps only the kind of each command, so a test can compare the whole order in one check.
std::vector<Type> types(const Renderer& r) {
    std::vector<Type> out;
    for (const auto& c : r.commands()) out.push_back(c.type);
    return out;
}
}  // namespace

class ClippingTest : public MediaTest {};

TEST_F(ClippingTest, StencilSubtreeIsVisitedBetweenBeginAndApply) {
    DrawNode* hole = DrawNode::create();
    hole->drawSolidRect({0, 0}, {10, 10}, Color4B::BLACK);
    Node* stencil = Node::create();
    stencil->addChild(hole);
    stencil->addChild(Sprite::create("half.png"));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    clip->addChild(Sprite::create("nine.png"));
    clip->setPosition(50, 0);
    Renderer r;
    clip->visit(r, AffineTransform::IDENTITY);
    // The first two Triangles are the stencil's, from the draw node and the sprite below it. The
    // third is the clip's own child, drawn once the stencil applies.
    EXPECT_EQ(types(r), (std::vector<Type>{Type::BeginStencil, Type::Triangles, Type::Triangles, Type::ApplyStencil,
                                           Type::Triangles, Type::EndStencil}));
    EXPECT_TRUE(r.commands()[0].inverted);
    EXPECT_FLOAT_EQ(r.commands()[0].alphaThreshold, 0.05f);
    EXPECT_EQ(r.commands()[1].vertices[0].position, Vec2(50, 0));  // the stencil is in the clip's space
}

TEST_F(ClippingTest, WithoutAStencilOnlyAnInvertedClipShowsItsChildren) {
    for (bool inverted : {false, true}) {
        ClippingNode* clip = ClippingNode::create();
        clip->setInverted(inverted);
        clip->addChild(Sprite::create("nine.png"));
        Renderer r;
        clip->visit(r, AffineTransform::IDENTITY);
        // With no stencil nothing is marked. A normal clip then shows nothing, while an inverted
        // one shows everything, with one plain draw and no stencil commands around it.
        EXPECT_EQ(r.commands().size(), inverted ? 1u : 0u);
    }
    ClippingNode* clip = ClippingNode::create();
    // Out of range on purpose: a threshold of 7 is cut to 1.
    clip->setAlphaThreshold(7);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1);
}

TEST_F(ClippingTest, StencilEntersAndLeavesTheSceneWithTheClip) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->step(1.0f / 60);
    Node* stencil = Node::create();
    ClippingNode* clip = ClippingNode::create(stencil);
    scene->addChild(clip);
    // The stencil is not added to the scene by itself. The clip has to pass its own entry on, and
    // likewise a swap and its exit, as checked below.
    EXPECT_TRUE(stencil->isRunning());
    Node* other = Node::create();
    clip->setStencil(other);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(other->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(other->isRunning());
}

TEST_F(ClippingTest, NestedScissorsPushInWorldSpaceAndPopInOrder) {
    ClippingRectangleNode* outer = ClippingRectangleNode::create(Rect(0, 0, 100, 100));
    outer->setPosition(10, 20);
    ClippingRectangleNode* inner = ClippingRectangleNode::create(Rect(50, 50, 100, 10));
    inner->setScale(2);  // scales about its zero anchor
    outer->addChild(inner);
    inner->addChild(Sprite::create("nine.png"));
    Renderer r;
    outer->visit(r, AffineTransform::IDENTITY);
    EXPECT_EQ(types(r), (std::vector<Type>{Type::PushScissor, Type::PushScissor, Type::Triangles, Type::PopScissor,
                                           Type::PopScissor}));
    EXPECT_EQ(r.commands()[0].rect, Rect(10, 20, 100, 100));
    // The inner rectangle is scaled by 2 and moved by the outer node's position: 2 * 50 + 10 =
    // 110, 2 * 50 + 20 = 120, with a size of 200 x 20. It is pushed uncut by the outer one.
    EXPECT_EQ(r.commands()[1].rect, Rect(110, 120, 200, 20));
    // The outer rectangle ends at 110 and 120, just where the inner one begins, so they touch
    // without sharing any area.
    EXPECT_EQ(intersectRects(r.commands()[0].rect, r.commands()[1].rect), Rect(110, 120, 0, 0));
    inner->setClippingEnabled(false);
    // The renderer still holds the first visit's commands, and a second visit would add to them.
    r.clear();
    outer->visit(r, AffineTransform::IDENTITY);
    // Switching the inner clip off removes its push and pop together, so the pairs stay balanced,
    // and its child is still drawn.
    EXPECT_EQ(types(r), (std::vector<Type>{Type::PushScissor, Type::Triangles, Type::PopScissor}));
}

TEST(RectIntersection, Cases) {
    struct Case {
        Rect a, b, want;
    } cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(2, 2, 3, 3), Rect(2, 2, 3, 3)},
        {Rect(0, 0, 10, 10), Rect(20, 0, 5, 5), Rect(20, 0, 0, 0)},
    };
    // The last row has no overlap: the result starts at the larger x, 20, and its size stops at 0
    // instead of going negative.
    for (const auto& c : cases) EXPECT_EQ(intersectRects(c.a, c.b), c.want);
}
