// The accelerated renderer and the software canvas draw the same scenes from
// the same command list: their pictures agree within a small tolerance
// (filtering and edge rules differ by a texel here and there, nothing a
// person would call a different picture). The accelerated path needs an
// accelerated SDL renderer with render targets; here SDL's offscreen video
// driver gives one on Mesa's software GL, and without it the tests skip.
#include "SdlTestSupport.h"

#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/Layer.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/ClippingRectangleNode.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Label.h"
#include "engine/media/Scale9Sprite.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/sdl/SdlApplication.h"
#include "engine/sdl/SdlGpuBackend.h"

using namespace eng;

namespace {

// Rgba has wider channels than a byte; they must be within 0..255 or the casts wrap them.
Color4B c4(const Rgba& c) {
    return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
            static_cast<std::uint8_t>(c.a)};
}

// A smooth picture (so that nearest and linear sampling nearly agree), with
// a clear border and a translucent band.
Texture2D* smooth(int w = 64, int h = 64) {
    return RenderTest::picture(w, h, [w, h](int x, int y) {
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return Rgba{0, 0, 0, 0};
        // For a height of 64 the band is rows 33 to 37, five rows at half alpha across a picture
        // that is otherwise opaque inside its border.
        const int a = (y > h / 2 && y < h / 2 + 6) ? 128 : 255;
        return Rgba{x * 255 / w, y * 255 / h, 128, a};
    });
}

Texture2D* disc() {
    return RenderTest::picture(64, 64, [](int x, int y) {
        // Measures from the pixel's centre, which makes the disc symmetric about 32. Pixel (32,
        // 32) lies 0.7 from the middle and is white; (0, 0) lies 44.5 away and is clear. Outside,
        // only the alpha drops while the colour stays white.
        const float dx = static_cast<float>(x) + 0.5f - 32, dy = static_cast<float>(y) + 0.5f - 32;
        return std::sqrt(dx * dx + dy * dy) < 24 ? kWhite : Rgba{255, 255, 255, 0};
    });
}

// The shape of a mask, in opaque white. The draw call takes two corners, so Rect(400, 200, 50,
// 150) becomes (400, 200) to (450, 350).
DrawNode* rects(std::initializer_list<Rect> list) {
    DrawNode* d = DrawNode::create();
    for (const Rect& r : list) d->drawSolidRect(r.origin, {r.getMaxX(), r.getMaxY()}, Color4B(255, 255, 255, 255));
    return d;
}

Sprite* sprite(Texture2D* t, float x, float y, float scale = 1, float rotation = 0) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(x, y);
    s->setScale(scale);
    s->setRotation(rotation);
    return s;
}

// The scene is built by a function because kScenes exists before main, when there is no director
// or texture cache. It also runs again for each frame size, after TearDown has thrown the earlier
// textures away. Coordinates are in the 720 x 1280 design.
struct SceneCase {
    const char* name;
    std::function<void(eng::Scene*)> build;
};

