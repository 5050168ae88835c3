// What a person would see of plain drawing: colours at their places, the
// draw order, cascaded opacity and colour, pictures the right way up.
#include "SdlTestSupport.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/media/Label.h"
#include "engine/media/Scale9Sprite.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/sdl/SdlApplication.h"

using namespace eng;

namespace {
// Draws small scenes and checks single pixels of the result against the colours a viewer should
// see. A typical test adds nodes to the fixture's scene, calls frame() to render and read the
// picture back, then probes it with at() in design units, y upwards, or counts lit pixels in a box
// with litIn(). Probes sit well away from edges where they can, so filtering and rounding do not
// decide a test. Tests that loop over cases empty the scene first where an earlier case would
// otherwise show through. The letter-box test drives the backend by hand, because it needs the
// whole window and not just the design area.
Color4B c4(const Rgba& c) {
    return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
            static_cast<std::uint8_t>(c.a)};
}
}  // namespace

// The layers do not overlap, so one frame can check all three.
TEST_F(RenderTest, ColourLayersLandWhereTheyArePlaced) {
    struct Case {
        Rect rect;
        Rgba colour;
    } cases[] = {
        {Rect(0, 0, 100, 100), kRed},            // bottom left corner of the design
        {Rect(620, 1180, 100, 100), kGreen},     // top right corner
        {Rect(300, 600, 120, 40), kBlue},        // middle
    };
    for (const Case& c : cases) {
        auto* l = LayerColor::create(c4(c.colour), c.rect.size.width, c.rect.size.height);
        l->setPosition(c.rect.origin);
        scene->addChild(l);
    }
    frame();
    for (const Case& c : cases) {
        EXPECT_TRUE(near(at(c.rect.getMidX(), c.rect.getMidY()), c.colour));
        // Just outside each rectangle is background.
        EXPECT_TRUE(near(at(c.rect.getMinX() - 3 < 0 ? c.rect.getMaxX() + 3 : c.rect.getMinX() - 3, c.rect.getMidY()),
                         kBlack));
    }
    EXPECT_TRUE(near(at(360, 300), kBlack));
}

// A covers 100 to 300 on both axes and B 150 to 350. The point (200, 200) lies in both and shows
// the order, while (120, 120) is in A alone and (330, 330) in B alone, which proves that the lower
// layer was drawn too.
TEST_F(RenderTest, LaterLocalAndHigherGlobalZDrawOnTop) {
    struct Case {
        int localA, localB;
        float globalA, globalB;
        Rgba top;
    } cases[] = {
        {0, 0, 0, 0, kGreen},   // same z: added later (B) wins
        {1, 0, 0, 0, kRed},     // A's higher local z wins
        {0, 1, 0, 0, kGreen},
        {0, 5, 1, 0, kRed},     // global z beats local z
        {9, 0, -1, 0, kGreen},
    };
    for (const Case& c : cases) {
        scene->removeAllChildrenWithCleanup(true);
        auto* a = LayerColor::create(c4(kRed), 200, 200);
        auto* b = LayerColor::create(c4(kGreen), 200, 200);
        a->setPosition(100, 100);
        b->setPosition(150, 150);
        a->setGlobalZOrder(c.globalA);
        b->setGlobalZOrder(c.globalB);
        scene->addChild(a, c.localA);
        scene->addChild(b, c.localB);
        frame();
        EXPECT_TRUE(near(at(200, 200), c.top)) << c.localA << " " << c.localB << " " << c.globalA << " " << c.globalB;
        EXPECT_TRUE(near(at(120, 120), kRed));
        EXPECT_TRUE(near(at(330, 330), kGreen));
    }
}

// White times the parent's colour (255, 0, 255) at opacity 128 over black gives 255 * 128 / 255 =
// 128 in red and blue. The tolerance of 4 leaves room for rounding in the cascade and the blend.
TEST_F(RenderTest, OpacityAndColourCascadeToChildren) {
    auto* parent = Layer::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 255));
    auto* child = LayerColor::create(c4(kWhite), 100, 100);
    child->setPosition(50, 50);
    parent->addChild(child);
    scene->addChild(parent);
    // A second, not cascading parent leaves its child alone.
    auto* plain = Layer::create();
    // Cascading is not switched on here, so an opacity of 40 must not dim the child.
    plain->setOpacity(40);
    auto* child2 = LayerColor::create(c4(kWhite), 100, 100);
    child2->setPosition(300, 50);
    plain->addChild(child2);
    scene->addChild(plain);
    frame();
    EXPECT_TRUE(near(at(100, 100), {128, 0, 128, 255}, 4));
    EXPECT_TRUE(near(at(350, 100), kWhite));
}

