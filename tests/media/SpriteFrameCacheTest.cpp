/*
 * Checks the cache that maps frame names to regions of a sheet texture, from loading a plist to
 * drawing its frames and removing them again. Most tests load sheet.plist first and then look at a
 * frame directly or through a sprite made from it. Sheets that cannot be used are fed in as text
 * with a ready texture, and must leave the cache empty and a reason in getLastError(). The removal
 * tests cover who keeps a frame alive and which sheet a name belongs to.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"

using namespace eng;

class SpriteFrameCacheTest : public MediaTest {
protected:
    // Looks the instance up on each call, so the fixture stores no pointer that could go stale.
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, SheetFramesAreFoundByNameWithTheirSizes) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist")) << cache()->getLastError();
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_EQ(cache()->size(), 3u);
    SpriteFrame* plain = cache()->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(0, 0, 16, 16));
    EXPECT_EQ(plain->getOriginalSize(), Size(16, 16));
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 64);
    SpriteFrame* turned = cache()->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The size is that of the upright picture, 8x16, although the stored region is a quarter turn
    // round and covers 16x8 texels.
    EXPECT_EQ(turned->getOriginalSize(), Size(8, 16));
    EXPECT_EQ(cache()->getSpriteFrameByName("absent.png"), nullptr);
    EXPECT_FALSE(cache()->hasSpriteFrame("absent.png"));
    // Loading again is harmless.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache()->size(), 3u);
}

// The picture of a frame stored a quarter turn clockwise must come out
// upright: check the texel under each corner of the sprite.
TEST_F(SpriteFrameCacheTest, RotatedFrameDrawsUpright) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(8, 16));
    Vec2 corners[4], uv[4];
    ASSERT_TRUE(s->localQuad(corners, uv));
    // Corners are numbered bottom left, bottom right, top left, top right, so corner 3 holds the
    // full upright size.
    EXPECT_EQ(corners[3], Vec2(8, 16));
    // The region occupies texels x 16..31, y 0..7. The picture's top-left is
    // the region's top-right; its bottom-left the region's top-left.
    struct Expect {
        int corner, x, y;
    } cases[] = {{2, 31, 0}, {0, 16, 0}, {1, 16, 7}, {3, 31, 7}};
    // Corners 0 and 3 are diagonal opposites, so their mean is the middle of the region whichever
    // way the texture is turned.
    const Vec2 centre = (uv[0] + uv[3]) * 0.5f;
    for (const auto& e : cases) {
        int x = 0, y = 0;
        // A corner's uv lies on the border between texels and could round into the neighbouring
        // frame. Moving it 2% towards the centre shifts it 0.16 texel along the 16-texel side and
        // 0.08 along the 8-texel side: for corner 2, x goes from 32 to 31.84 and reads as texel
        // 31.
        texelAt(uv[e.corner] + (centre - uv[e.corner]) * 0.02f, 64, 32, &x, &y);
        EXPECT_EQ(x, e.x) << "corner " << e.corner;
        EXPECT_EQ(y, e.y) << "corner " << e.corner;
    }
}

TEST_F(SpriteFrameCacheTest, TrimmedFrameSitsWhereTheUntrimmedPictureHadIt) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(s, nullptr);
    // The content size stays that of the untrimmed picture, so layout and anchor don't depend on
    // how much was cut away; only the quad shrinks.
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    Vec2 corners[4], uv[4];
    ASSERT_TRUE(s->localQuad(corners, uv));
    // Centred (3,3) plus the offset (2,-1), y up.
    EXPECT_EQ(corners[0], Vec2(5, 2));
    // The trimmed picture is 10x10: (16 - 10) / 2 = 3 centres it, the offset moves it to (5,2),
    // and adding 10 gives (15,12).
    EXPECT_EQ(corners[3], Vec2(15, 12));
    s->setFlippedX(true);
    ASSERT_TRUE(s->localQuad(corners, uv));
    // The flip mirrors the trim margin along with the texture. The right margin of 16 - 15 = 1
    // becomes the left one, while y stays at 2.
    EXPECT_EQ(corners[0], Vec2(1, 2));
}

TEST_F(SpriteFrameCacheTest, ChangingTheFrameOfASprite) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isFrameDisplayed(cache()->getSpriteFrameByName("plain.png")));
    EXPECT_TRUE(s->setSpriteFrame("turned.png"));
    EXPECT_EQ(s->getContentSize(), Size(8, 16));
    // The rotation flag has to change together with the rectangle; a sprite that kept the old flag
    // would sample the turned region sideways.
    EXPECT_TRUE(s->isTextureRectRotated());
    EXPECT_TRUE(s->isFrameDisplayed(cache()->getSpriteFrameByName("turned.png")));
    // An unknown frame is refused and the sprite keeps what it shows.
    EXPECT_FALSE(s->setSpriteFrame("absent.png"));
    // The cast picks the overload that takes a frame, since a bare nullptr could also match the
    // one that takes a name.
    EXPECT_FALSE(s->setSpriteFrame(static_cast<SpriteFrame*>(nullptr)));
    EXPECT_EQ(s->getContentSize(), Size(8, 16));
    EXPECT_TRUE(s->isFrameDisplayed(cache()->getSpriteFrameByName("turned.png")));
}

TEST_F(SpriteFrameCacheTest, RemovingFramesAndSheets) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    // This reference keeps the frame in use through the purge below and keeps the object alive
    // once the sheet is removed.
    RefPtr<SpriteFrame> held = cache()->getSpriteFrameByName("plain.png");
    cache()->removeSpriteFrameByName("turned.png");
    EXPECT_EQ(cache()->getSpriteFrameByName("turned.png"), nullptr);
    // References still waiting in the pool could make a frame look used, so they have to go before
    // the purge.
    AutoreleasePool::current().clear();  // as the director does after each frame
    cache()->removeUnusedSpriteFrames();  // only the held one survives
    EXPECT_NE(cache()->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("trimmed.png"), nullptr);
    // Unlike the purge, removing by sheet drops a frame's entry even while someone holds the
    // frame.
    cache()->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(cache()->size(), 0u);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_EQ(held->getRect(), Rect(0, 0, 16, 16));  // a held frame outlives the cache entry
}

// Sheets that must be refused whole, with a message that says why.
struct BadSheet {
    // Serves both as the sheet name given to the cache and as the test's name suffix, so it must
    // be unique and made of letters, digits and underscores.
    const char* name;
    const char* text;
    // A piece of text the error message must contain; for faults inside a frame it is mostly the
    // frame's name.
    const char* mentions;
};

class SpriteFrameCacheBadSheetTest : public SpriteFrameCacheTest, public ::testing::WithParamInterface<BadSheet> {};

TEST_P(SpriteFrameCacheBadSheetTest, IsRefusedWholeWithAReason) {
    const BadSheet& b = GetParam();
    // The texture is loaded up front and handed over, so a refusal can only come from the sheet
    // text.
    Texture2D* tex = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_FALSE(cache()->addSpriteFramesWithText(b.text, b.name, tex));
    // This matters most for sheets with a good frame ahead of the bad one, such as ok.png before
    // big.png: the good one must not stay behind.
    EXPECT_EQ(cache()->size(), 0u);
    EXPECT_NE(cache()->getLastError().find(b.mentions), std::string::npos) << cache()->getLastError();
}

// Both macros rely on adjacent string literals being joined, so their arguments must be literals,
// and several FRAMEs are written side by side with no comma between them.
#define SHEET(frames) "<plist><dict><key>frames</key><dict>" frames "</dict></dict></plist>"
#define FRAME(name, rect) "<key>" name "</key><dict><key>frame</key><string>" rect "</string></dict>"

// The rectangles are measured against the 64x32 texture. For big.png, 60 + 8 = 68 passes the right
// edge. For r.png, 40x8 would fit as written, but rotated it takes up 8x40 and 40 exceeds 32, so
// the check has to swap the sides first. The format case has an empty but present frames
// dictionary, which leaves the format number as the only reason to refuse. The lambda at the end
// turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFrameCacheBadSheetTest,
    ::testing::Values(
        BadSheet{"truncated", "<plist><dict><key>frames</key><dict><key>a.png</key><dict>", "malformed XML"},
        BadSheet{"empty", "", "malformed XML"},
        BadSheet{"no_frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", "no 'frames'"},
        BadSheet{"bad_rect", SHEET(FRAME("a.png", "{{0,0},{16}}")), "frame 'a.png'"},
        BadSheet{"text_rect", SHEET(FRAME("a.png", "{{0,zero},{16,16}}")), "frame 'a.png'"},
        BadSheet{"outside_texture", SHEET(FRAME("ok.png", "{{0,0},{8,8}}") FRAME("big.png", "{{60,0},{8,8}}")),
                 "big.png"},
        BadSheet{"rotated_outside", SHEET("<key>r.png</key><dict><key>frame</key><string>{{0,0},{40,8}}</string>"
                                          "<key>rotated</key><true/></dict>"),
                 "r.png"},
        BadSheet{"twice", SHEET(FRAME("a.png", "{{0,0},{8,8}}") FRAME("a.png", "{{8,0},{8,8}}")), "twice"},
        BadSheet{"value_without_key", SHEET("<string>{{0,0},{8,8}}</string>"), "without a key"},
        BadSheet{"format", "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
                           "<integer>9</integer></dict></dict></plist>",
                 "unsupported format"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteFrameCacheTest, MissingSheetOrTextureIsReported) {
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("absent.plist"));
    EXPECT_NE(cache()->getLastError().find("absent.plist"), std::string::npos);
    // Here the sheet itself is readable and only the texture named in the call is missing. The
    // sheet must then not be marked as loaded, or a later attempt could be skipped.
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("sheet.plist", "absent.png"));
    EXPECT_NE(cache()->getLastError().find("absent.png"), std::string::npos);
    EXPECT_EQ(cache()->size(), 0u);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("sheet.plist"));
}

TEST_F(SpriteFrameCacheTest, RemovingASheetKeepsNamesALaterSheetTookOver) {
    Texture2D* tex = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(tex, nullptr);
    const std::string first = SHEET(FRAME("shared.png", "{{0,0},{8,8}}") FRAME("own.png", "{{8,0},{8,8}}"));
    const std::string second = SHEET(FRAME("shared.png", "{{16,0},{4,4}}"));
    ASSERT_TRUE(cache()->addSpriteFramesWithText(first, "first", tex));
    // The second sheet redefines shared.png, so from here on that name belongs to "second" and
    // only own.png is still owned by "first".
    ASSERT_TRUE(cache()->addSpriteFramesWithText(second, "second", tex));
    cache()->removeSpriteFramesFromFile("first");
    EXPECT_EQ(cache()->getSpriteFrameByName("own.png"), nullptr);
    ASSERT_NE(cache()->getSpriteFrameByName("shared.png"), nullptr);
    // The 4x4 rectangle shows that the surviving entry is the second sheet's and not the 8x8 one
    // from the first.
    EXPECT_EQ(cache()->getSpriteFrameByName("shared.png")->getRect(), Rect(16, 0, 4, 4));
}

TEST_F(SpriteFrameCacheTest, TruncatedSheetFileIsRefusedWithItsName) {
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("truncated.plist"));
    EXPECT_NE(cache()->getLastError().find("malformed XML"), std::string::npos) << cache()->getLastError();
    // The message must carry both the parser's reason and the file it arose in.
    EXPECT_NE(cache()->getLastError().find("truncated.plist"), std::string::npos) << cache()->getLastError();
    EXPECT_EQ(cache()->size(), 0u);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("plain.png"), nullptr);
}
