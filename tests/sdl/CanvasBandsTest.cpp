// The software canvas laid on several threads, band by band, is the same
// picture to the bit as laid on one; a canvas kept at the design size in a
// larger frame is shown scaled to fill its viewport.
#include "SdlTestSupport.h"

#include <cmath>

#include "engine/core/Layer.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Sprite.h"
#include "engine/sdl/CanvasScaler.h"
#include "engine/sdl/SdlApplication.h"

using namespace eng;

namespace {
Texture2D* gradientPicture() {
    return RenderTest::picture(48, 40, [](int x, int y) {
        return Rgba{x * 5, y * 6, 200 - x * 2, (x + y) % 7 == 0 ? 90 : 255};
    });
}
}  // namespace

TEST_F(RenderTest, BandsOnManyThreadsDrawWhatOneThreadDraws) {
    // Everything the canvas lays itself: fills, gradients, upright copies,
    // scaled and turned pictures, tints, a stencil and SDL's own batches
    // (a mirrored picture, a polygon) in between.
    scene->addChild(LayerGradient::create(Color4B(10, 20, 200, 255), Color4B(200, 40, 10, 255)));
    auto* veil = LayerColor::create(Color4B(255, 255, 0, 90), 500, 700);
    veil->setPosition(60, 300);
    scene->addChild(veil);
    Texture2D* t = gradientPicture();
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(60.0f + 53.0f * i, 200.0f + 80.0f * i);
        s->setScale(0.7f + 0.3f * static_cast<float>(i % 4));
        s->setRotation(i % 3 == 0 ? 0.0f : 17.0f * i);
        s->setFlippedX(i % 5 == 0);
        if (i % 2) s->setColor(Color3B(255, 160, 90));
        s->setOpacity(i % 4 == 3 ? 150 : 255);
        scene->addChild(s);
    }
    DrawNode* poly = DrawNode::create();
    poly->drawSolidPoly({{30, 1000}, {700, 1100}, {400, 1270}}, Color4B(0, 200, 100, 180));
    scene->addChild(poly);
    DrawNode* hole = DrawNode::create();
    hole->drawSolidRect({200, 500}, {520, 760}, Color4B(255, 255, 255, 255));
    auto* clip = ClippingNode::create(hole);
    clip->setInverted(true);
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, 120)));
    scene->addChild(clip);
    director()->step(1.0f / 60);

    std::vector<std::uint8_t> one;
    backend->setThreads(1);
    drawCommands(*director()->getRenderer());
    one = pixels;
    for (int threads : {2, 5, 8}) {
        backend->setThreads(threads);
        drawCommands(*director()->getRenderer());
        ASSERT_EQ(pixels.size(), one.size());
        EXPECT_TRUE(pixels == one) << threads << " threads";
    }
}

TEST(CanvasScalerTest, PixelCentresMapOntoPixelCentres) {
    // Two pixels, black and white, made four: the outer ones repeat the
    // edges, the inner ones lie a quarter of the way from each.
    const std::uint32_t src[2] = {0xff000000u, 0xffffffffu};
    std::uint32_t dst[4] = {};
    CanvasScaler s;
    s.prepare(2, 1, 4, 1);
    s.scaleRows(src, 2, dst, 4, 0, 1);
    auto grey = [](std::uint32_t p) { return static_cast<int>(p & 0xff); };
    EXPECT_EQ(grey(dst[0]), 0);
    EXPECT_NEAR(grey(dst[1]), 64, 1);
    EXPECT_NEAR(grey(dst[2]), 191, 1);
    EXPECT_EQ(grey(dst[3]), 255);
    for (std::uint32_t p : dst) EXPECT_EQ(p >> 24, 0xffu);
    // The same size: the same pixels.
    std::uint32_t same[2] = {};
    s.prepare(2, 1, 2, 1);
    s.scaleRows(src, 2, same, 2, 0, 1);
    EXPECT_EQ(same[0], src[0]);
    EXPECT_EQ(same[1], src[1]);
}

TEST(CappedCanvasTest, ALargeFrameShowsTheDesignSizedCanvasScaled) {
    ASSERT_EQ(SDL_Init(0), 0);
    {
        SdlApplication app;
        ApplicationOptions o;
        o.display.offscreen = true;
        o.display.width = 1440;
        o.display.height = 2600;  // taller than the design's shape: bars above and below
        o.audio = false;
        std::string error;
        ASSERT_TRUE(app.init(o, &error)) << error;
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
        d->setFrameSize({1440, 2600});
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
        auto* red = LayerColor::create(Color4B(255, 0, 0, 255), 360, 640);
        scene->addChild(red);
        d->runWithScene(scene);
        app.frame(1.0f / 60);
        EXPECT_EQ(app.getBackend().getCanvasWidth(), 720);  // drawn at the design size ...
        EXPECT_NE(app.describeDrawing().find("scaled"), std::string::npos);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(app.getDisplay().readFrame(&px, &w, &h));
        ASSERT_EQ(w, 1440);
        ASSERT_EQ(h, 2600);
        auto pixel = [&](int x, int y) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            return Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]};
        };
        // ... and shown at twice it, 20 pixels of bar above and below.
        EXPECT_TRUE(near(pixel(700, 10), kBlack));
        EXPECT_TRUE(near(pixel(700, 2590), kBlack));
        EXPECT_TRUE(near(pixel(100, 30), kBlue));
        EXPECT_TRUE(near(pixel(700, 2560), kRed));    // the red quarter: bottom left, 720 x 1280 pixels
        EXPECT_TRUE(near(pixel(740, 2560), kBlue));
        EXPECT_TRUE(near(pixel(700, 1310), kRed));
        EXPECT_TRUE(near(pixel(700, 1290), kBlue));
        Director::reset();
    }
    SDL_Quit();
}
