// The pop-up framework on the headless director: a panel's open and close
// with their completions, the chain of pop-ups, listeners that replace each
// other, and payloads that are copied before their sender is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "panels/BasePanel.h"
#include "panels/CustomEvents.h"
#include "panels/PopupBoxManager.h"
#include "util/MaskLayer.h"

namespace larder::test {
namespace {

// A power of two, so the float holds 1/64 exactly and summed frame times carry no rounding. 30
// steps make 0.46875 seconds, 40 make 0.625.
constexpr float kDt = 1.0f / 64;

class TestPanel : public BasePanel {
public:
    static TestPanel* create() { return eng::createAndInit<TestPanel>(); }
    // The null check lets open() call this each time: the layer is made and added once, and later
    // calls keep the same one.
    void lazyInit() override {
        if (content == nullptr) {
            content = eng::Layer::create();
            addChild(content);
        }
    }
    // lazyInit() has to come first, because showPanel() is handed content and that is null until
    // the layer exists.
    void open() {
        lazyInit();
        showPanel(content, true, 1.0f, false);
    }
    // Not an owning pointer: the layer lives as a child of the panel, so it must not be used once
    // the panel is gone.
    eng::Node* content = nullptr;
};

class PanelFrameworkTest : public ::testing::Test {
protected:
    // The reset drops whatever an earlier test left in the director, and getInstance() then makes
    // a fresh one with its own dispatcher. One frame runs before the test body, so panels are
    // added to a scene that has already been stepped.
    void SetUp() override {
        eng::Director::reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        step();
    }
    void TearDown() override { eng::Director::reset(); }
    void step() { eng::Director::getInstance()->step(kDt); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }
    eng::Scene* scene = nullptr;
};

// Each row gets a fresh panel: 30 frames to open fully, a close, 5 frames into that close the
// row's interruption, then 40 frames for the rest to play out. The counter tells how many
// completions ran, the visibility which side won.
TEST_F(PanelFrameworkTest, ACloseRunsItsCompletionOnceAndAShowDuringACloseTakesThePanelBack) {
    struct Case {
        const char* name;
        bool secondClose;      // close again while the first close runs
        bool showDuringClose;  // show again while the first close runs
        int wantDone;
        bool wantVisible;
    };
    const Case cases[] = {
        {"one animated close", false, false, 1, false},
        {"a second close while closing: one completion", true, false, 1, false},
        {"a show while closing: the panel stays, the close is dropped", false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPanel* panel = TestPanel::create();
        scene->addChild(panel);
        panel->open();
        steps(30);
        ASSERT_TRUE(panel->isOpen());
        int done = 0;
        panel->closePanel(true, [&] { ++done; });
        // Both flags change inside closePanel() itself. No frame has been stepped since the call,
        // so a caller can rely on them at once.
        EXPECT_TRUE(panel->isClosing());
        EXPECT_FALSE(panel->isOpen());
        steps(5);
        // This completion adds to the same counter as the first. A total of 1 proves that just one
        // of the two ran, but not which.
        if (c.secondClose) panel->closePanel(true, [&] { ++done; });
        // Here the completion handed to the close is dropped for good: done is still 0 after the
        // 40 frames below.
        if (c.showDuringClose) panel->open();
        steps(40);
        EXPECT_EQ(done, c.wantDone);
        EXPECT_EQ(panel->isVisible(), c.wantVisible);
        EXPECT_FALSE(panel->isClosing());
        if (c.wantVisible) {
            EXPECT_FLOAT_EQ(panel->content->getScale(), 1.0f) << "opened again in full";
        }
        // The completions hold a reference to done, which ends with this turn of the loop, so the
        // panel leaves the scene before the next row begins.
        panel->removeFromParent();
    }
}

// No frame is stepped in this test, so each result has to be there when closePanel() returns. The
// counter goes 0, 1, 1: refused before the first show, run once for the real close, refused again
// when already closed.
TEST_F(PanelFrameworkTest, ACloseWithoutAnimationHidesAtOnceAndAClosedPanelIsLeftAlone) {
    TestPanel* panel = TestPanel::create();
    scene->addChild(panel);
    int done = 0;
    panel->closePanel(false, [&] { ++done; });
    EXPECT_EQ(done, 0) << "a panel never shown has nothing to close";
    panel->open();
    // An ASSERT and not an EXPECT, as the mask is dereferenced below and a null one has to end the
    // test here.
    ASSERT_NE(panel->getMask(), nullptr);
    panel->closePanel(false, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->getMask()->isVisible());
    panel->closePanel(false, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(PanelFrameworkTest, ShowingTwiceReplaysTheOpeningFromHalfSize) {
    TestPanel* panel = TestPanel::create();
    scene->addChild(panel);
    panel->open();
    steps(30);
    EXPECT_FLOAT_EQ(panel->content->getScale(), 1.0f);
    // The panel is open at full size, yet the second show sets the start scale within the call,
    // before any frame. The 30 steps after it then have a whole opening to play.
    panel->open();
    EXPECT_FLOAT_EQ(panel->content->getScale(), BasePanel::kClosedScale);
    steps(30);
    EXPECT_FLOAT_EQ(panel->content->getScale(), 1.0f);
}

TEST_F(PanelFrameworkTest, TheChainTakesAStepOffBeforeRunningItAndAnEmptyStepWaitsForTheNextPanel) {
    PopupBoxManager* chain = PopupBoxManager::create();
    scene->addChild(chain);
    std::vector<std::string> shown;
    // A step that ends its own panel at once (sends "ev_next_panel" from
    // inside the call) must not run itself again or lose the next step.
    chain->pushBack([&] {
        shown.push_back("checkin");
        events::send(events::kNextPanel);
    });
    chain->pushBack([] {});
    chain->pushBack([&] { shown.push_back("start"); });
    // pushFront goes ahead of everything queued, so the order is now first, checkin, the empty
    // step, start. run() takes only the first of them, which leaves 3.
    chain->pushFront([&] { shown.push_back("first"); });
    chain->run();
    EXPECT_EQ(shown, (std::vector<std::string>{"first"}));
    EXPECT_EQ(chain->size(), 3u);
    // One event from here uses up two steps. The chain takes off checkin and calls it; checkin
    // sends the event again from inside, and that nested call takes off the empty step. Only start
    // is left, hence size 1. Were a step removed after its call, the nested event would find
    // checkin still at the front.
    events::send(events::kNextPanel);
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "checkin"})) << "the empty step ends the chain for now";
    EXPECT_EQ(chain->size(), 1u);
    events::send(events::kNextPanel);
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "checkin", "start"}));
    EXPECT_EQ(chain->size(), 0u);
    events::send(events::kNextPanel);
    chain->run();
    EXPECT_EQ(shown.size(), 3u) << "an empty chain does nothing";
    // With a step waiting, the event below would add a fourth entry if the chain still listened.
    // An empty chain could not show the difference.
    chain->pushBack([&] { shown.push_back("late"); });
    chain->removeFromParent();
    events::send(events::kNextPanel);
    EXPECT_EQ(shown.size(), 3u) << "a chain that left hears nothing more";
}

