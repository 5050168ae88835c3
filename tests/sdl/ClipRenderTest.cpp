// Clipping as a person sees it: holes cut by inverted masks, drawing kept
// inside plain masks, masks cut at an alpha level, and scissor rectangles.
#include "SdlTestSupport.h"

#include <cmath>

#include "engine/core/Layer.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/ClippingRectangleNode.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Sprite.h"

using namespace eng;

namespace {
Color4B c4(const Rgba& c) {
    return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
            static_cast<std::uint8_t>(c.a)};
}
DrawNode* rects(std::initializer_list<Rect> list) {
    DrawNode* d = DrawNode::create();
    for (const Rect& r : list) d->drawSolidRect(r.origin, {r.getMaxX(), r.getMaxY()}, Color4B(255, 255, 255, 255));
    return d;
}
// A 64 x 64 picture of a disc: opaque inside radius 24, clear outside.
Texture2D* disc() {
    return RenderTest::picture(64, 64, [](int x, int y) {
        const float dx = static_cast<float>(x) + 0.5f - 32, dy = static_cast<float>(y) + 0.5f - 32;
        return std::sqrt(dx * dx + dy * dy) < 24 ? kWhite : Rgba{255, 255, 255, 0};
    });
}
}  // namespace

TEST_F(RenderTest, InvertedMaskCutsHolesInACover) {
    scene->addChild(LayerColor::create(c4(kGreen)));  // the board below
    auto* clip = ClippingNode::create(rects({Rect(100, 100, 100, 100), Rect(400, 700, 50, 150)}));
    clip->setInverted(true);
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, 191)));  // the dark cover
    scene->addChild(clip);
    frame();
    EXPECT_TRUE(near(at(150, 150), kGreen));         // first hole
    EXPECT_TRUE(near(at(425, 775), kGreen));         // second hole
    EXPECT_TRUE(near(at(300, 300), {0, 64, 0, 255}));  // covered: a quarter of the green shows
    EXPECT_TRUE(near(at(95, 150), {0, 64, 0, 255}));   // just left of the first hole
    EXPECT_TRUE(near(at(205, 150), {0, 64, 0, 255}));
}

TEST_F(RenderTest, PlainMaskKeepsItsChildrenInside) {
    scene->addChild(LayerColor::create(c4(kBlue)));
    auto* clip = ClippingNode::create(rects({Rect(100, 100, 200, 200)}));
    auto* half = LayerColor::create(Color4B(255, 0, 0, 128));  // translucent: blends with what is below
    clip->addChild(half);
    scene->addChild(clip);
    frame();
    EXPECT_TRUE(near(at(200, 200), {128, 0, 127, 255}, 4));
    EXPECT_TRUE(near(at(95, 200), kBlue));
    EXPECT_TRUE(near(at(200, 305), kBlue));
    EXPECT_TRUE(near(at(600, 1000), kBlue));
}

TEST_F(RenderTest, AlphaThresholdDecidesWhichMaskPixelsCount) {
    struct Case {
        float threshold;
        bool inverted;
        Rgba centre, corner;  // of the mask sprite's square; the child is red over black
    } cases[] = {
        {1.0f, false, kRed, kRed},      // every covered pixel counts: the whole square
        {0.5f, false, kRed, kBlack},    // only the disc
        {1.0f, true, kBlack, kBlack},   // the whole square is a hole
        {0.5f, true, kBlack, kRed},     // a round hole
        {0.0f, true, kBlack, kRed},
    };
    for (const Case& c : cases) {
        scene->removeAllChildrenWithCleanup(true);
        Sprite* mask = Sprite::createWithTexture(disc());
        mask->setScale(4);  // 256 x 256, disc radius 96
        mask->setPosition(360, 640);
        auto* clip = ClippingNode::create(mask);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        clip->addChild(LayerColor::create(c4(kRed)));
        scene->addChild(clip);
        frame();
        EXPECT_TRUE(near(at(360, 640), c.centre)) << c.threshold << " " << c.inverted;
        EXPECT_TRUE(near(at(240, 520), c.corner)) << c.threshold << " " << c.inverted;
        // Well outside the square: only an inverted mask shows the child.
        EXPECT_TRUE(near(at(60, 100), c.inverted ? kRed : kBlack)) << c.threshold << " " << c.inverted;
    }
}

