// The statement of the cover: the button the China Net build shows, the
// panel it opens (the base of every pop-up: mask, scaling, closing) and the
// two buttons that close it.
#include "FlowTestSupport.h"
#include "app/GameAudioPlayer.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Widget.h"
#include "panels/StatementPanel.h"
#include "scenes/CoverScene2.h"
#include "util/MaskLayer.h"

namespace larder::test {
namespace {

class StatementTest : public FlowTest {
protected:
    // A scene of its own holding one statement panel, services started.
    StatementPanel* panelOnItsOwn() {
        // Called before start() in the tests that want the archive already copied out; the test
        // that leaves this call out finds the cover still extracting.
        extractBefore("1");
        start();
        appInit();
        eng::Scene* scene = eng::Scene::create();
        StatementPanel* panel = StatementPanel::create();
        scene->addChild(panel);
        director()->replaceScene(scene);
        // The step comes after the replacement, so that the panel belongs to the running scene
        // before a test sends it an event or a tap.
        step();
        return panel;
    }
    // Goes through the dispatcher, not through showPanel(), so it works only while the panel's own
    // listener is registered. The listener test relies on this when it calls show() after the
    // scene has gone.
    void show() { director()->getEventDispatcher()->dispatchCustomEvent(StatementPanel::kShowEvent); }
    // Taps the middle of a widget where it stands now.
    void tapWidget(eng::Node* root, const std::string& name) {
        eng::ui::Widget* w = eng::ui::Helper::seekWidgetByName(root, name);
        // A missing widget fails here and returns from this helper only: the calling test goes on
        // with its next line.
        ASSERT_NE(w, nullptr) << name;
        const eng::Size s = w->getContentSize();
        // The point is given in the widget's own coordinates and converted at the moment of the
        // tap, so the tests wait out the opening first. A widget of 100 by 40 is tapped at its
        // local (50, 20).
        tap(w->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    // The same wait serves the closing, after which the panel has to be hidden.
    static constexpr int kOpenFrames = 20;  // 0.3 s and a frame
};

TEST_F(StatementTest, ItsEventOpensItScaledUpBehindAMaskAndEitherButtonClosesIt) {
    StatementPanel* panel = panelOnItsOwn();
    ASSERT_TRUE(panel->isRegistered(StatementPanel::kShowEvent));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isBuilt()) << "the layout is built on the first showing only";
    // Two rounds on one panel: the second show() meets a layout that is already built and has been
    // closed once, so reopening is checked along with the other button.
    for (const char* button : {"cha", "gou_mai"}) {
        show();
        ASSERT_TRUE(panel->isBuilt());
        ASSERT_NE(panel->getContent(), nullptr);
        EXPECT_TRUE(panel->isVisible());
        // No step lies between show() and this check, so it sees the scale the animation starts
        // from.
        EXPECT_FLOAT_EQ(panel->getContent()->getScale(), BasePanel::kClosedScale);
        ASSERT_NE(panel->getMask(), nullptr);
        EXPECT_TRUE(panel->getMask()->isSwallowingTouches()) << "the statement is modal";
        steps(kOpenFrames);
        EXPECT_FLOAT_EQ(panel->getContent()->getScale(), 1.0f);
        EXPECT_EQ(panel->getContent()->getPosition(), eng::Vec2(360, 640));

        tapWidget(panel->getContent(), button);
        EXPECT_TRUE(GameAudioPlayer::getInstance()->isPlaying(BasePanel::kCloseSound)) << button;
        EXPECT_FALSE(panel->getMask()->isSwallowingTouches()) << "touches go through at once";
        EXPECT_TRUE(panel->isVisible()) << "it scales down first";
        steps(kOpenFrames);
        EXPECT_FALSE(panel->isVisible()) << button;
    }
}

TEST_F(StatementTest, ClosingAtOnceHidesItAndCallsBackWithoutTheAnimation) {
    StatementPanel* panel = panelOnItsOwn();
    show();
    steps(kOpenFrames);
    int called = 0;
    // Nothing is stepped after this call, so the hiding and the callback both have to happen
    // inside it.
    panel->closePanel(false, [&] { ++called; });
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->getMask()->isVisible());
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(GameAudioPlayer::getInstance()->isPlaying(BasePanel::kCloseSound)) << "only an animated close sounds";
    // Shown with no content, a panel stays hidden.
    panel->showPanel(nullptr, true, 1.0f, false);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(StatementTest, ItsListenersLeaveWithItAndARepeatedRegistrationReplacesTheFirst) {
    StatementPanel* panel = panelOnItsOwn();
    eng::EventDispatcher* dispatcher = director()->getEventDispatcher();
    // Taken after the panel registered its show event, so the count includes that listener. From a
    // count of 5, the two registrations below have to give 6, and the panel's leaving 4.
    const std::size_t withPanel = dispatcher->getListenerCount();
    int heard = 0;
    panel->registerEvent("ev_test", [&](eng::EventCustom*) { heard += 1; });
    panel->registerEvent("ev_test", [&](eng::EventCustom*) { heard += 10; });
    EXPECT_EQ(dispatcher->getListenerCount(), withPanel + 1);
    dispatcher->dispatchCustomEvent("ev_test");
    // The weights tell which handler ran: 1 would be the first alone, 11 both, and 10 is the
    // second alone.
    EXPECT_EQ(heard, 10);

    director()->replaceScene(eng::Scene::create());
    step();
    EXPECT_EQ(dispatcher->getListenerCount(), withPanel - 1) << "both of its listeners are gone";
    dispatcher->dispatchCustomEvent("ev_test");
    // Both events are sent once more after the scene was replaced: the handler for ev_test must
    // not add to the count, and the panel's own event has to pass without a listener.
    show();
    EXPECT_EQ(heard, 10);
}

TEST_F(StatementTest, TheChinaNetCoverOffersItAndItsButtonDoesNotStartTheGame) {
    // The file "dx" in the package is what makes the cover show the statement button; it has to be
    // there before start(). The test of the other builds differs in this line.
    writeFile(package / "dx", "1");
    extractBefore("1");
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
    CoverScene2* cover = running<CoverScene2>();
    eng::Node* button = cover->getChildByTag(CoverScene2::kStatementTag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), eng::Vec2(670, 1230));
    EXPECT_EQ(button->getLocalZOrder(), 1);
    auto* panel = cover->getChildByTag<StatementPanel*>(CoverScene2::kStatementPanelTag);
    ASSERT_NE(panel, nullptr);
    // The start button appears later than the cover itself, and the draw order check below needs
    // it.
    ASSERT_GT(stepUntil([&] { return cover->getStartButton() != nullptr; }), 0);
    steps(64);