TEST_F(PanelFrameworkTest, ASecondRegistrationReplacesTheFirstAndExitRemovesThemAll) {
    TestPanel* panel = TestPanel::create();
    scene->addChild(panel);
    int first = 0, second = 0;
    // Counted with the panel already in the scene, so the differences below come from
    // registerEvent() alone.
    const std::size_t before = dispatcher()->getListenerCount();
    panel->registerEvent("ev_test", [&](eng::EventCustom*) { ++first; });
    panel->registerEvent("ev_test", [&](eng::EventCustom*) { ++second; });
    // One more and not two: a panel keeps a single listener for each event name, and the later
    // callback wins.
    EXPECT_EQ(dispatcher()->getListenerCount(), before + 1) << "the old listener is gone";
    events::send("ev_test");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    panel->removeFromParent();
    events::send("ev_test");
    EXPECT_EQ(second, 1) << "no call after the panel's exit";
    EXPECT_EQ(dispatcher()->getListenerCount(), before);
}

TEST_F(PanelFrameworkTest, APanelFreedWithoutEnteringASceneTakesItsListenersAlong) {
    // A panel made and dropped before it was ever added (an early return in
    // its host's setup) never exits; its listener must not outlive it.
    const std::size_t before = dispatcher()->getListenerCount();
    int calls = 0;
    {
        eng::RefPtr<TestPanel> panel(TestPanel::create());
        panel->registerEvent("ev_test", [&calls](eng::EventCustom*) { ++calls; });
        // create() leaves a reference in the autorelease pool. Clearing the pool makes the RefPtr
        // the sole owner, so the end of this block really frees the panel; otherwise it would live
        // on and the count would stay one higher.
        eng::AutoreleasePool::current().clear();
        EXPECT_EQ(dispatcher()->getListenerCount(), before + 1);
    }
    EXPECT_EQ(dispatcher()->getListenerCount(), before) << "freed with the panel";
    events::send("ev_test");  // under ASan a listener left behind reads freed memory
    EXPECT_EQ(calls, 0);
}

