// The hidden credits notice over the map: its tap sequences, and that its
// corner areas never take touches away from the map beneath.
#include "FlowTestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/media/Label.h"
#include "scenes/Copyright.h"

namespace larder::test {
namespace {

// Checks a hidden notice that opens after eight taps on the screen's corners in the right order.
// SetUp puts the notice above a touch-counting node, so the tests can tell what the overlay shows
// and what still reaches the layer below. Taps go straight to the event dispatcher and take no
// frame, so a whole sequence lands at one moment and time passes through step and steps.
class CopyrightTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        extractBefore("1");
        start();
        appInit();
        scene = eng::Scene::create();
        // A map-sized listener under the notice stands for the map.
        auto* under = eng::EventListenerTouchOneByOne::create();
        // Counts on Began alone, so one tap, a Began and an Ended, adds one.
        under->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++mapTouches;
            return true;
        };
        eng::Node* map = eng::Node::create();
        scene->addChild(map);
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(under, map);
        notice = Copyright::create();
        scene->addChild(notice, 10);
        director()->replaceScene(scene);
        step();
    }
    // Points have y growing upward; a number outside the first three cases, BottomRight included,
    // gives the bottom right.
    static eng::Vec2 corner(int c) {
        switch (c) {
            case Copyright::TopLeft: return {100, 1200};
            case Copyright::TopRight: return {600, 1200};
            case Copyright::BottomLeft: return {100, 100};
            default: return {600, 100};
        }
    }
    // count must not exceed the sequence's length; 7 stops one tap short of a full run.
    void tapAll(const Copyright::Sequence& s, std::size_t count = 8) {
        for (std::size_t i = 0; i < count; ++i) tap(corner(s[i]));
    }
    bool shown() { return notice->getCompanyLayer()->isVisible(); }

    eng::Scene* scene = nullptr;
    Copyright* notice = nullptr;
    int mapTouches = 0;
};

TEST_F(CopyrightTest, TheCornersClaimTouchesWithoutSwallowingThem) {
    for (int c = Copyright::TopLeft; c <= Copyright::BottomRight; ++c) tap(corner(c));
    EXPECT_EQ(mapTouches, 4) << "the map hears every touch through the overlay";
}

TEST_F(CopyrightTest, TheHiddenNoticeClaimsNothingAndAShownOneHidesWhenTouched) {
    eng::LayerColor* company = notice->getCompanyLayer();
    EXPECT_EQ(company->getName(), Copyright::kCompanyLayerName);
    EXPECT_FALSE(shown());
    tap({360, 640});
    EXPECT_EQ(mapTouches, 1);
    company->setVisible(true);
    tap({360, 640});
    EXPECT_FALSE(shown());
}

TEST_F(CopyrightTest, TheFirstSequenceShowsTheNoticeAfterFiveSeconds) {
    EXPECT_EQ(notice->getLabel()->getString(), "larder - made by a small kitchen crew");
    tapAll(Copyright::kDelayedSequence);
    EXPECT_FALSE(shown());
    // 319 frames are about 4.98 s; the 320th, stepped below, completes the 5 s.
    steps(5 * kFramesPerSecond - 1);
    EXPECT_FALSE(shown());
    step();
    EXPECT_TRUE(shown());
}

TEST_F(CopyrightTest, ACornerTouchCancelsAPendingShow) {
    tapAll(Copyright::kDelayedSequence);
    steps(kFramesPerSecond);
    tap(corner(Copyright::TopLeft));
    // With one second already gone this reaches frame 448, well past frame 320, where the show was
    // due.
    steps(6 * kFramesPerSecond);
    EXPECT_FALSE(shown());
}

TEST_F(CopyrightTest, TheSecondSequenceShowsTheSecondTextAtOnce) {
    tapAll(Copyright::kInstantSequence);
    EXPECT_TRUE(shown());
    EXPECT_EQ(notice->getLabel()->getString(), "programming: the larder developers");
}

TEST_F(CopyrightTest, AWrongCornerStartsTheCountAgain) {
    // Seven right, one wrong, then the whole sequence: only the last eight count.
    tapAll(Copyright::kInstantSequence, 7);
    // Must differ from the sequence's last corner, or it would complete the sequence and show the
    // notice.
    tap(corner(Copyright::TopRight));
    EXPECT_FALSE(shown());
    tapAll(Copyright::kInstantSequence, 7);
    EXPECT_FALSE(shown());
    tap(corner(Copyright::kInstantSequence[7]));
    EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace larder::test
