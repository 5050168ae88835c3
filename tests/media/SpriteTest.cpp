/*
 * Checks single sprites: the quad and texture coordinates they produce, the state they pass on to
 * the render command, and the requests that yield no sprite at all. Some tests draw through a
 * renderer and inspect the command; others ask localQuad() for corners and uv directly, where
 * positions start at the sprite's own origin. The flip tests turn uv back into texel positions to
 * see which part of the picture a corner shows.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/media/Sprite.h"

using namespace eng;

namespace {
// The quad a sprite draws at the identity transform.
RenderCommand drawOnce(Sprite* s) {
    Renderer r;
    s->visit(r, AffineTransform::IDENTITY);
    // An ASSERT can't be used in a function that returns a value, so a wrong count is recorded
    // here and the return below must cope with an empty list, where front() would be undefined.
    // The command is returned by value because the renderer ends with this call.
    EXPECT_EQ(r.commands().size(), 1u);
    return r.commands().empty() ? RenderCommand{} : r.commands().front();
}
}  // namespace

class SpriteTest : public MediaTest {};

TEST_F(SpriteTest, PictureSpriteCoversItsPictureAroundTheAnchor) {
    Sprite* s = Sprite::create("sheet.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    s->setPosition(100, 50);
    const RenderCommand c = drawOnce(s);
    ASSERT_EQ(c.vertices.size(), 4u);
    // The anchor is the centre, so half of 64x32 is taken off and added on: 100 - 32 = 68 and 50 -
    // 16 = 34, then 132 and 66.
    EXPECT_EQ(c.vertices[0].position, Vec2(68, 34));   // bottom left
    EXPECT_EQ(c.vertices[3].position, Vec2(132, 66));  // top right
    EXPECT_EQ(c.vertices[0].uv, Vec2(0, 1));           // v runs down the picture
    EXPECT_EQ(c.vertices[3].uv, Vec2(1, 0));
    EXPECT_NE(c.texture, nullptr);
}

// Every way of creating a sprite answers bad input with null, so callers have to check the result
// before using it.
TEST_F(SpriteTest, MissingPictureOrBadRectYieldsNoSprite) {
    EXPECT_EQ(Sprite::create("nope.png"), nullptr);
    EXPECT_EQ(Sprite::create("sheet.png", Rect(60, 0, 8, 8)), nullptr);  // leaves the picture
    EXPECT_EQ(Sprite::create("sheet.png", Rect(-1, 0, 8, 8)), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("never_loaded.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, ColourOpacityGreyAndBlendReachTheCommand) {
    Sprite* s = Sprite::create("sheet.png", Rect(0, 0, 8, 8));
    ASSERT_NE(s, nullptr);
    s->setColor(Color3B(10, 20, 30));
    s->setOpacity(128);
    s->setGrey(true);
    s->setBlendMode(BlendMode::Additive);
    const RenderCommand c = drawOnce(s);
    // Colour and opacity travel in the vertices, with opacity as alpha, while grey and blend are
    // set once for the whole command.
    EXPECT_EQ(c.vertices[0].color, Color4B(10, 20, 30, 128));
    EXPECT_TRUE(c.grey);
    EXPECT_EQ(c.blend, BlendMode::Additive);
}

// Which texel each corner of the drawn quad shows, for a sub-rectangle of
// the position-encoding fixture, under each combination of flips.
struct FlipCase {
    bool flipX, flipY;
    int blX, blY, trX, trY;  // texel under the bottom-left and top-right corners
};

class SpriteFlipTest : public SpriteTest, public ::testing::WithParamInterface<FlipCase> {};

// The region covers texels x 8..23 and y 4..11. Since v runs down the picture, the unflipped
// bottom-left corner shows (8,11) and the top-right one (23,4). A flip swaps the x or the y values
// between the corners, while the quad stays at (0,0) to (16,8).
TEST_P(SpriteFlipTest, FlipsMirrorTheTextureNotTheQuad) {
    const FlipCase& fc = GetParam();
    Sprite* s = Sprite::create("sheet.png", Rect(8, 4, 16, 8));
    ASSERT_NE(s, nullptr);
    s->setFlippedX(fc.flipX);
    s->setFlippedY(fc.flipY);
    Vec2 corners[4], uv[4];
    ASSERT_TRUE(s->localQuad(corners, uv));
    EXPECT_EQ(corners[0], Vec2(0, 0));
    EXPECT_EQ(corners[3], Vec2(16, 8));
    // Nudge inwards so the corner samples a texel inside the region.
    int x = 0, y = 0;
    // Unmoved, this corner's v would be 12 / 32 and read as row 12, just below the region. One
    // percent of the diagonal lifts it by 0.08 texel to 11.92, which reads as row 11.
    texelAt(uv[0] + (uv[3] - uv[0]) * 0.01f, 64, 32, &x, &y);
    EXPECT_EQ(x, fc.blX);
    EXPECT_EQ(y, fc.blY);
    texelAt(uv[3] + (uv[0] - uv[3]) * 0.01f, 64, 32, &x, &y);
    EXPECT_EQ(x, fc.trX);
    EXPECT_EQ(y, fc.trY);
}

INSTANTIATE_TEST_SUITE_P(AllFlips, SpriteFlipTest,
                         ::testing::Values(FlipCase{false, false, 8, 11, 23, 4}, FlipCase{true, false, 23, 11, 8, 4},
                                           FlipCase{false, true, 8, 4, 23, 11}, FlipCase{true, true, 23, 4, 8, 11}));

TEST_F(SpriteTest, AlphaUnderAPointFollowsThePicture) {
    Sprite* s = Sprite::create("half.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->alphaAtLocal({1, 4}), 255);
    EXPECT_EQ(s->alphaAtLocal({6, 4}), 0);
    EXPECT_EQ(s->alphaAtLocal({-1, 4}), 0);  // outside the quad
    s->setFlippedX(true);
    // The lookup has to go through the flipped uv, so the opaque and the clear side change places.
    EXPECT_EQ(s->alphaAtLocal({1, 4}), 0);
    EXPECT_EQ(s->alphaAtLocal({6, 4}), 255);
}

TEST_F(SpriteTest, CloneKeepsPictureAndFlags) {
    Sprite* s = Sprite::create("sheet.png", Rect(8, 4, 16, 8));
    ASSERT_NE(s, nullptr);
    s->setFlippedX(true);
    s->setGrey(true);
    s->setPosition(5, 6);
    // The cast fails if clone() hands back a plain node instead of a sprite.
    auto* c = dynamic_cast<Sprite*>(s->clone());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTextureRect(), Rect(8, 4, 16, 8));
    EXPECT_TRUE(c->isFlippedX());
    EXPECT_TRUE(c->isGrey());
    EXPECT_EQ(c->getPosition(), Vec2(5, 6));
    // The same pointer is expected: the clone shares the texture and doesn't load or copy one.
    EXPECT_EQ(c->getTexture(), s->getTexture());
}

TEST_F(SpriteTest, EmptySpriteDrawsNothing) {
    // Created without a picture, this is a valid sprite and not a failure, so it must survive a
    // visit and simply add no command.
    Sprite* s = Sprite::create();
    ASSERT_NE(s, nullptr);
    Renderer r;
    s->visit(r, AffineTransform::IDENTITY);
    EXPECT_TRUE(r.commands().empty());
}
