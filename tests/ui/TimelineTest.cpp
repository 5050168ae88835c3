#include <string>
#include <vector>

#include "UiTestSupport.h"

using namespace eng;
using namespace eng::ui;

class TimelineTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = LayoutReader::createNode("BaseLayer.csb");
        ASSERT_NE(root, nullptr) << LayoutReader::getLastError();
        timeline = LayoutReader::createTimeline("BaseLayer.csb");
        ASSERT_NE(timeline, nullptr) << LayoutReader::getLastError();
        run(root);
        stars = root->getChildByName("stars");
        bar = root->getChildByName("jin_du");
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->step(1.0f / 60);
    }
    Node* root = nullptr;
    RefPtr<ActionTimeline> timeline;  // outlives the frames' pool drains
    Node* stars = nullptr;
    Node* bar = nullptr;
};

TEST_F(TimelineTest, ReadsRangesAndTracks) {
    EXPECT_FLOAT_EQ(timeline->getFrameRate(), 60);
    EXPECT_EQ(timeline->getDuration(), 120);
    EXPECT_TRUE(timeline->isAnimationInfoExists("pop"));
    EXPECT_EQ(timeline->getAnimationInfo("pulse").startIndex, 60);
    EXPECT_EQ(timeline->getAnimationInfo("pulse").endIndex, 120);
    EXPECT_EQ(timeline->getAnimationInfo("nothing").name, "");
    EXPECT_EQ(timeline->getTracks().size(), 3u);
    ActionTimeline* again = LayoutReader::createTimeline("BaseLayer.csb");
    EXPECT_NE(again, timeline.get());  // each call a fresh copy
}

TEST_F(TimelineTest, OnceThroughARangeFrameByFrame) {
    int lastFrames = 0;
    timeline->setTag(2);
    timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    root->runAction(timeline.get());
    ASSERT_TRUE(timeline->play("pop", false));
    // The first frame shows at once.
    EXPECT_FLOAT_EQ(stars->getScaleX(), 0);
    EXPECT_FALSE(root->findChildByName("CheckBox_star_2")->isVisible());
    EXPECT_EQ(bar->getOpacity(), 0);
    frames(15);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_FLOAT_EQ(stars->getScaleX(), 0.5f);                          // linear half way
    EXPECT_TRUE(root->findChildByName("CheckBox_star_2")->isVisible());  // visibility steps at its key
    EXPECT_EQ(bar->getOpacity(), 0);                                    // a stepped key holds
    frames(14);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_NE(root->getActionByTag(2), nullptr);
    frames(1);
    EXPECT_FLOAT_EQ(stars->getScaleX(), 1);
    EXPECT_EQ(bar->getOpacity(), 255);
    EXPECT_EQ(lastFrames, 1);
    EXPECT_FALSE(timeline->isPlaying());
    frames(1);
    EXPECT_EQ(root->getActionByTag(2), nullptr);  // done and gone: a tag check sees it no more
}

TEST_F(TimelineTest, LoopsPausesAndJumps) {
    int lastFrames = 0;
    timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    root->runAction(timeline.get());
    ASSERT_TRUE(timeline->play("pulse", true));
    frames(30);
    EXPECT_FLOAT_EQ(stars->getScaleX(), 2);
    frames(30);
    EXPECT_EQ(lastFrames, 1);
    EXPECT_EQ(timeline->getCurrentFrame(), 60);  // back at the start of the range
    frames(15);
    EXPECT_FLOAT_EQ(stars->getScaleX(), 1.5f);
    timeline->pause();
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 75);
    timeline->resume();
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 80);
    EXPECT_NE(root->getNumberOfRunningActions(), 0u);  // a loop never ends by itself

    timeline->gotoFrameAndPause(90);
    EXPECT_FLOAT_EQ(stars->getScaleX(), 2);
    frames(3);
    EXPECT_EQ(timeline->getCurrentFrame(), 90);
    EXPECT_FALSE(timeline->play("nothing", false));
    EXPECT_EQ(timeline->getCurrentFrame(), 90);  // an unknown name changes nothing

    // Ranges are kept inside the timeline.
    timeline->gotoFrameAndPlay(-5, 500, false);
    EXPECT_EQ(timeline->getStartFrame(), 0);
    EXPECT_EQ(timeline->getEndFrame(), 120);
}

TEST_F(TimelineTest, ACloneRunsOnASubtreeAndTracksItsOwnNodes) {
    // Tracks name nodes below the node the timeline runs on; run on the
    // stars group, the "stars/..." paths find nothing and the rest holds.
    ActionTimeline* copy = timeline->clone();
    ActionTimeline::Track own;
    own.nodePath = "CheckBox_star_1";
    own.property = ActionTimeline::Property::Position;
    own.frames = {{0, 0, 0}, {30, 30, 60}};
    copy->addTrack(own);
    stars->runAction(copy);
    copy->gotoFrameAndPlay(0, 30, false);
    frames(10);
    Node* box = stars->getChildByName("CheckBox_star_1");
    EXPECT_FLOAT_EQ(box->getPositionX(), 10);
    EXPECT_FLOAT_EQ(box->getPositionY(), 20);
    EXPECT_FLOAT_EQ(stars->getScaleX(), 1);  // "stars" is not below itself

    RefPtr<ActionTimeline> fast(timeline->clone());  // it leaves the node when done
    fast->setTimeSpeed(2);
    root->runAction(fast.get());
    fast->play("pop", false);
    frames(15);
    EXPECT_FALSE(fast->isPlaying());  // twice the speed: done in half the frames
}
