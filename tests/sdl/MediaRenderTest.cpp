// The engine's richer nodes, drawn: skeleton regions at their bones, slot
// colours, particles, draw nodes, progress timers and motion streaks.
#include "SdlTestSupport.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/media/DrawNode.h"
#include "engine/media/MotionStreak.h"
#include "engine/media/ProgressTimer.h"
#include "engine/media/Sprite.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/skeleton/SkeletonJson.h"

using namespace eng;

namespace {

// A page with a red region (0..40) and a green one (40..80), 40 x 40 each.
const char* kAtlas = R"(page.png
size: 80,40
filter: Linear,Linear
red
bounds: 0,0,40,40
green
bounds: 40,0,40,40
)";

// Two bones: "arm" sits 200 right of the root, turned 90 degrees; a slot on
// each bone, the arm's tinted blue-less (yellow from green? no: halves red).
const char* kSkeleton = R"({
  "skeleton": { "spine": "4.1" },
  "bones": [ { "name": "root" },
             { "name": "arm", "parent": "root", "x": 200, "y": 0, "rotation": 90, "scaleX": 2, "scaleY": 1 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "red" },
             { "name": "hand", "bone": "arm", "attachment": "green", "color": "ffffff80" } ],
  "skins": [ { "name": "default", "attachments": {
      "body": { "red": { "width": 40, "height": 40 } },
      "hand": { "green": { "width": 40, "height": 40 } } } } ],
  "animations": { "idle": { "bones": { "arm": { "translate": [ { "time": 0, "x": 0, "y": 100 } ] } } } }
})";

}  // namespace

TEST_F(RenderTest, SkeletonRegionsSitAtTheirBonesWithSlotColours) {
    Texture2D* page = picture(80, 40, [](int x, int) { return x < 40 ? kRed : kGreen; });
    Atlas* atlas = Atlas::createWithText(kAtlas, "", [page](const std::string&) { return page; });
    ASSERT_NE(atlas, nullptr);
    SkeletonJson reader(atlas);
    SkeletonData* data = reader.readSkeletonData(kSkeleton);
    ASSERT_NE(data, nullptr);
    SkeletonAnimation* skel = SkeletonAnimation::createWithData(data);
    ASSERT_NE(skel, nullptr);
    skel->setPosition(200, 400);
    scene->addChild(skel);
    frame();
    EXPECT_TRUE(near(at(200, 400), kRed));           // the body region at the root
    EXPECT_TRUE(near(at(200, 430), kBlack));         // it is 40 high
    // The arm: 200 right, turned upright and stretched along its own x: 40 wide, 80 high.
    EXPECT_TRUE(near(at(400, 400), {0, 128, 0, 255}, 4));  // half-alpha slot colour over black
    EXPECT_TRUE(near(at(400, 435), {0, 128, 0, 255}, 4));
    EXPECT_TRUE(near(at(430, 400), kBlack));
    // An animation moves the arm up by 100.
    skel->setAnimation(0, "idle", true);
    frame(2);
    EXPECT_TRUE(near(at(400, 500), {0, 128, 0, 255}, 4));
    EXPECT_TRUE(near(at(400, 400), kBlack));
}

TEST_F(RenderTest, ParticlesAppearNearTheirEmitter) {
    FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/particles/");
    ParticleSystemQuad* p = ParticleSystemQuad::create("fountain.plist");
    ASSERT_NE(p, nullptr);
    p->setPosition(360, 400);
    scene->addChild(p);
    frame(30);
    // The fountain goes up: ink above the emitter, none far below or far to the sides.
    EXPECT_GT(litIn(300, 380, 420, 560), 20);
    EXPECT_EQ(litIn(0, 0, 720, 300), 0);
    EXPECT_EQ(litIn(0, 900, 720, 1280), 0);
}

TEST_F(RenderTest, DrawNodeShapesAreFilled) {
    DrawNode* d = DrawNode::create();
    d->drawDot({150, 150}, 40, Color4B(255, 0, 0, 255));
    d->drawSolidRect({300, 100}, {400, 200}, Color4B(0, 255, 0, 255));
    d->drawSegment({500, 100}, {650, 100}, 5, Color4B(0, 0, 255, 255));
    scene->addChild(d);
    frame();
    EXPECT_TRUE(near(at(150, 150), kRed));
    EXPECT_TRUE(near(at(150, 180), kRed));
    EXPECT_TRUE(near(at(185, 185), kBlack));  // outside the dot's circle, inside its box
    EXPECT_TRUE(near(at(350, 150), kGreen));
    EXPECT_TRUE(near(at(575, 100), kBlue));
    EXPECT_TRUE(near(at(575, 110), kBlack));
}

TEST_F(RenderTest, ProgressTimersShowTheirShare) {
    struct Case {
        ProgressTimer::Type type;
        Vec2 midpoint, rate;
        float percent;
        Vec2 shown, hidden;  // offsets from the centre of a 200 x 200 sprite
    } cases[] = {
        {ProgressTimer::Type::BAR, {0, 0.5f}, {1, 0}, 50, {-50, 0}, {50, 0}},
        {ProgressTimer::Type::BAR, {0.5f, 0}, {0, 1}, 25, {0, -80}, {0, 0}},
        {ProgressTimer::Type::RADIAL, {0.5f, 0.5f}, {1, 1}, 25, {50, 50}, {-50, 50}},  // clockwise from twelve
        {ProgressTimer::Type::RADIAL, {0.5f, 0.5f}, {1, 1}, 75, {-50, -50}, {-50, 50}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildrenWithCleanup(true);
        Sprite* s = Sprite::createWithTexture(solid(kWhite, 200, 200));
        ProgressTimer* p = ProgressTimer::create(s);
        ASSERT_NE(p, nullptr);
        p->setType(c.type);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        p->setPosition(360, 640);
        scene->addChild(p);
        frame();
        EXPECT_TRUE(near(at(360 + c.shown.x, 640 + c.shown.y), kWhite)) << c.percent;
        EXPECT_TRUE(near(at(360 + c.hidden.x, 640 + c.hidden.y), kBlack)) << c.percent;
    }
}

TEST_F(RenderTest, MotionStreakLeavesARibbonBehindItsNode) {
    MotionStreak* m = MotionStreak::create(2.0f, 1.0f, 20.0f, Color3B(255, 255, 0), static_cast<Texture2D*>(nullptr));
    ASSERT_NE(m, nullptr);
    m->setPosition(100, 640);
    scene->addChild(m);
    for (int i = 0; i < 20; ++i) {
        m->setPosition(100 + 20.0f * static_cast<float>(i), 640);
        director()->step(1.0f / 60);
    }
    frame();
    EXPECT_GT(litIn(150, 630, 450, 650), 100);  // the ribbon along the path
    EXPECT_EQ(litIn(150, 700, 450, 800), 0);
}
