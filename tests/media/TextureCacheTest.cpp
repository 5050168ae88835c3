// Decoding pictures into RGBA rows, and decoding them ahead on the worker.
#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

#include "MediaTestSupport.h"
#include "engine/core/AsyncTaskPool.h"
#include "engine/media/Texture2D.h"

using eng::Texture2D;
using eng::TextureCache;

namespace {

// A file that cannot be opened gives an empty vector, because the stream iterator then equals the
// end at once. A missing test picture therefore shows up as a failed decoding, not as a read
// error.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextureCacheTest : public MediaTest {
protected:
    // Waits for the worker first, so that a decoding a test left queued is over before the base
    // class cleans up.
    void TearDown() override {
        eng::AsyncTaskPool::getInstance()->waitIdle();
        MediaTest::TearDown();
    }
};

TEST_F(TextureCacheTest, EveryLayoutOfPictureDecodesIntoRgbaRows) {
    // Each case checks the size of the whole picture and the colour of one pixel, x from the left
    // and y from the top.
    struct Case {
        const char* file;
        int w, h;
        int x, y;
        std::array<std::uint8_t, 4> rgba;
    };
    const Case cases[] = {
        {"sheet.png", 64, 32, 5, 3, {20, 12, 0, 255}},   // RGBA, as decoded
        {"sheet.png", 64, 32, 50, 30, {200, 120, 0, 0}},  // its clear corner
        {"rgb.png", 6, 4, 5, 3, {200, 180, 7, 255}},      // no alpha: opaque
        {"palette.png", 4, 2, 1, 0, {5, 150, 250, 255}},  // colours from the palette
        {"palette.png", 4, 2, 1, 1, {200, 10, 20, 255}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = fileBytes(data(c.file));
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(Texture2D::decodeImage(bytes.data(), bytes.size(), &px, &w, &h)) << c.file;
        EXPECT_EQ(w, c.w) << c.file;
        EXPECT_EQ(h, c.h) << c.file;
        // Must hold before the pixel is read, since the index below relies on four bytes for every
        // pixel.
        ASSERT_EQ(px.size(), static_cast<std::size_t>(w * h * 4)) << c.file;
        // Rows follow each other without padding. Pixel (5, 3) of the 64 wide sheet starts at byte
        // (3 * 64 + 5) * 4 = 788.
        const std::uint8_t* p = &px[(static_cast<std::size_t>(c.y) * w + c.x) * 4];
        EXPECT_EQ((std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]}), c.rgba) << c.file << " at " << c.x << "," << c.y;
    }
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    const std::vector<std::uint8_t> notAPicture = fileBytes(data("malformed.fnt"));
    EXPECT_FALSE(Texture2D::decodeImage(notAPicture.data(), notAPicture.size(), &px, &w, &h));
    // No bytes at all is an ordinary failure, even with a null pointer.
    EXPECT_FALSE(Texture2D::decodeImage(nullptr, 0, &px, &w, &h));
}