// 64 x 64 in quadrants: red top left, green top right, blue bottom left, white bottom right.
static Texture2D* quadrants() {
    return RenderTest::picture(64, 64, [](int x, int y) {
        // Picture rows count down from the top, so y < 32 is the upper half, the opposite of
        // design units.
        if (y < 32) return x < 32 ? kRed : kGreen;
        return x < 32 ? kBlue : kWhite;
    });
}

// The sprite spans 264 to 456 across and 544 to 736 up. Probes 50 units from its centre are about
// 17 picture pixels from the middle, well inside a quadrant. A flip on x swaps the left and right
// colours, a flip on y the upper and lower ones.
TEST_F(RenderTest, SpritesShowTheirPictureUprightFlippedAndScaled) {
    struct Case {
        bool flipX, flipY;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {false, false, kRed, kGreen, kBlue, kWhite},
        {true, false, kGreen, kRed, kWhite, kBlue},
        {false, true, kBlue, kWhite, kRed, kGreen},
    };
    for (const Case& c : cases) {
        scene->removeAllChildrenWithCleanup(true);
        Sprite* s = Sprite::createWithTexture(quadrants());
        ASSERT_NE(s, nullptr);
        s->setPosition(360, 640);
        s->setScale(3);  // 192 x 192 centred on (360, 640)
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        scene->addChild(s);
        frame();
        EXPECT_TRUE(near(at(310, 690), c.topLeft));
        EXPECT_TRUE(near(at(410, 690), c.topRight));
        EXPECT_TRUE(near(at(310, 590), c.bottomLeft));
        EXPECT_TRUE(near(at(410, 590), c.bottomRight));
        EXPECT_TRUE(near(at(360, 760), kBlack));  // above the sprite
    }
}

TEST_F(RenderTest, RotatedSheetFrameLooksLikeTheUnrotatedPicture) {
    // The same quadrant picture stored a quarter turn clockwise in a sheet at (10, 20):
    // the stored pixel (sx, sy) holds picture pixel (sy, 63 - sx).
    Texture2D* sheet = picture(128, 128, [](int x, int y) {
        const int sx = x - 10, sy = y - 20;
        // Magenta fills the rest of the sheet, so reading outside the frame shows a colour that no
        // quadrant has.
        if (sx < 0 || sy < 0 || sx >= 64 || sy >= 64) return Rgba{255, 0, 255, 255};
        // Undoes the turn to find the picture pixel stored here. The stored top left (0, 0) holds
        // picture pixel (0, 63), the bottom left, which is blue.
        const int px = sy, py = 63 - sx;
        if (py < 32) return px < 32 ? kRed : kGreen;
        return px < 32 ? kBlue : kWhite;
    });
    // The true marks the frame as stored turned, so the sprite has to turn it back. The probe at
    // (310, 690) shows about picture pixel (15, 15), which lies at (48, 15) in the frame and (58,
    // 35) in the sheet.
    SpriteFrame* f = SpriteFrame::createWithTexture(sheet, Rect(10, 20, 64, 64), true, Vec2::ZERO, Size(64, 64));
    ASSERT_NE(f, nullptr);
    Sprite* s = Sprite::createWithSpriteFrame(f);
    s->setPosition(360, 640);
    s->setScale(3);
    scene->addChild(s);
    frame();
    EXPECT_TRUE(near(at(310, 690), kRed));
    EXPECT_TRUE(near(at(410, 690), kGreen));
    EXPECT_TRUE(near(at(310, 590), kBlue));
    EXPECT_TRUE(near(at(410, 590), kWhite));
}

// The sprite covers 100 to 500 across and 300 to 500 up. Plain stretching would make the bottom
// border 200 / 3, about 67 units, thick, and the probe at (300, 315) would be red; with the border
// kept at 10 it is green.
TEST_F(RenderTest, NineSliceKeepsItsBorderWhenStretched) {
    // 30 x 30: a 10-pixel red border round a green middle.
    Texture2D* tex = picture(30, 30, [](int x, int y) {
        return (x >= 10 && x < 20 && y >= 10 && y < 20) ? kGreen : kRed;
    });
    auto* s = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 30, 30)),
                                                  Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    s->setContentSize(Size(400, 200));
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setPosition(100, 300);
    scene->addChild(s);
    frame();
    EXPECT_TRUE(near(at(105, 305), kRed));   // corner
    EXPECT_TRUE(near(at(300, 305), kRed));   // bottom edge stays 10 thick
    EXPECT_TRUE(near(at(300, 315), kGreen)); // just inside it
    EXPECT_TRUE(near(at(300, 400), kGreen)); // stretched middle
    EXPECT_TRUE(near(at(495, 400), kRed));   // right edge
    EXPECT_TRUE(near(at(300, 505), kBlack)); // above
}