TEST_F(RenderTest, MaskOpacityTakesPartInTheThreshold) {
    Sprite* mask = Sprite::createWithTexture(solid(kWhite));
    mask->setScale(20);
    mask->setPosition(360, 640);
    mask->setOpacity(100);  // alpha 0.39: below a 0.5 threshold, above 0.2
    auto* strict = ClippingNode::create(mask);
    strict->setAlphaThreshold(0.5f);
    strict->addChild(LayerColor::create(c4(kRed)));
    scene->addChild(strict);
    Sprite* mask2 = Sprite::createWithTexture(solid(kWhite));
    mask2->setScale(20);
    mask2->setPosition(360, 300);
    mask2->setOpacity(100);
    auto* loose = ClippingNode::create(mask2);
    loose->setAlphaThreshold(0.2f);
    loose->addChild(LayerColor::create(c4(kGreen)));
    scene->addChild(loose);
    frame();
    EXPECT_TRUE(near(at(360, 640), kBlack));
    EXPECT_TRUE(near(at(360, 300), kGreen));
}

TEST_F(RenderTest, NestedMasksCombine) {
    // Plain outer square, inverted inner hole inside it.
    auto* outer = ClippingNode::create(rects({Rect(100, 100, 400, 400)}));
    auto* inner = ClippingNode::create(rects({Rect(250, 250, 100, 100)}));
    inner->setInverted(true);
    inner->addChild(LayerColor::create(c4(kRed)));
    outer->addChild(inner);
    scene->addChild(outer);
    // A second inverted stencil with its own inverted stencil inside it.
    auto* a = ClippingNode::create(rects({Rect(0, 900, 720, 100)}));
    a->setInverted(true);
    auto* b = ClippingNode::create(rects({Rect(0, 1100, 720, 100)}));
    b->setInverted(true);
    auto* green = LayerColor::create(c4(kGreen), 720, 480);
    green->setPosition(0, 800);
    b->addChild(green);
    a->addChild(b);
    scene->addChild(a);
    frame();
    EXPECT_TRUE(near(at(150, 150), kRed));    // inside outer, outside the hole
    EXPECT_TRUE(near(at(300, 300), kBlack));  // the hole
    EXPECT_TRUE(near(at(550, 300), kBlack));  // outside outer
    EXPECT_TRUE(near(at(360, 1050), kGreen)); // outside both bands
    EXPECT_TRUE(near(at(360, 950), kBlack));  // band a
    EXPECT_TRUE(near(at(360, 1150), kBlack)); // band b
}

TEST_F(RenderTest, ScissorRectanglesClipAndNest) {
    scene->addChild(LayerColor::create(c4(kBlue)));
    auto* outer = ClippingRectangleNode::create(Rect(100, 100, 300, 300));
    outer->addChild(LayerColor::create(c4(kRed)));
    auto* inner = ClippingRectangleNode::create(Rect(300, 300, 300, 300));  // only (300..400)^2 is in both
    inner->addChild(LayerColor::create(c4(kGreen)));
    outer->addChild(inner);
    scene->addChild(outer);
    auto* after = LayerColor::create(c4(kWhite), 50, 50);  // drawn after both: not clipped
    after->setPosition(600, 600);
    scene->addChild(after);
    frame();
    EXPECT_TRUE(near(at(200, 200), kRed));
    EXPECT_TRUE(near(at(350, 350), kGreen));
    EXPECT_TRUE(near(at(450, 450), kBlue));
    EXPECT_TRUE(near(at(50, 200), kBlue));
    EXPECT_TRUE(near(at(625, 625), kWhite));
}

TEST_F(RenderTest, ScissorInsideAMaskIsRespected) {
    auto* clip = ClippingNode::create(rects({Rect(0, 0, 720, 640)}));  // lower half
    auto* sc = ClippingRectangleNode::create(Rect(0, 0, 360, 1280));   // left half
    sc->addChild(LayerColor::create(c4(kRed)));
    clip->addChild(sc);
    scene->addChild(clip);
    frame();
    EXPECT_TRUE(near(at(100, 100), kRed));
    EXPECT_TRUE(near(at(600, 100), kBlack));
    EXPECT_TRUE(near(at(100, 1000), kBlack));
}
