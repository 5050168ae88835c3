/*
 * Builds skeletons from a hero fixture or inline JSON and checks where bones and attached quads
 * land and which attachment each slot shows. Atlas regions and JSON become SkeletonData, a
 * Skeleton is built on that, and computeWorldVertices turns a slot's region and bone into four
 * world corners. Where a test changes bone or skeleton placement and then reads world values, it
 * calls updateWorldTransform in between. The later tests look at slot state alone: skins, swapped
 * attachments and the set-up pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonTestSupport.h"
#include "engine/media/skeleton/Skeleton.h"

using eng::Bone;
using eng::RegionAttachment;
using eng::Skeleton;
using eng::Vec2;

namespace {

// Adds nothing to the shared fixture but gives these tests their own suite name. The base still
// points the file search path at the test data before each test and resets the engine singletons
// after it.
class SkeletonPoseTest : public skeltest::SkeletonTest {};

// Origin and size are compared within 1e-4, because rotated corners come out of float arithmetic.
void expectRect(const eng::Rect& a, const eng::Rect& e) {
    EXPECT_NEAR(a.origin.x, e.origin.x, 1e-4);
    EXPECT_NEAR(a.origin.y, e.origin.y, 1e-4);
    EXPECT_NEAR(a.size.width, e.size.width, 1e-4);
    EXPECT_NEAR(a.size.height, e.size.height, 1e-4);
}

void expectPoint(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

TEST_F(SkeletonPoseTest, WorldTransformsComposeDownTheBoneTree) {
    struct Case {
        const char* what;
        float bodyRotation, bodyScaleX, flipX;
        Vec2 arm;
        float armRotation, armScaleX, armScaleY;
    };
    // The rows fit a body at (10,20) with the arm 30 along its x axis. A quarter turn swings that
    // offset to (0,30), giving (10,50); doubling the body's x scale makes it 60, giving (70,20).
    // The arm is turned 90, so its own y axis lies along the stretched direction and armScaleY is
    // the one that becomes 2.
    const Case cases[] = {
        {"set-up pose", 0, 1, 1, {40, 20}, 90, 1, 1},
        {"parent turned a quarter", 90, 1, 1, {10, 50}, 180, 1, 1},
        {"parent stretched along x", 0, 2, 1, {70, 20}, 90, 1, 2},
        {"skeleton flipped", 0, 1, -1, {-40, 20}, 90, 1, 1},
    };
    for (const Case& c : cases) {
        Skeleton skeleton(hero());
        Bone* body = skeleton.findBone("body");
        body->rotation = c.bodyRotation;
        body->scaleX = c.bodyScaleX;
        skeleton.scaleX = c.flipX;
        // The fields set above are only local values; the world getters below need this pass to
        // see them.
        skeleton.updateWorldTransform();
        const Bone* arm = skeleton.findBone("arm");
        expectPoint({arm->getWorldX(), arm->getWorldY()}, c.arm, c.what);
        if (c.flipX > 0) {
            // The remainder folds the difference into -180 to 180, so an angle reported as -180
            // still matches an expected 180.
            EXPECT_NEAR(std::remainder(arm->getWorldRotationX() - c.armRotation, 360.0f), 0, 1e-3) << c.what;
        }
        EXPECT_NEAR(arm->getWorldScaleX(), c.armScaleX, 1e-4) << c.what;
        EXPECT_NEAR(arm->getWorldScaleY(), c.armScaleY, 1e-4) << c.what;
        // A round trip through both conversions must return the same point, including under the
        // uneven scale and the mirrored skeleton.
        Vec2 back = arm->worldToLocal(arm->localToWorld({3, 4}));
        expectPoint(back, {3, 4}, c.what);
    }
}

TEST_F(SkeletonPoseTest, RegionQuadsFollowTheirBones) {
    Skeleton skeleton(hero());
    Vec2 v[4];
    const auto& body = skeleton.getSlots()[0];
    // Nothing calls updateWorldTransform here, so the test also relies on a new Skeleton already
    // having its set-up world transforms.
    static_cast<const RegionAttachment*>(body.getAttachment())->computeWorldVertices(body.getBone(), v);
    expectPoint(v[0], {-30, -20}, "body bottom-left");
    expectPoint(v[3], {50, 60}, "body top-right");
    // The arm's quad is offset 10 along the arm, which points straight up.
    const auto& arm = skeleton.getSlots()[1];
    static_cast<const RegionAttachment*>(arm.getAttachment())->computeWorldVertices(arm.getBone(), v);
    // In bone space the quad runs 0 to 20 along the arm and -5 to 5 across it. Turned 90 about
    // (40,20), the corner (0,-5) lands at (45,20) and (20,-5) at (45,40).
    expectPoint(v[0], {45, 20}, "arm bottom-left");
    expectPoint(v[1], {45, 40}, "arm bottom-right");
    expectPoint(v[2], {35, 20}, "arm top-left");
    eng::Rect bounds;
    ASSERT_TRUE(skeleton.getBounds(&bounds));
    // The arm's quad spans 35 to 45 by 20 to 40, wholly inside the body's, so the union is just
    // the body's square.
    expectRect(bounds, eng::Rect(-30, -20, 80, 80));
    skeleton.setAttachment("body", "");
    ASSERT_TRUE(skeleton.getBounds(&bounds));
    expectRect(bounds, eng::Rect(35, 20, 10, 20));
    skeleton.setAttachment("arm", "");
    EXPECT_FALSE(skeleton.getBounds(&bounds));  // a bounding box alone shows nothing
}

TEST_F(SkeletonPoseTest, TrimmedAndTurnedAttachmentsKeepTheirPlace) {
    std::string error;
    eng::Atlas* atlas = eng::Atlas::createWithText("p.png\nsize: 100,100\nt\nbounds: 0,0,20,10\noffsets: 5,10,40,40\n",
                                                   "", nullptr, &error);
    ASSERT_NE(atlas, nullptr) << error;
    eng::SkeletonJson reader(atlas);
    // Slot b's attachment is named r but takes its picture from region t through its path, so both
    // slots draw the same trimmed region at different sizes.
    eng::SkeletonData* data = reader.readSkeletonData(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"a","bone":"root","attachment":"t"},{"name":"b","bone":"root","attachment":"r"}],
        "skins":[{"name":"default","attachments":{
            "a":{"t":{"width":80,"height":80}},
            "b":{"r":{"path":"t","x":5,"rotation":90,"width":40,"height":40}}}}]})");
    ASSERT_NE(data, nullptr) << reader.getError();
    Skeleton skeleton(data);
    Vec2 v[4];
    // 20 x 10 packed pixels sat 5 from the left and 10 from the bottom of a 40 x 40 picture shown at 80 x 80.
    const auto& a = skeleton.getSlots()[0];
    static_cast<const RegionAttachment*>(a.getAttachment())->computeWorldVertices(a.getBone(), v);
    // The scale is 80 / 40 = 2, so left is -40 + 5 * 2 = -30 and bottom is -40 + 10 * 2 = -20. The
    // packed 20 x 10 then covers 40 x 20, which puts the top-right at (10,0).
    expectPoint(v[0], {-30, -20}, "trimmed bottom-left");
    expectPoint(v[3], {10, 0}, "trimmed top-right");
    // The same at 40 x 40, turned a quarter and moved 5 right: bottom-left (-15,-10) lands at (15,-15).
    const auto& b = skeleton.getSlots()[1];
    static_cast<const RegionAttachment*>(b.getAttachment())->computeWorldVertices(b.getBone(), v);
    expectPoint(v[0], {15, -15}, "turned bottom-left");
    // Unturned, the top-right is (5,0); a quarter turn makes it (0,5), and the move right gives
    // (5,5).
    expectPoint(v[3], {5, 5}, "turned top-right");
}

// Upright pictures must come out exactly upright: a corner a hundred-
// thousandth off makes a rectangle a pair of slanted triangles, which the
// software renderer shades pixel by pixel (the cover's sky cost 30 ms a frame).
TEST_F(SkeletonPoseTest, UnturnedAndQuarterTurnedBonesKeepQuadsExactlyUpright) {
    eng::Atlas* atlas = eng::Atlas::createWithText("p.png\nsize: 1024,1024\nsky\nbounds: 0,0,720,640\n", "", nullptr);
    ASSERT_NE(atlas, nullptr);
    // Besides the plain quarter turns, -90 covers a negative angle and 450 one beyond a full
    // circle.
    for (float turn : {0.0f, 90.0f, 180.0f, -90.0f, 450.0f}) {
        eng::SkeletonJson reader(atlas);
        const std::string doc = R"({"bones":[{"name":"root"},{"name":"sky","parent":"root","y":320,"rotation":)" +
                                std::to_string(turn) + R"(}],
            "slots":[{"name":"s","bone":"sky","attachment":"sky"}],
            "skins":[{"name":"default","attachments":{"s":{"sky":{"width":720,"height":640}}}}]})";
        eng::SkeletonData* data = reader.readSkeletonData(doc);
        ASSERT_NE(data, nullptr) << reader.getError();
        Skeleton skeleton(data);
        skeleton.x = 360;
        skeleton.y = 640;
        skeleton.updateWorldTransform();
        Vec2 v[4];
        const auto& slot = skeleton.getSlots()[0];
        static_cast<const RegionAttachment*>(slot.getAttachment())->computeWorldVertices(slot.getBone(), v);
        // bl, br, tl, tr: two pairs share x or y exactly, whichever way it is turned.
        const bool sideways = std::fmod(std::fabs(turn), 180.0f) == 90.0f;
        // Compared with == on purpose: the 1e-4 tolerance used elsewhere would let through the
        // tiny slant this test is meant to catch.
        const bool rows = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x;
        const bool cols = v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y;
        EXPECT_TRUE(rows || cols) << "turned " << turn << ": (" << v[0].x << "," << v[0].y << ") (" << v[1].x << ","
                                  << v[1].y << ") (" << v[2].x << "," << v[2].y << ") (" << v[3].x << "," << v[3].y
                                  << ")";
        // Ties the matching pattern to the angle: 450 leaves 90 after fmod by 180, so it must pair
        // up as columns, while 180 leaves 0 and must pair up as rows.
        EXPECT_EQ(rows, !sideways) << turn;
    }
}

TEST_F(SkeletonPoseTest, SkinsReplaceDefaultAttachmentsByName) {
    Skeleton skeleton(hero());
    // Reports the region path rather than the attachment name, since a skin can keep the name and
    // change only the picture. Gives "-" when the slot holds no region; the slot itself must
    // exist.
    auto regionOf = [&](const char* slot) {
        auto* a = dynamic_cast<const RegionAttachment*>(skeleton.findSlot(slot)->getAttachment());
        return a ? a->path : std::string("-");
    };
    EXPECT_EQ(regionOf("body"), "tile");
    ASSERT_TRUE(skeleton.setSkin("1_3"));
    EXPECT_EQ(regionOf("body"), "food_1_3");
    EXPECT_EQ(regionOf("arm"), "tile");  // the skin has no arm: the default's stays
    EXPECT_FALSE(skeleton.setSkin("nope"));
    // A failed switch must leave the current skin in place.
    EXPECT_EQ(skeleton.getSkin()->getName(), "1_3");
    ASSERT_TRUE(skeleton.setSkin(""));
    EXPECT_EQ(regionOf("body"), "tile");
}

TEST_F(SkeletonPoseTest, AttachmentOnlyASkinDefinesAppearsWithTheFirstSkin) {
    std::string error;
    eng::SkeletonData* data = read(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"s","bone":"root","attachment":"hat"}],
        "skins":[{"name":"party","attachments":{"s":{"hat":{"path":"tile"}}}},
                 {"name":"party2","attachments":{"s":{"hat":{"path":"food_1_3"}}}}]})", &error);
    ASSERT_NE(data, nullptr) << error;
    Skeleton skeleton(data);
    // No default skin defines the hat, so the slot's set-up attachment cannot be found until a
    // skin supplies it.
    EXPECT_EQ(skeleton.findSlot("s")->getAttachment(), nullptr);
    ASSERT_TRUE(skeleton.setSkin("party"));
    ASSERT_NE(skeleton.findSlot("s")->getAttachment(), nullptr);
    ASSERT_TRUE(skeleton.setSkin("party2"));
    EXPECT_EQ(static_cast<const RegionAttachment*>(skeleton.findSlot("s")->getAttachment())->path, "food_1_3");
    skeleton.setAttachment("s", "");
    ASSERT_TRUE(skeleton.setSkin("party"));
    EXPECT_EQ(skeleton.findSlot("s")->getAttachment(), nullptr);  // hidden on purpose stays hidden
}

TEST_F(SkeletonPoseTest, SwappingAttachmentsChecksSlotAndName) {
    struct Case {
        const char* slot;
        const char* attachment;
        bool ok;
        const char* shown;  // the arm's attachment afterwards, "" for none
    };
    // A refused call must change nothing, so the arm keeps its tile. The last row shows that an
    // attachment is looked up per slot: the arm can show the fist, the body cannot.
    const Case cases[] = {
        {"arm", "fist", true, "fist"},  {"arm", "", true, ""},       {"arm", "ghost", false, "tile"},
        {"ghost", "tile", false, "tile"}, {"body", "fist", false, "tile"},
    };
    for (const Case& c : cases) {
        // A fresh skeleton for each row keeps one swap from showing up in the next.
        Skeleton skeleton(hero());
        EXPECT_EQ(skeleton.setAttachment(c.slot, c.attachment), c.ok) << c.slot << "/" << c.attachment;
        const eng::Attachment* a = skeleton.findSlot("arm")->getAttachment();
        EXPECT_EQ(a ? a->getName() : std::string(), c.shown) << c.slot << "/" << c.attachment;
    }
}

TEST_F(SkeletonPoseTest, SetupPoseRestoresBonesAndSlotsSeparately) {
    Skeleton skeleton(hero());
    skeleton.findBone("body")->rotation = 33;
    skeleton.findSlot("arm")->color.a = 0;
    skeleton.setAttachment("arm", "fist");
    skeleton.setBonesToSetupPose();
    EXPECT_EQ(skeleton.findBone("body")->rotation, 0);
    // Still 0, because resetting the bones must leave slot colours alone.
    EXPECT_EQ(skeleton.findSlot("arm")->color.a, 0);
    skeleton.setSlotsToSetupPose();
    // The fixture gives the arm a half-transparent set-up colour, 128 of 255 or about 0.502, so a
    // reset to plain opaque would fail here.
    EXPECT_NEAR(skeleton.findSlot("arm")->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(skeleton.findSlot("arm")->getAttachment()->getName(), "tile");
}

}  // namespace
