/*
 * Checks how a Scale9Sprite cuts a picture into nine pieces and lays them over its content size.
 * The cap insets mark the centre; pieces() pairs each source rectangle with its destination, and a
 * visit issues one command for each pair. The cases vary the insets, the content size and the
 * frame's rotation, and check that sources stay within the picture and destinations within the
 * content.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/media/Scale9Sprite.h"

using namespace eng;

class Scale9SpriteTest : public MediaTest {};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhileTheCentreStretches) {
    Scale9Sprite* s = Scale9Sprite::create("nine.png", Rect(3, 3, 6, 6));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(12, 12));  // the picture's size until told otherwise
    s->setContentSize({40, 20});
    // The pieces run from left to right in rows from the bottom up, so index 0 is bottom left, 4
    // the centre and 8 top right.
    const auto pieces = s->pieces();
    ASSERT_EQ(pieces.size(), 9u);
    // Bottom-left corner: 3x3 at the origin, from the picture's bottom-left.
    EXPECT_EQ(pieces[0].dst, Rect(0, 0, 3, 3));
    // Destinations count y upwards but sources count it from the picture's top, so the bottom
    // three rows begin at 12 - 3 = 9.
    EXPECT_EQ(pieces[0].src, Rect(0, 9, 3, 3));
    // Centre: everything between the corners.
    EXPECT_EQ(pieces[4].dst, Rect(3, 3, 34, 14));
    EXPECT_EQ(pieces[4].src, Rect(3, 3, 6, 6));
    // Top-right corner.
    EXPECT_EQ(pieces[8].dst, Rect(37, 17, 3, 3));
    EXPECT_EQ(pieces[8].src, Rect(9, 0, 3, 3));

    Renderer r;
    s->visit(r, AffineTransform::IDENTITY);
    EXPECT_EQ(r.commands().size(), 9u);
}

struct InsetCase {
    const char* what;
    Rect given;
    Rect kept;
};

TEST_F(Scale9SpriteTest, InsetsAreDefaultedAndClampedToThePicture) {
    const InsetCase cases[] = {
        {"zero means the middle third", Rect::ZERO, Rect(4, 4, 4, 4)},
        {"inside is kept", Rect(2, 1, 5, 6), Rect(2, 1, 5, 6)},
        {"too wide is clamped", Rect(3, 3, 50, 50), Rect(3, 3, 9, 9)},
        {"negative origin is clamped", Rect(-5, -5, 4, 4), Rect(0, 0, 4, 4)},
    };
    // Clamping keeps the origin where it can: from 3 only 12 - 3 = 9 units remain. A negative
    // origin moves to 0 and the size of 4 is kept.
    for (const auto& c : cases) {
        Scale9Sprite* s = Scale9Sprite::create("nine.png", c.given);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getCapInsets(), c.kept) << c.what;
        s->setContentSize({30, 30});
        for (const auto& p : s->pieces()) {
            EXPECT_GE(p.src.getMinX(), 0) << c.what;
            EXPECT_LE(p.src.getMaxX(), 12) << c.what;
            EXPECT_GE(p.src.getMinY(), 0) << c.what;
            EXPECT_LE(p.src.getMaxY(), 12) << c.what;
        }
    }
}

TEST_F(Scale9SpriteTest, ContentSmallerThanTheCornersShrinksThemWithoutOverlap) {
    Scale9Sprite* s = Scale9Sprite::create("nine.png", Rect(3, 3, 6, 6));
    ASSERT_NE(s, nullptr);
    // The left and right corners want 3 + 3 = 6 units but only 4 exist, so the columns must
    // shrink; the height of 12 fits unchanged.
    s->setContentSize({4, 12});
    float covered = 0;
    for (const auto& p : s->pieces()) {
        EXPECT_GE(p.dst.getMinX(), 0);
        EXPECT_LE(p.dst.getMaxX(), 4);
        covered += p.dst.size.width * p.dst.size.height;
    }
    EXPECT_FLOAT_EQ(covered, 4 * 12);  // the pieces tile the content exactly
}

TEST_F(Scale9SpriteTest, RotatedFrameSlicesFromTheTurnedRegion) {
    // The sheet has to be registered first, since the frame is looked up by name in this cache.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("turned.png", Rect(2, 2, 4, 12));
    ASSERT_NE(s, nullptr);
    // The size is reported upright, 8 by 16, although the turned frame takes up 16 by 8 texels in
    // the sheet.
    EXPECT_EQ(s->getOriginalSize(), Size(8, 16));
    Renderer r;
    s->visit(r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.commands().size(), 9u);
    // Every texture coordinate stays within the region x 16..32, y 0..8.
    for (const auto& c : r.commands()) {
        for (const auto& v : c.vertices) {
            EXPECT_GE(v.uv.x * 64, 16 - 1e-3);
            EXPECT_LE(v.uv.x * 64, 32 + 1e-3);
            EXPECT_GE(v.uv.y * 32, -1e-3);
            EXPECT_LE(v.uv.y * 32, 8 + 1e-3);
        }
    }
    // The drawn top-left corner shows the picture's top-left: the region's top-right.
    const auto& topLeft = r.commands()[6];
    int x = 0, y = 0;
    // Vertex 2 lies exactly on the region's edge at x = 32, which would round into the
    // neighbouring texel. A tenth of the way to the opposite corner, 0.2 texels of a 2-texel
    // piece, gives 31.8 and so texel 31.
    texelAt(topLeft.vertices[2].uv + (topLeft.vertices[1].uv - topLeft.vertices[2].uv) * 0.1f, 64, 32, &x, &y);
    EXPECT_EQ(x, 31);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("absent.png"), nullptr);
}

TEST_F(Scale9SpriteTest, GreyAndOpacityReachEveryPiece) {
    Scale9Sprite* s = Scale9Sprite::create("nine.png", Rect(3, 3, 6, 6));
    ASSERT_NE(s, nullptr);
    s->setGrey(true);
    s->setOpacity(100);
    Renderer r;
    s->visit(r, AffineTransform::IDENTITY);
    for (const auto& c : r.commands()) {
        EXPECT_TRUE(c.grey);
        EXPECT_EQ(c.vertices[0].color.a, 100);
    }
}