TEST_F(PanelFrameworkTest, APanelThatOutlivesItsDirectorIsFreedSafely) {
    eng::RefPtr<TestPanel> panel(TestPanel::create());
    panel->registerEvent("ev_test", [](eng::EventCustom*) {});
    // The RefPtr carries the panel over the reset, so the panel still has a registration with a
    // dispatcher that no longer exists.
    eng::Director::reset();
    // peekInstance() only looks. getInstance() would make a new director and spoil both checks.
    EXPECT_EQ(eng::Director::peekInstance(), nullptr);
    panel.reset();  // must not reach into the gone dispatcher
    EXPECT_EQ(eng::Director::peekInstance(), nullptr) << "no director is made again by a panel's end";
}

TEST_F(PanelFrameworkTest, PayloadsAreReadAsCopiesThatOutliveTheirSender) {
    eng::Value kept;
    events::UseItemAnimData record;
    std::string text;
    // The three listeners copy the payload into locals declared outside the sending block, so the
    // checks after it read only the copies.
    auto* a = dispatcher()->addCustomEventListener("ev_value", [&](eng::EventCustom* e) { kept = events::payloadValue(e); });
    auto* b = dispatcher()->addCustomEventListener(
        "ev_record", [&](eng::EventCustom* e) { record = events::payloadRecord<events::UseItemAnimData>(e); });
    // Reader and sender both deal in std::string here. The reader names the type itself, so it has
    // to match what sendRecord() was given.
    auto* c = dispatcher()->addCustomEventListener(
        "ev_text", [&](eng::EventCustom* e) { text = events::payloadRecord<std::string>(e, "none"); });
    {
        eng::Value v(eng::ValueMap{{"lv", eng::Value(12)}, {"sp", eng::Value(true)}});
        events::send("ev_value", v);
        events::UseItemAnimData r{4, nullptr};
        events::sendRecord("ev_record", r);
        std::string t = "a level to come";
        events::sendRecord("ev_text", t);
        // Had the listener kept a view of v instead of a copy, kept would now be empty and the Map
        // check below would fail.
        v = eng::Value();  // the sender's copy changes or goes
        t = "changed";
    }
    ASSERT_EQ(kept.getType(), eng::Value::Type::Map);
    EXPECT_EQ(eng::valueAt(kept.asValueMap(), "lv").asInt(), 12);
    EXPECT_EQ(record.itemId, 4);
    EXPECT_EQ(text, "a level to come");
    // text still holds the level's words at this point, so reading "none" afterwards proves that
    // the fallback was written and the old value not just left.
    events::send("ev_text");
    EXPECT_EQ(text, "none") << "no payload: the fallback";
    EXPECT_EQ(events::payloadInt(nullptr, 7), 7);
    EXPECT_TRUE(events::payloadBool(nullptr, true));
    // The callbacks refer to locals of this test, so they have to go before the test returns.
    for (auto* l : {a, b, c}) dispatcher()->removeEventListener(l);
}

}  // namespace
}  // namespace larder::test