// The first colour given is the top one. The end probes sit a few units inside the edges, where a
// little of the other colour is already mixed in, hence limits of 240 and 15 instead of exact
// values.
TEST_F(RenderTest, GradientRunsFromTopColourToBottomColour) {
    scene->addChild(LayerGradient::create(c4(kBlue), c4(kRed)));
    frame();
    const Rgba bottom = at(360, 2), top = at(360, 1277), middle = at(360, 640);
    EXPECT_GT(bottom.r, 240);
    EXPECT_LT(bottom.b, 15);
    EXPECT_GT(top.b, 240);
    EXPECT_LT(top.r, 15);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
}

// Each pair is stacked on one spot and relies on the order of adding. Additive green leaves the
// red in place and gives yellow, where normal blending would leave only green. White at 128 over
// blue gives about 128 in red and green, while blue stays at 255.
TEST_F(RenderTest, AdditiveSpritesAddUpAndTranslucentOnesBlend) {
    Sprite* red = Sprite::createWithTexture(solid(kRed));
    Sprite* green = Sprite::createWithTexture(solid(kGreen));
    red->setScale(20);
    green->setScale(20);
    red->setPosition(200, 640);
    green->setPosition(200, 640);
    green->setBlendMode(BlendMode::Additive);
    scene->addChild(red);
    scene->addChild(green);
    Sprite* blue = Sprite::createWithTexture(solid(kBlue));
    Sprite* half = Sprite::createWithTexture(solid(kWhite));
    blue->setScale(20);
    half->setScale(20);
    blue->setPosition(500, 640);
    half->setPosition(500, 640);
    half->setOpacity(128);
    scene->addChild(blue);
    scene->addChild(half);
    frame();
    EXPECT_TRUE(near(at(200, 640), {255, 255, 0, 255}));
    EXPECT_TRUE(near(at(500, 640), {128, 128, 255, 255}, 4));
}

TEST_F(RenderTest, GreySpritesAreDesaturated) {
    Sprite* s = Sprite::createWithTexture(solid({200, 40, 40, 255}));
    s->setScale(20);
    s->setPosition(360, 640);
    s->setGrey(true);
    scene->addChild(s);
    frame();
    const Rgba c = at(360, 640);
    // Equal channels mean no colour is left. The limits only ask for a grey between the smallest
    // and largest input channel, as a weighted mean would give, so the weights themselves are not
    // fixed here.
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    EXPECT_GT(c.r, 40);
    EXPECT_LT(c.r, 200);
}

TEST_F(RenderTest, TrueTypeTextIsDrawnInsideItsLabel) {
    Label* l = Label::createWithTTF("HHHH", Label::getSystemFontFile(), 48);
    ASSERT_NE(l, nullptr);
    l->setPosition(360, 640);
    l->setTextColor(Color4B(255, 255, 0, 255));
    scene->addChild(l);
    frame();
    const Size s = l->getContentSize();
    // The label is centred on its position, so half its content size on either side gives its box.
    const float x0 = 360 - s.width / 2, y0 = 640 - s.height / 2;
    const int inside = litIn(x0, y0, x0 + s.width, y0 + s.height);
    EXPECT_GT(inside, 300);
    // The upper limit rules out a solid block: letters must leave part of the box unlit.
    EXPECT_LT(inside, static_cast<int>(s.width * s.height * 0.8f));
    EXPECT_EQ(litIn(x0 - 60, y0 - 60, x0 - 5, y0 + s.height), 0);
    EXPECT_EQ(litIn(x0 + s.width + 5, y0, x0 + s.width + 60, y0 + s.height), 0);
    // Ink takes the text colour: yellow, no blue.
    bool sawYellow = false;
    // The break leaves only the inner loop; the flag in this condition ends the outer one.
    // Smoothed edge pixels may be too dim to pass, so one fully inked pixel is enough.
    for (float x = x0; x < x0 + s.width && !sawYellow; x += 1)
        for (float y = y0; y < y0 + s.height; y += 1) {
            const Rgba c = at(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 30) {
                sawYellow = true;
                break;
            }
        }
    EXPECT_TRUE(sawYellow);
}

