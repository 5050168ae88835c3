/*
 * Checks how a batch of sprites cut from one picture becomes render commands, and which children
 * the batch takes in. The tests build a batch from sheet.png, add sprites to it and visit it with
 * the identity transform, so the vertex positions can be checked as plain sums of node positions.
 * A sprite contributes four vertices, which lets the vertex count of a command tell how many
 * sprites it holds.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/media/SpriteBatchNode.h"

using namespace eng;

class SpriteBatchNodeTest : public MediaTest {};

TEST_F(SpriteBatchNodeTest, SpritesOfTheTextureDrawAsOneCommandInOrder) {
    SpriteBatchNode* b = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(b, nullptr);
    Sprite* front = b->createSprite(Rect(0, 0, 8, 8));
    Sprite* back = b->createSprite(Rect(8, 0, 8, 8));
    front->setPosition(100, 0);
    back->setPosition(0, 0);
    // The child with the higher z goes in first, so the vertex checks below fail if the batch
    // draws in insertion order.
    b->addChild(front, 2);
    b->addChild(back, 1);
    Sprite* nested = b->createSprite(Rect(16, 0, 4, 4));
    nested->setPosition(10, 10);  // relative to front's origin
    front->addChild(nested);
    b->setPosition(1000, 0);
    Renderer r;
    b->visit(r, AffineTransform::IDENTITY);
    const RenderCommand& c = onlyCommand(r);
    ASSERT_EQ(c.vertices.size(), 12u);
    EXPECT_EQ(c.texture, b->getTexture());
    EXPECT_EQ(c.vertices[0].position, Vec2(996, -4));   // back first (lower z)
    EXPECT_EQ(c.vertices[4].position, Vec2(1096, -4));  // then front
    EXPECT_EQ(c.vertices[8].position, Vec2(1104, 4));   // then its child: front origin (1096,-4) + (10,10) - (2,2)
    // A quad takes six indices for its two triangles, so 3 x 6 = 18. The last one, 11, is the
    // final vertex of the third quad: indices run on across the whole command.
    EXPECT_EQ(c.indices.size(), 18u);
    EXPECT_EQ(c.indices.back(), 11);
}

TEST_F(SpriteBatchNodeTest, OtherTexturesAndPlainNodesAreRefused) {
    SpriteBatchNode* b = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(b, nullptr);
    b->addChild(Sprite::create("nine.png"));
    b->addChild(Node::create());
    b->addChild(nullptr);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(SpriteBatchNode::create("absent.png"), nullptr);
    // The picture is 64 wide and 60 + 8 = 68, so this rectangle leaves it on the right.
    EXPECT_EQ(b->createSprite(Rect(60, 0, 8, 8)), nullptr);
}

TEST_F(SpriteBatchNodeTest, GreySpritesSplitTheBatchAndHiddenOnesAreSkipped) {
    SpriteBatchNode* b = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 4; ++i) {
        Sprite* s = b->createSprite(Rect(0, 0, 8, 8));
        // Sprites 0 and 1 share a command (8 vertices), grey sprite 2 needs its own (4), and
        // hidden sprite 3 adds nothing.
        s->setGrey(i == 2);
        s->setVisible(i != 3);
        b->addChild(s, i);
    }
    Renderer r;
    b->visit(r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.commands().size(), 2u);
    EXPECT_FALSE(r.commands()[0].grey);
    EXPECT_EQ(r.commands()[0].vertices.size(), 8u);
    EXPECT_TRUE(r.commands()[1].grey);
    EXPECT_EQ(r.commands()[1].vertices.size(), 4u);
}

TEST_F(SpriteBatchNodeTest, ChildrenBoundsCoverTheSpritesThoughTheBatchHasNoSize) {
    SpriteBatchNode* b = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(b, nullptr);
    Sprite* s = b->createSprite(Rect(0, 0, 8, 4));
    s->setPosition(20, 30);
    b->addChild(s);
    EXPECT_EQ(b->getContentSize(), Size::ZERO);
    // The 8x4 sprite is centred on (20,30), so it starts at (20 - 4, 30 - 2).
    EXPECT_EQ(b->getChildrenBounds(), Rect(16, 28, 8, 4));
}

TEST_F(SpriteBatchNodeTest, SheetFramesOfTheSameTextureJoinABatchMadeFromThePicture) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    SpriteBatchNode* b = SpriteBatchNode::create("sheet.png", 81);
    ASSERT_NE(b, nullptr);
    // These frames get their texture through the plist while the batch got its own by picture
    // name; they are accepted only if both lead to the same texture.
    for (const char* name : {"plain.png", "turned.png", "trimmed.png"}) b->addChild(Sprite::createWithSpriteFrameName(name));
    EXPECT_EQ(b->getChildrenCount(), 3u);
    Renderer r;
    b->visit(r, AffineTransform::IDENTITY);
    EXPECT_EQ(onlyCommand(r).vertices.size(), 12u);
}
