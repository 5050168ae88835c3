/*
 * Runs the skeleton node inside a real scene and checks what comes out of it: listener calls,
 * track state, render commands and hit tests. enter puts a node into a running scene, and the
 * director's steps then drive its animation and drawing, an eighth of a second each. Listeners
 * capture locals of the test and record what they hear, while drawing is judged from the triangle
 * commands the renderer holds after a step. The remaining tests build nodes from files or clone
 * them and query them directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonTestSupport.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

using eng::Director;
using eng::SkeletonAnimation;
using eng::TrackEntry;

namespace {

class SkeletonAnimationTest : public skeltest::SkeletonTest {
protected:
    // A hero node in a running scene; the first step enters the scene.
    SkeletonAnimation* enter(eng::SkeletonData* data = nullptr) {
        SkeletonAnimation* node = SkeletonAnimation::createWithData(data ? data : hero());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_NE(node, nullptr);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
        // No animation is set yet, so this step uses up no track time and a test can count its
        // frames from its own setAnimation call.
        Director::getInstance()->step(0.125f);
        return node;
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->step(0.125f);
    }
    // Returns pointers to the renderer's commands, not copies, so the tests call it again after
    // stepping further.
    static std::vector<const eng::RenderCommand*> triangles() {
        std::vector<const eng::RenderCommand*> out;
        for (const auto& c : Director::getInstance()->getRenderer()->commands())
            if (c.type == eng::RenderCommand::Type::Triangles) out.push_back(&c);
        return out;
    }
};

TEST_F(SkeletonAnimationTest, DirectorStepsDriveCompletionAndEventsOnTheirFrames) {
    SkeletonAnimation* node = enter();
    int frame = 0;
    std::vector<std::string> log;
    node->setCompleteListener([&](TrackEntry* e) { log.push_back(std::to_string(frame) + " complete " + e->getAnimation()->getName()); });
    float armAtHit = 0;
    node->setEventListener([&](TrackEntry*, const eng::SpineEvent& ev) {
        // Reads the world rotation from inside the listener, so it shows whether transforms were
        // updated before delivery: the arm's own 90 plus the body's 45 gives the 135 expected
        // below.
        if (ev.getName() == "hit") armAtHit = node->findBone("arm")->getWorldRotationX();
        log.push_back(std::to_string(frame) + " " + ev.getName() + " " + std::to_string(ev.getIntValue()) + " " +
                      ev.getStringValue());
    });
    ASSERT_NE(node->setAnimation(0, "walk", true), nullptr);
    // Counts with the outer frame, which the listeners hold by reference, so their lines carry the
    // number of the step in progress.
    for (frame = 1; frame <= 8; ++frame) Director::getInstance()->step(0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{"1 shijian 7 hi", "4 hit 3 mid", "8 shijian 9 hi", "8 complete walk",
                                             "8 shijian 7 hi"}));
    // Listeners see the pose of the frame they fire in: the body turned 45 at 0.5 s.
    EXPECT_NEAR(armAtHit, 135, 1e-3);
}

TEST_F(SkeletonAnimationTest, PausedNodesStandStill) {
    SkeletonAnimation* node = enter();
    int completes = 0;
    node->setCompleteListener([&](TrackEntry*) { ++completes; });
    node->setAnimation(0, "jump", false);
    steps(2);
    // jump is at 0.25 of its 0.5 s here. Ten more steps would finish it if time went on; after
    // resume, the two steps still owed do.
    node->pause();
    steps(10);
    EXPECT_EQ(completes, 0);
    EXPECT_FLOAT_EQ(node->getCurrent()->getTrackTime(), 0.25f);
    node->resume();
    steps(2);
    EXPECT_EQ(completes, 1);
}

TEST_F(SkeletonAnimationTest, ListenersReplaceEachOtherAndAnEmptyOneRemoves) {
    SkeletonAnimation* node = enter();
    std::string heard;
    node->setCompleteListener([&](TrackEntry*) { heard += "a"; });
    node->setCompleteListener([&](TrackEntry*) { heard += "b"; });
    node->setAnimation(0, "jump", false);
    steps(4);
    EXPECT_EQ(heard, "b");
    node->setCompleteListener({});
    node->setAnimation(0, "jump", false);
    steps(4);
    EXPECT_EQ(heard, "b");
    // Entry listeners run before the node's.
    node->setCompleteListener([&](TrackEntry*) { heard += "n"; });
    // The inner call restarts jump and returns its new entry, which gets a listener of its own.
    // The earlier "b" followed by "e" and "n" makes "ben".
    node->setTrackCompleteListener(node->setAnimation(0, "jump", false), [&](TrackEntry*) { heard += "e"; });
    steps(4);
    EXPECT_EQ(heard, "ben");
}

TEST_F(SkeletonAnimationTest, TimeScaleAndTrackQueries) {
    SkeletonAnimation* node = enter();
    EXPECT_EQ(node->getCurrent(), nullptr);
    EXPECT_NE(node->findAnimation("walk"), nullptr);
    EXPECT_EQ(node->findAnimation("nope"), nullptr);
    EXPECT_EQ(node->setAnimation(0, "nope", true), nullptr);
    node->setTimeScale(2);
    EXPECT_EQ(node->getTimeScale(), 2);
    TrackEntry* e = node->setAnimation(0, "walk", true);
    EXPECT_TRUE(e->getLoop());
    EXPECT_FLOAT_EQ(e->getAnimation()->getDuration(), 1);
    // Two steps at double speed: 2 x 0.125 x 2 = 0.5 s.
    steps(2);
    EXPECT_FLOAT_EQ(node->getCurrent()->getTrackTime(), 0.5f);
    node->addAnimation(0, "jump", false);
    node->clearTracks();
    EXPECT_EQ(node->getCurrent(), nullptr);
}

TEST_F(SkeletonAnimationTest, DrawsRegionQuadsWithBoneTransformsAndSlotColours) {
    SkeletonAnimation* node = enter();
    node->setPosition(100, 200);
    steps(1);
    auto cmds = triangles();
    // The body draws normally, the arm additively; the bounding box and the mesh draw nothing.
    ASSERT_EQ(cmds.size(), 2u);
    const eng::RenderCommand& body = *cmds[0];
    ASSERT_EQ(body.vertices.size(), 4u);
    // Vertices run bottom-left, bottom-right, top-left, top-right, so the two triangles share the
    // edge between corners 1 and 2.
    EXPECT_EQ(body.indices, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(body.blend, eng::BlendMode::Alpha);
    ASSERT_NE(body.texture, nullptr);
    EXPECT_EQ(body.texture->getPixelsWide(), 512);
    // The node at (100, 200) plus the body bone at (10, 20) centres the 80 x 80 tile on (110,
    // 220), so its corners lie 40 away: x from 70 to 150, y from 180.
    EXPECT_NEAR(body.vertices[0].position.x, 70, 1e-4);
    EXPECT_NEAR(body.vertices[0].position.y, 180, 1e-4);
    EXPECT_NEAR(body.vertices[3].position.x, 150, 1e-4);
    EXPECT_NEAR(body.vertices[0].uv.x, 2 / 512.0f, 1e-6);
    EXPECT_NEAR(body.vertices[0].uv.y, 82 / 512.0f, 1e-6);
    EXPECT_EQ(body.vertices[0].color, eng::Color4B(255, 255, 255, 255));
    const eng::RenderCommand& arm = *cmds[1];
    EXPECT_EQ(arm.blend, eng::BlendMode::Additive);
    EXPECT_EQ(arm.vertices[0].color, eng::Color4B(255, 0, 0, 128));
    EXPECT_NEAR(arm.vertices[0].position.x, 145, 1e-4);

    // Node and slot colours multiply per channel. The white body takes the node's colour as it is;
    // the red arm keeps red, its blue stays 0, and its alpha becomes 128 x 128 / 255, about 64.
    node->setOpacity(128);
    node->setColor(eng::Color3B(255, 0, 255));
    steps(1);
    cmds = triangles();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0]->vertices[0].color, eng::Color4B(255, 0, 255, 128));
    EXPECT_EQ(cmds[1]->vertices[0].color, eng::Color4B(255, 0, 0, 64));
    node->setAttachment("arm", "");
    node->setAttachment("body", "");
    steps(1);
    EXPECT_TRUE(triangles().empty());
}

TEST_F(SkeletonAnimationTest, NeighbouringSlotsOnOnePageShareACommand) {
    eng::SkeletonData* data = read(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"a","bone":"root","attachment":"tile"},{"name":"b","bone":"root","attachment":"food"}],
        "skins":[{"name":"default","attachments":{"a":{"tile":{"width":8,"height":8}},
                                                 "b":{"food":{"path":"food_1_3","width":8,"height":8}}}}]})");
    ASSERT_NE(data, nullptr);
    enter(data);
    steps(1);
    auto cmds = triangles();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0]->vertices.size(), 8u);
    EXPECT_EQ(cmds[0]->indices.size(), 12u);
    // The second quad's indices start at 4, past the four vertices of the first, since both share
    // one vertex list.
    EXPECT_EQ(cmds[0]->indices[6], 4);
}

TEST_F(SkeletonAnimationTest, BoundsAndBoundingBoxHitTestsAreInNodeSpace) {
    SkeletonAnimation* node = enter();
    node->setPosition(300, 300);
    node->setScale(2);
    // Neither the position nor the scale of 2 shows in the result: the tile spans 10 - 40 = -30 to
    // 50, and the points below use the same coordinates.
    eng::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, -30, 1e-4);
    EXPECT_NEAR(box.size.width, 80, 1e-4);
    struct Case {
        const char* name;
        eng::Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {"hit", {10, 20}, true},   {"hit", {49, 59}, true},  {"hit", {51, 20}, false},
        {"hit", {10, -21}, false}, {"body", {10, 20}, false},  // a region is no polygon
        {"nope", {10, 20}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(node->containsPoint(c.name, c.point), c.inside) << c.name << " " << c.point.x << "," << c.point.y;
    // Found by attachment name when the slot is named otherwise.
    eng::Atlas* atlas = eng::Atlas::createWithFile("shicai.atlas");
    eng::SkeletonJson reader(atlas);
    SkeletonAnimation* plain = SkeletonAnimation::createWithData(reader.readSkeletonDataFile("shicai.json"));
    ASSERT_NE(plain, nullptr);
    // The slot body still shows its tile here, so no polygon answers to hit. After the swap below
    // the polygon is found by attachment name and by slot name alike.
    EXPECT_FALSE(plain->containsPoint("hit", {0, 0}));
    ASSERT_TRUE(plain->setAttachment("body", "hit"));
    EXPECT_TRUE(plain->containsPoint("hit", {0, 0}));
    EXPECT_TRUE(plain->containsPoint("body", {0, 0}));
    EXPECT_EQ(plain->getBoundingBoxPolygon("body").size(), 4u);
}

TEST_F(SkeletonAnimationTest, LoadsFilesAndRefusesMissingOnes) {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile("hero.json", "shicai.atlas", 0.5f);
    ASSERT_NE(node, nullptr);
    // Half of the body's x of 10. The node has not been stepped, so world transforms are already
    // worked out at creation.
    EXPECT_FLOAT_EQ(node->findBone("body")->getWorldX(), 5);
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile("nope.json", "shicai.atlas"), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile("hero.json", "nope.atlas"), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
}

TEST_F(SkeletonAnimationTest, SkinsSetupPoseAndClonesShareDataButNotState) {
    SkeletonAnimation* node = enter();
    EXPECT_TRUE(node->setSkin("1_3"));
    EXPECT_FALSE(node->setSkin("nope"));
    node->setAnimation(0, "walk", true);
    steps(4);
    EXPECT_NEAR(node->findBone("body")->rotation, 45, 1e-3);
    auto* copy = static_cast<SkeletonAnimation*>(node->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSkeletonData(), node->getSkeletonData());
    EXPECT_EQ(copy->getCurrent(), nullptr);
    // The clone takes over the skin, also showing that the refused setSkin left 1_3 in place, but
    // no running track.
    EXPECT_EQ(copy->getSkeleton().getSkin()->getName(), "1_3");
    // Clearing tracks leaves the last pose standing, so the bones need their own reset.
    node->clearTracks();
    node->setBonesToSetupPose();
    EXPECT_EQ(node->findBone("body")->rotation, 0);
    node->findSlot("arm")->color.r = 0;
    node->setToSetupPose();
    EXPECT_EQ(node->findSlot("arm")->color.r, 1);
}

TEST_F(SkeletonAnimationTest, NodeMayLeaveItsParentFromItsOwnListener) {
    SkeletonAnimation* node = enter();
    // Removes the node while its own completion is being delivered, within the director's step.
    // The step has to finish and the following ones must run without it.
    node->setCompleteListener([node](TrackEntry*) { node->removeFromParent(); });
    node->setAnimation(0, "jump", false);
    steps(4);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
    steps(2);  // nothing of the node runs any more
}

}  // namespace