// At 1000 x 1000 the scale is min(1000 / 720, 1000 / 1280) = 0.78, so the design is about 562 wide
// with bars of about 219. At 360 x 1000 the scale is 0.5, the design is 640 high and the bars are
// 180 each.
TEST_F(RenderTest, ADifferentlyShapedFrameIsLetterBoxed) {
    struct Case {
        int w, h;
        SDL_Point bar, inside;
    } cases[] = {
        {1000, 1000, {100, 500}, {500, 500}},  // wide: bars left and right
        {360, 1000, {180, 10}, {180, 500}},    // tall: bars above and below
    };
    for (const Case& c : cases) {
        // Starts over with a window of the case's size, so the steps after it must use the display
        // and backend as they are now.
        open(c.w, c.h);
        scene->removeAllChildrenWithCleanup(true);
        scene->addChild(LayerColor::create(c4(kGreen)));
        director()->step(1.0f / 60);
        const Rect vp = director()->getViewportInFrame();
        ASSERT_TRUE(backend->drawFrame(*director()->getRenderer(), director()->getWinSize(), director()->getScaleX(),
                                       director()->getScaleY()));
        // The canvas holds only the design area; presenting it at the viewport's corner is what
        // leaves the bars around it, so this must come after drawFrame and before the window is
        // read.
        backend->present({static_cast<int>(vp.origin.x), static_cast<int>(vp.origin.y), backend->getCanvasWidth(),
                          backend->getCanvasHeight()});
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(display->readFrame(&px, &w, &h));
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        // Takes window pixels from the top left, four bytes each, because the bars lie outside the
        // design area.
        auto pick = [&](SDL_Point p) {
            const std::size_t i = (static_cast<std::size_t>(p.y) * w + p.x) * 4;
            return Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]};
        };
        EXPECT_TRUE(near(pick(c.bar), kBlack)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(pick(c.inside), kGreen)) << c.w << "x" << c.h;
        // The design's shape is kept: the canvas is 9:16.
        EXPECT_NEAR(static_cast<double>(backend->getCanvasWidth()) / backend->getCanvasHeight(), 720.0 / 1280, 0.01);
    }
}

// PNG is lossless, so the picture read back must equal the frame byte for byte, alpha included.
// Red in the first pixel shows both that the top row comes first and that red is the first byte.
TEST_F(RenderTest, ScreenshotIsThePngOfTheDesignArea) {
    auto* l = LayerColor::create(c4(kRed), 100, 100);
    l->setPosition(0, 1180);  // top left
    scene->addChild(l);
    frame();
    const std::string path = ::testing::TempDir() + "/larder-shot.png";
    ASSERT_TRUE(writePng(path, pixels, width, height));
    std::vector<std::uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(readPicture(path, &back, &w, &h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    EXPECT_EQ(back, pixels);
    EXPECT_EQ(back[0], 255);  // the first row is the top of the design
    EXPECT_EQ(back[1], 0);
    // A path that cannot be opened must come back as false, for writing and for reading.
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", pixels, width, height));
    EXPECT_FALSE(readPicture("/nonexistent-dir/x.png", &back, &w, &h));
    std::remove(path.c_str());
}

TEST_F(RenderTest, CharacterMapTextShowsItsCellsInOrder) {
    // Five 8 x 8 cells from '0': red, green, blue, white, yellow.
    const Rgba cells[] = {kRed, kGreen, kBlue, kWhite, {255, 255, 0, 255}};
    Texture2D* atlas = picture(40, 8, [&](int x, int) { return cells[x / 8]; });
    // A character's cell is its distance from '0', so '2' is the third cell, blue. The text "210"
    // therefore reads the cells backwards, which tells a lookup by character from one that just
    // takes cells in turn.
    Label* l = Label::createWithCharMap(atlas, 8, 8, '0');
    ASSERT_NE(l, nullptr);
    l->setString("210");
    l->setScale(10);  // 240 x 80
    l->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    l->setPosition(360, 640);
    scene->addChild(l);
    frame();
    // The label spans 240 to 480 with cells 80 wide, so these are the centres of its three cells;
    // 520 lies 40 past its end.
    EXPECT_TRUE(near(at(280, 640), kBlue));
    EXPECT_TRUE(near(at(360, 640), kGreen));
    EXPECT_TRUE(near(at(440, 640), kRed));
    EXPECT_TRUE(near(at(520, 640), kBlack));
}

TEST_F(RenderTest, BitmapFontTextIsDrawnInsideItsLabel) {
    // The font is named without a folder below, so the root path has to be set before the label is
    // created.
    FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/media/");
    Label* l = Label::createWithBMFont("font.fnt", "ABAB");
    ASSERT_NE(l, nullptr);
    l->setScale(8);
    l->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    l->setPosition(360, 640);
    scene->addChild(l);
    frame();
    // The content size does not include the node's own scale, so it is multiplied by the same 8
    // that setScale was given; the two must be changed together.
    const Size s = l->getContentSize() * 8;
    const float x0 = 360 - s.width / 2, y0 = 640 - s.height / 2;
    EXPECT_GT(litIn(x0, y0, x0 + s.width, y0 + s.height), 200);
    // The bands above and below the label are checked over the full width of the screen, with 4
    // units left for soft edges.
    EXPECT_EQ(litIn(0, 0, 720, y0 - 4), 0);
    EXPECT_EQ(litIn(0, y0 + s.height + 4, 720, 1280), 0);
}