const SceneCase kScenes[] = {
    {"colour and gradient layers",
     [](eng::Scene* s) {
         s->addChild(LayerGradient::create(c4(kBlue), c4(kRed)));
         // Translucent over the gradient, so both paths have to blend here; the green layer
         // further down is opaque.
         auto* l = LayerColor::create(Color4B(255, 255, 0, 100), 300, 400);
         l->setPosition(100, 200);
         s->addChild(l);
         auto* solidLayer = LayerColor::create(c4(kGreen), 120, 80);
         solidLayer->setPosition(500, 1000);
         s->addChild(solidLayer);
     }},
    {"pictures upright, scaled, turned, tinted, grey and added",
     [](eng::Scene* s) {
         s->addChild(LayerColor::create(Color4B(40, 60, 80, 255)));
         // One texture serves all the upright, turned, tinted, grey and flipped sprites, so what
         // is set on one sprite must not leak into the next.
         Texture2D* t = smooth();
         s->addChild(sprite(t, 120, 1100));
         s->addChild(sprite(t, 360, 1050, 2.5f));
         s->addChild(sprite(t, 150, 800, 2, 30));
         Sprite* tinted = sprite(t, 450, 750, 3);
         tinted->setColor(Color3B(255, 128, 64));
         tinted->setOpacity(180);
         s->addChild(tinted);
         Sprite* grey = sprite(t, 200, 450, 3);
         grey->setGrey(true);
         s->addChild(grey);
         Sprite* flipped = sprite(t, 560, 450, 2);
         flipped->setFlippedX(true);
         s->addChild(flipped);
         Sprite* glow = sprite(disc(), 360, 250, 4);
         glow->setColor(Color3B(255, 64, 0));
         // Adding the glow's red 255 to the backdrop's 40 gives 295, so both paths must clamp to
         // 255 in the same way.
         glow->setBlendMode(BlendMode::Additive);
         s->addChild(glow);
     }},
    {"nine-slice, shapes and text",
     [](eng::Scene* s) {
         s->addChild(LayerColor::create(Color4B(20, 20, 20, 255)));
         // A green middle third inside a red frame: a slice cut in the wrong place shows at once
         // as the wrong colour.
         Texture2D* frame = RenderTest::picture(30, 30, [](int x, int y) {
             return (x >= 10 && x < 20 && y >= 10 && y < 20) ? Rgba{40, 200, 60, 255} : Rgba{200, 40, 40, 255};
         });
         auto* nine = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(frame, Rect(0, 0, 30, 30)),
                                                          Rect(10, 10, 10, 10));
         // The 10 pixel borders keep their size, so the green middle stretches from 10 x 10 to 380
         // x 180.
         nine->setContentSize(Size(400, 200));
         nine->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
         nine->setPosition(100, 900);
         s->addChild(nine);
         DrawNode* d = DrawNode::create();
         d->drawSolidPoly({{100, 300}, {600, 350}, {350, 700}}, Color4B(0, 128, 255, 200));
         d->drawSolidRect({400, 100}, {650, 250}, Color4B(255, 255, 255, 255));
         s->addChild(d);
         Label* l = Label::createWithTTF("Larder 123", Label::getSystemFontFile(), 64);
         l->setPosition(360, 800);
         l->setTextColor(Color4B(255, 220, 0, 255));
         s->addChild(l);
     }},
    {"masks, holes, nested masks and scissors",
     [](eng::Scene* s) {
         s->addChild(LayerColor::create(c4(kGreen)));
         auto* holes = ClippingNode::create(rects({Rect(100, 100, 100, 100), Rect(400, 200, 50, 150)}));
         // Inverted, the two rectangles are where the layer is not drawn. Elsewhere black at alpha
         // 191 leaves the green at 64/255, about a quarter.
         holes->setInverted(true);
         holes->addChild(LayerColor::create(Color4B(0, 0, 0, 191)));
         s->addChild(holes);
         // The disc's radius of 24 grows to 144, so the mask spans about x 216..504 and y
         // 656..944.
         Sprite* mask = sprite(disc(), 360, 800, 6);
         auto* cut = ClippingNode::create(mask);
         // The scaled edge of the disc may be filtered to alphas in between; the cut is made at
         // half.
         cut->setAlphaThreshold(0.5f);
         cut->addChild(sprite(smooth(), 360, 800, 6));
         auto* inner = ClippingNode::create(rects({Rect(300, 700, 200, 60)}));
         // The inner mask works inside the outer one. Magenta covers the disc except for the
         // rectangle 300..500 by 700..760, so the smooth picture beneath is seen only where that
         // rectangle and the disc meet.
         inner->setInverted(true);
         inner->addChild(LayerColor::create(Color4B(255, 0, 255, 255)));
         cut->addChild(inner);
         s->addChild(cut);
         // Clips a layer of full size to 300 x 100 by a rectangle, with no mask shape to draw.
         auto* scissor = ClippingRectangleNode::create(Rect(50, 1100, 300, 100));
         scissor->addChild(LayerColor::create(c4(kRed)));
         s->addChild(scissor);
     }},
};

// The GL libraries SDL loaded stay loaded to the end of the process, so
// that what they keep for good is reported against their names (and
// suppressed by tests/lsan-suppressions.txt) rather than as leaks of
// unknown code.
void keepGlLibrariesLoaded() {
    // Walks the libraries loaded at this moment, so it has to be called after the renderer is
    // created and before it is destroyed.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The name may be null or, for the main program, empty; neither matches a part below.
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"dri", "mesa", "EGL", "GL", "LLVM", "gallium", "glapi"})
                if (name.find(part) != std::string::npos) {
                    // RTLD_NOLOAD loads nothing new: it only finds the library already present,
                    // and RTLD_NODELETE then keeps it through later closes. The handle is dropped
                    // on purpose, as it is never to be closed.
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            // Zero goes on to the next library; any other value would end the walk.
            return 0;
        },
        nullptr);
}