    tap(button->getPosition());
    EXPECT_TRUE(panel->isVisible());
    // Drawn over everything of the cover, the start button too.
    EXPECT_GT(panel->getLocalZOrder(), cover->getStartButton()->getLocalZOrder());
    EXPECT_FALSE(cover->hasStarted()) << "the statement button keeps its touch";
    steps(kOpenFrames);
    tap({100, 100});  // on the mask, outside the card
    EXPECT_FALSE(cover->hasStarted()) << "the open statement is modal";
    tapWidget(panel->getContent(), "cha");
    steps(kOpenFrames);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(cover->hasStarted());
    // The counter-check: with the statement closed, a tap does start the game, so the earlier
    // checks did not pass merely because the cover ignored touches.
    tap({360, 400});
    EXPECT_TRUE(cover->hasStarted());
}

TEST_F(StatementTest, OtherBuildsShowNoStatementButtonButKeepThePanel) {
    extractBefore("1");
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
    CoverScene2* cover = running<CoverScene2>();
    // Only the button depends on the build. The panel is a child of the cover either way, so code
    // that looks it up by its tag finds it in both.
    EXPECT_EQ(cover->getChildByTag(CoverScene2::kStatementTag), nullptr);
    EXPECT_NE(cover->getChildByTag(CoverScene2::kStatementPanelTag), nullptr);
}

// On a first start the statement's layout is still inside the archive that is
// being copied out: a tap then shows nothing, and once the archive is mounted
// the same button opens it.
TEST_F(StatementTest, BeforeTheArchiveIsMountedItStaysClosedAndOpensOnceItIs) {
    writeFile(package / "dx", "1");
    // Started without extractBefore(), so the cover comes up while the copying is still under way;
    // the assertion on isExtracting() below makes sure of that.
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
    CoverScene2* cover = running<CoverScene2>();
    ASSERT_TRUE(cover->isExtracting());
    auto* panel = cover->getChildByTag<StatementPanel*>(CoverScene2::kStatementPanelTag);
    ASSERT_NE(panel, nullptr);
    tap(cover->getChildByTag(CoverScene2::kStatementTag)->getPosition());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isBuilt());
    ASSERT_GT(stepUntil([&] { return !cover->isExtracting(); }), 0);
    tap(cover->getChildByTag(CoverScene2::kStatementTag)->getPosition());
    // The first tap must not use up the one building of the layout: the panel was left unbuilt,
    // and this tap builds and shows it with nothing registered anew.
    EXPECT_TRUE(panel->isBuilt());
    EXPECT_TRUE(panel->isVisible());
}

}  // namespace
}  // namespace larder::test