// Bytes of one 2x2 picture in a format SDL writes, through an RWops in memory.
std::vector<std::uint8_t> encoded(bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    // A stream over fixed memory cannot grow, so the buffer starts with 64 KiB, far more than a
    // 2x2 picture needs.
    std::vector<std::uint8_t> out(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 after the stream keeps it open after saving; its position is still needed below.
    const int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 90) : SDL_SaveBMP_RW(s, rw, 0);
    // The write position is the encoded length, which cuts off the unused room. A failed save
    // returns an empty vector, and the tests assert against that.
    out.resize(rc == 0 ? static_cast<std::size_t>(SDL_RWtell(rw)) : 0);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// The game ships PNG and JPEG pictures only; bytes in any other format the
// image library knows are not handed to its decoders.
TEST_F(TextureCacheTest, OnlyPngAndJpegAreDecoded) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    const std::vector<std::uint8_t> jpeg = encoded(true);
    ASSERT_FALSE(jpeg.empty());
    ASSERT_TRUE(Texture2D::decodeImage(jpeg.data(), jpeg.size(), &px, &w, &h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // JPEG is lossy, so the red of 200 is only expected to come back within 8.
    EXPECT_NEAR(px[0], 200, 8);
    // Copies by the string's length, so zero bytes inside survive. That is why the GIF is built
    // with an explicit length of 35: without it the string would end at its first zero byte.
    auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    const std::pair<const char*, std::vector<std::uint8_t>> others[] = {
        {"bmp", encoded(false)},
        {"svg", text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>")},
        {"short svg", text("<svg")},
        {"pnm", text("P6\n2 2\n255\n" + std::string(12, '\x7f'))},
        {"xpm", text("/* XPM */\nstatic char *x[] = {\"2 2 1 1\", \"a c #ff0000\", \"aa\", \"aa\"};\n")},
        {"gif", text(std::string("GIF89a\x02\x00\x02\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x84\x51\x00;", 35))},
    };
    for (const auto& [what, bytes] : others) {
        // Empty input is refused whatever its format, so a failed encoding would let the check
        // below pass without testing anything.
        ASSERT_FALSE(bytes.empty()) << what;
        EXPECT_FALSE(Texture2D::decodeImage(bytes.data(), bytes.size(), &px, &w, &h)) << what;
    }
}

TEST_F(TextureCacheTest, APreloadedPictureIsTakenByAddImageAndNotDecodedAgain) {
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_TRUE(cache->preloadImage("sheet.png"));
    EXPECT_TRUE(cache->isPreloading("sheet.png"));
    EXPECT_TRUE(cache->preloadImage("sheet.png")) << "asking twice queues one decoding";
    // A picture being preloaded is not in the cache yet; it counts only once addImage has taken
    // it.
    EXPECT_EQ(cache->size(), 0u);
    Texture2D* tex = cache->addImage("sheet.png");  // waits for the worker if it has not finished
    ASSERT_NE(tex, nullptr);
    EXPECT_FALSE(cache->isPreloading("sheet.png"));
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(cache->addImage("sheet.png"), tex);
    // Decoded separately from the same file, as the reference for the preloaded pixels.
    Texture2D* direct = Texture2D::createWithImageData(fileBytes(data("sheet.png")));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(tex->getPixels(), direct->getPixels());
    EXPECT_EQ(tex->getPixelsWide(), 64);
    EXPECT_TRUE(cache->preloadImage("sheet.png")) << "a cached picture counts as ready";
    // The true above came from the cached texture, so no new decoding was queued.
    EXPECT_FALSE(cache->isPreloading("sheet.png"));
}

TEST_F(TextureCacheTest, PreloadFailuresAreReportedOrLeaveNothingBehind) {
    TextureCache* cache = TextureCache::getInstance();
    // A file that cannot be read is refused right here. One that reads but does not decode is
    // accepted, as below, and fails only when addImage asks for it.
    EXPECT_FALSE(cache->preloadImage("missing.png"));
    EXPECT_FALSE(cache->isPreloading("missing.png"));
    EXPECT_FALSE(cache->preloadImage(""));
    // Read but not a picture: the later request gets nothing and nothing is kept.
    ASSERT_TRUE(cache->preloadImage("malformed.fnt"));
    EXPECT_EQ(cache->addImage("malformed.fnt"), nullptr);
    EXPECT_FALSE(cache->isPreloading("malformed.fnt"));
    EXPECT_EQ(cache->size(), 0u);
    // Dropping everything drops decodings on their way too.
    ASSERT_TRUE(cache->preloadImage("nine.png"));
    cache->removeAllTextures();
    EXPECT_FALSE(cache->isPreloading("nine.png"));
    // Dropping the preload does not block the name: a later request still loads the picture.
    EXPECT_NE(cache->addImage("nine.png"), nullptr);
}

}  // namespace