// Pixels differ "visibly" when a channel moves by more than this; a block
// of 16 x 16 design units whose average moves by more than kBlock has lost
// or gained something a person sees (edges that differ by a pixel, or a
// turned picture's texels by one, do not move a block's average that far; a
// missing or misplaced picture does).
constexpr int kVisible = 48;
constexpr int kBlockUnits = 16;
constexpr double kBlock = 32;

// Positions stay at -1 when nothing differs. They are only for the failure messages; the tests
// judge mean, visible and worstBlock.
struct Difference {
    double mean = 0;     // per channel
    double visible = 0;  // share of pixels
    int worstX = -1, worstY = -1, worst = 0;
    double worstBlock = 0;  // the largest change of a block's average channel
    int blockX = -1, blockY = -1;
};

// Both pictures must be w x h with four bytes a pixel. Alpha is left out of every measure. The
// first pass looks at single pixels, the second at averages of blocks, which tell a lost picture
// from shifted edges.
Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w, int h) {
    Difference d;
    // Keeps a block at 16 design units: 16 pixels at width 720, 32 at 1440. The width must be at
    // least 45, as the loops below step by this size and it would round down to 0.
    const int kBlockSize = kBlockUnits * w / 720;
    double sum = 0;
    long visible = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            int m = 0;
            for (int c = 0; c < 3; ++c) {
                const int diff = std::abs(a[i + c] - b[i + c]);
                sum += diff;
                m = std::max(m, diff);
            }
            // A pixel counts once, by its most changed channel.
            if (m > kVisible) ++visible;
            // Replaces the whole record, its mean and visible included. That does no harm because
            // the totals are kept in locals and written after the loop; filling the record earlier
            // would lose them here.
            if (m > d.worst) d = Difference{0, 0, x, y, m};
        }
    d.mean = sum / (3.0 * w * h);
    d.visible = static_cast<double>(visible) / (static_cast<double>(w) * h);
    // Only whole blocks are compared. Both tested sizes divide evenly into 45 x 80 blocks, so no
    // strip is left out.
    for (int by = 0; by + kBlockSize <= h; by += kBlockSize)
        for (int bx = 0; bx + kBlockSize <= w; bx += kBlockSize)
            for (int c = 0; c < 3; ++c) {
                long sa = 0, sb = 0;
                for (int y = by; y < by + kBlockSize; ++y)
                    for (int x = bx; x < bx + kBlockSize; ++x) {
                        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4 + c;
                        sa += a[i];
                        sb += b[i];
                    }
                // The sums are taken before the difference, so texels that swap places cancel out.
                // One column of 16 that turns from black to white moves the average by 255 / 16,
                // about 16, and stays under kBlock; a block that changes altogether moves it by
                // 255.
                const double moved = std::abs(sa - sb) / static_cast<double>(kBlockSize * kBlockSize);
                if (moved > d.worstBlock) {
                    d.worstBlock = moved;
                    d.blockX = bx;
                    d.blockY = by;
                }
            }
    return d;
}

// Holds two renderers side by side: an accelerated one on a hidden window of its own, and the
// offscreen display's for the software canvas. The parameter is the frame size in pixels. Skipping
// in SetUp leaves out the test body but TearDown still runs, so it must cope with members that
// were never set.
class BothPathsTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0);
        const auto [w, h] = GetParam();
        if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        // Remembered so that TearDown closes the video system only if it was opened.
        video_ = true;
        window_ = SDL_CreateWindow("both paths", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_) gpu_ = SdlGpuBackend::create(renderer_);
        // Before the skip below, so that the libraries are also kept when the renderer turns out
        // to be unfit.
        keepGlLibrariesLoaded();
        if (!gpu_) GTEST_SKIP() << "no accelerated renderer with render targets: " << SDL_GetError();
        DisplayOptions o;
        o.offscreen = true;
        o.width = w;
        o.height = h;
        display_ = SdlDisplay::open(o);
        ASSERT_NE(display_, nullptr);
        software_ = std::make_unique<SdlRenderBackend>(display_->getRenderer());
        Director* d = Director::getInstance();
        // Both frame sizes have the design's 9:16 shape, so the scale is exactly 1 or 2 and no
        // bars appear.
        d->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
        d->setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
    }

    void TearDown() override {
        // The order matters: each backend goes before the renderer it draws with, as destroying an
        // SDL renderer frees its textures too. The windows go after their renderers, and SDL
        // itself last.
        software_.reset();
        gpu_.reset();
        display_.reset();
        SpriteFrameCache::destroyInstance();
        BitmapFont::purgeCache();
        TrueTypeFont::purgeCache();
        TextureCache::destroyInstance();
        Director::reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_VideoQuit();
        SDL_Quit();
    }

    // Both pictures of the director's current frame.
    void draw(SdlFrameBackend& b, std::vector<std::uint8_t>* px, int* w, int* h) {
        Director* d = Director::getInstance();
        ASSERT_TRUE(b.drawFrame(*d->getRenderer(), d->getWinSize(), d->getScaleX(), d->getScaleY()));
        ASSERT_TRUE(b.readCanvas(px, w, h));
    }

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlGpuBackend> gpu_;
    std::unique_ptr<SdlDisplay> display_;
    std::unique_ptr<SdlRenderBackend> software_;
};

}  // namespace

TEST_P(BothPathsTest, SameScenesLookTheSame) {
    int index = 0;
    for (const SceneCase& sc : kScenes) {
        SCOPED_TRACE(sc.name);
        // A failure stays set for the rest of the test. Comparing with the state before this scene
        // means pictures are written for the first scene that fails and not again for the ones
        // after it.
        const bool failedBefore = ::testing::Test::HasFailure();
        eng::Scene* scene = eng::Scene::create();
        sc.build(scene);
        if (Director::getInstance()->getRunningScene())
            Director::getInstance()->replaceScene(scene);
        else
            Director::getInstance()->runWithScene(scene);
        // Brings the new scene on and records its commands; both draws below read this one frame.
        Director::getInstance()->step(1.0f / 60);
        std::vector<std::uint8_t> soft, gpu;
        int sw = 0, sh = 0, gw = 0, gh = 0;
        draw(*software_, &soft, &sw, &sh);
        draw(*gpu_, &gpu, &gw, &gh);
        // Has to stop the test, because compare walks both buffers with one width and height.
        ASSERT_EQ(sw, gw);
        ASSERT_EQ(sh, gh);
        EXPECT_EQ(sw, GetParam().first);
        const Difference d = compare(soft, gpu, sw, sh);
        EXPECT_LT(d.mean, 1.5) << "worst at " << d.worstX << "," << d.worstY << " by " << d.worst;
        // At 720 x 1280 this allows fewer than 13824 pixels with a visible change, enough for
        // edges but not for a picture of any size.
        EXPECT_LT(d.visible, 0.015) << "worst at " << d.worstX << "," << d.worstY << " by " << d.worst;
        EXPECT_LT(d.worstBlock, kBlock) << "block at " << d.blockX << "," << d.blockY;
        // Shows that the accelerated backend really drew something.
        EXPECT_GT(gpu_->getDrawCalls(), 0);
        if (!failedBefore && ::testing::Test::HasFailure()) {  // pictures to look at
            // The second scene at the smaller size gives both-paths-720-1-software.png and its
            // accelerated partner.
            const std::string stem = "both-paths-" + std::to_string(sw) + "-" + std::to_string(index);
            writePng(stem + "-software.png", soft, sw, sh);
            writePng(stem + "-accelerated.png", gpu, gw, gh);
        }
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(DesignAndDoubleSize, BothPathsTest,
                         ::testing::Values(std::make_pair(720, 1280), std::make_pair(1440, 2560)));

// A window on a display with an accelerated renderer draws through it; asked
// for software, or offscreen, it draws on the software canvas. Either way the
// window shows the scene.
TEST(WindowDrawingTest, TheWindowUsesTheAcceleratedRendererWherePresent) {
    const char* was = std::getenv("SDL_VIDEODRIVER");
    // A copy, because setenv may make the pointer from getenv invalid.
    const std::string saved = was ? was : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Puts the variable back on every way out, skips and failures included, and tells an unset
    // variable from an empty one. Declared ahead of the loop, it acts after each application is
    // gone.
    struct Restore {
        std::string v;
        bool had;
        ~Restore() {
            if (had)
                setenv("SDL_VIDEODRIVER", v.c_str(), 1);
            else
                unsetenv("SDL_VIDEODRIVER");
        }
    } restore{saved, was != nullptr};
    // CPU drivers are accepted in all three, so the software options alone decide the last two.
    struct Case {
        bool offscreen, software, acceptCpuGl, accelerated;
        const char* says;
    } cases[] = {
        {false, false, true, true, "accelerated"},
        {false, true, true, false, "software canvas"},
        {true, false, true, false, "software canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        SdlApplication app;
        ApplicationOptions o;
        o.display.offscreen = c.offscreen;
        o.display.software = c.software;
        o.display.width = 360;
        o.display.height = 640;
        o.display.vsync = false;
        o.audio = false;
        o.acceptCpuGl = c.acceptCpuGl;
        std::string error;
        if (!app.init(o, &error)) {
            // A plain window needs the offscreen video driver, which a machine may lack; the
            // offscreen display has no such excuse. A skip ends the whole test, not only this
            // case.
            if (!c.offscreen) GTEST_SKIP() << "no offscreen video: " << error;
            FAIL() << error;
        }
        keepGlLibrariesLoaded();
        // Asks the display's own renderer whether a backend can be built on it. This is tried only
        // where acceleration is expected; the backend made is dropped at once.
        if (c.accelerated && !SdlGpuBackend::create(app.getDisplay().getRenderer()))
            GTEST_SKIP() << "no accelerated renderer here";
        EXPECT_EQ(app.isAccelerated(), c.accelerated);
        EXPECT_NE(app.describeDrawing().find(c.says), std::string::npos) << app.describeDrawing();
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
        eng::Scene* scene = eng::Scene::create();
        // The window is half the design's size, so 360 x 640 design units cover 180 x 320 pixels
        // in the bottom left.
        auto* red = LayerColor::create(c4(kRed), 360, 640);
        scene->addChild(red);
        d->runWithScene(scene);
        app.frame(1.0f / 60);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(app.getDisplay().readFrame(&px, &w, &h));
        ASSERT_EQ(w, 360);
        auto pixel = [&](int x, int y) {
            // Rows are counted from the top. Pixel (90, 500) is left of 180 and below 320, hence
            // in the layer; (270, 100) is outside on both counts.
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            return Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]};
        };
        EXPECT_TRUE(near(pixel(90, 500), kRed));   // the layer: the bottom left quarter
        EXPECT_TRUE(near(pixel(270, 100), kBlack));
        // Each case starts its scene with runWithScene, so none may be left running from the case
        // before.
        Director::reset();
    }
}

// Where the only GL is a driver that draws on the CPU (as here, on Mesa's
// llvmpipe), a window keeps the software canvas: it is the faster of the two.
TEST(WindowDrawingTest, AGlDriverOnTheCpuCountsAsNoGpu) {
    const char* was = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = was ? was : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlApplication app;
    ApplicationOptions o;
    o.display.width = 360;
    o.display.height = 640;
    o.display.vsync = false;
    o.audio = false;
    std::string error;
    const bool opened = app.init(o, &error);
    // Only init needs the variable. It is put back before the first possible skip, so no guard
    // object is needed here.
    if (was)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!opened) GTEST_SKIP() << "no offscreen video: " << error;
    keepGlLibrariesLoaded();
    // An empty name means the renderer is not a GL one, and there is nothing to judge.
    const std::string device = SdlGpuBackend::deviceName(app.getDisplay().getRenderer());
    if (device.empty()) GTEST_SKIP() << "not a GL renderer";
    // acceptCpuGl keeps its default here, so the device name alone must decide between the two
    // ways of drawing.
    EXPECT_EQ(app.isAccelerated(), !SdlGpuBackend::isSoftwareRasteriser(device)) << device;
    if (SdlGpuBackend::isSoftwareRasteriser(device))
        EXPECT_NE(app.describeDrawing().find("software canvas"), std::string::npos);
    Director::reset();
}

// The names overlap on purpose: the radeonsi string also mentions LLVM, and the last real device
// also begins with Mesa, so neither word may decide by itself. An empty name does not count as a
// CPU driver.
TEST(WindowDrawingTest, CpuRasterisersAreKnownByTheirDriverNames) {
    EXPECT_TRUE(SdlGpuBackend::isSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(SdlGpuBackend::isSoftwareRasteriser("Mesa DRI Intel(R) ... Software Rasterizer"));
    EXPECT_FALSE(SdlGpuBackend::isSoftwareRasteriser("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
    EXPECT_FALSE(SdlGpuBackend::isSoftwareRasteriser("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(SdlGpuBackend::isSoftwareRasteriser(""));
}
