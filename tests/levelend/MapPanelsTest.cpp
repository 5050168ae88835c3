// The panels of the level map in the real flow: a list of eleven rewards
// shown in two pages whose icons fly into the map's bag and counters, the
// panel closing after the last page and the map's pop-up chain going on;
// the top bar's ticket buttons opening the ticket panel; a ticket bought
// there for real money with the spinner up until the host answers.
#include "../app/FlowTestSupport.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "hostapi/HostCallbacks.h"
#include "panels/ComingLaterPanel.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/Payment.h"
#include "panels/RewardPanel.h"
#include "panels/TicketPanel.h"
#include "panels/WaitMessagePanel.h"
#include "scenes/CoverScene2.h"

namespace larder::test {
namespace {

// The fixture runs the real flow from the cover scene to the level map, so its tests tap real
// buttons on panels the map itself owns. Listeners added through listen() count events into
// counts, and they hold references into that map, so they have to be gone before the fixture is.
class MapPanelsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        HostCallbacks::getInstance()->reset();
        Payment::getInstance()->reset();
    }
    void TearDown() override {
        // The listeners are removed while the director from this run is still there, before
        // FlowTest tears it down. Clearing the list matters as well, since one test calls TearDown
        // itself and gtest calls it again at the end.
        for (auto* l : listeners) director()->getEventDispatcher()->removeEventListener(l);
        listeners.clear();
        Payment::getInstance()->reset();
        HostCallbacks::getInstance()->reset();
        FlowTest::TearDown();
    }
    // Goes from the cover to a map that is free to be tapped. The ASSERTs end only this helper, so
    // tests call it inside ASSERT_NO_FATAL_FAILURE to stop with it.
    void toMap() {
        UserData* profile = UserData::getInstance();
        profile->setFirstLogin();
        // Levels 1 to 3 are won with three stars and scores 100001 to 100003, which goes with
        // level 4 as the newest one.
        for (int level = 1; level <= 3; ++level) profile->setLevelResult(level, false, 3, 100000 + level);
        profile->setNewestLevelId(false, 4);
        extractBefore("1");
        start();
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
        tap({360, 640});
        // The map is tested for null first, because it does not exist until the scene has changed.
        ASSERT_GT(stepUntil([&] { return map() != nullptr && map()->isGlobalTouchEnable(); }), 0);
        // The start panel comes up by itself on arrival. It is closed with its own button, as it
        // would otherwise lie over the widgets the tests tap.
        ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0);
        tap(centreOf(startPanel()->getWidget("Button_x")));
        ASSERT_GT(stepUntil([&] { return !startPanel()->isVisible(); }), 0);
    }
    int& listen(const char* name) {
        // The entry is created with 0, and references into a std::map stay valid when more names
        // are added, so both the lambda and the caller can keep this one. Listening twice to one
        // name would count its events double.
        int& n = counts[name];
        listeners.push_back(director()->getEventDispatcher()->addCustomEventListener(
            name, [&n](eng::EventCustom*) { ++n; }));
        return n;
    }
    eng::Node* icon(RewardPanel* panel, int k) {
        return eng::ui::Helper::seekWidgetByName(panel->getCell(k), "icon");
    }

    std::map<std::string, int> counts;
    std::vector<eng::EventListenerCustom*> listeners;
};

TEST_F(MapPanelsTest, ElevenRewardsShowInTwoPagesThatFlyIntoTheMapAndThenTheChainGoesOn) {
    ASSERT_NO_FATAL_FAILURE(toMap());
    RewardPanel* panel = map()->getRewardPanel();
    ASSERT_NE(panel, nullptr);
    int& next = listen(events::kNextPanel);
    events::RewardList list;
    // The items alternate between gold and boosters, and the amounts run from 10 to 20, so both
    // kinds of target on the map get icons.
    for (int i = 0; i < 11; ++i) list.push_back({i % 2 == 0 ? items::kGold : items::kAddStep, 10 + i});
    events::sendRecord(events::kShowReward, list);
    ASSERT_TRUE(panel->isOpen());
    eng::ui::Widget* get = eng::ui::Helper::seekWidgetByName(panel->getLayout(), "ling_qu");
    ASSERT_NE(get, nullptr);
    // Nine rewards fit on a page, so the eleven start at 0 and at 9, and the second page holds
    // two.
    for (std::size_t first : {std::size_t{0}, std::size_t{9}}) {
        SCOPED_TRACE(first);
        // The button is tapped once it is visible and has grown to full size, when its entrance is
        // over.
        ASSERT_GT(stepUntil([&] { return get->isVisible() && get->getScale() == 1.0f; }), 0);
        EXPECT_EQ(panel->getPageStart(), first);
        const eng::Vec2 was = icon(panel, 0)->getWorldPosition();
        tap(centreOf(get));
        steps(kFramesPerSecond / 4);
        // A quarter of a second into the flight the icon must have moved by more than 20 units, so
        // it is neither standing still nor merely hidden.
        EXPECT_GT(icon(panel, 0)->getWorldPosition().distance(was), 20) << "the first icon is on its way";
        if (first == 0)
            ASSERT_GT(stepUntil([&] { return panel->getPageStart() == 9; }), 0) << "the second page";
    }
    ASSERT_GT(stepUntil([&] { return !panel->isVisible(); }), 0);
    // The event that moves the pop-up chain on must come once for the whole list, not once per
    // page.
    EXPECT_EQ(next, 1);
    EXPECT_EQ(panel->getWaiting(), 0u);
}

TEST_F(MapPanelsTest, TheTopBarsTicketButtonsOpenTheTicketPanel) {
    for (const char* button : {"neng_liang_jia", "Image_HuoBi_1"}) {
        SCOPED_TRACE(button);
        // The fixture is rebuilt by hand so that the second button meets a fresh map, without the
        // ticket panel the first one opened.
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(toMap());
        UserData::getInstance()->setTicket(12, false);
        tap(centreOf(map()->getHomeWidget(button)));
        steps(kFramesPerSecond / 2);
        TicketPanel* panel = map()->getTicketPanel();
        ASSERT_TRUE(panel->isOpen());
        EXPECT_FALSE(map()->getComingLaterPanel()->isVisible()) << "no stand-in any more";
        auto* count = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(panel->getLayout(), "ti_li_shu"));
        ASSERT_NE(count, nullptr);
        // The text is compared with the count as it is now, not with 12, so it also holds if the
        // count changed while frames ran.
        EXPECT_EQ(count->getString(), std::to_string(UserData::getInstance()->getTicket()) + "/30");
        EXPECT_LT(UserData::getInstance()->getTicket(), 30) << "the panel shows the count, not a full bar";
    }
}

TEST_F(MapPanelsTest, ATicketBoughtOnTheMapShowsTheSpinnerUntilTheHostAnswersAndThenTheReward) {
    host->setMeta("payType", "oppo");
    ASSERT_NO_FATAL_FAILURE(toMap());
    // Starting from 0 makes the count of 1 after the purchase the bought ticket itself.
    UserData::getInstance()->setItem(items::kTicket1, 0);
    events::send(events::kShowTicket);
    steps(kFramesPerSecond / 2);
    TicketPanel* panel = map()->getTicketPanel();
    ASSERT_TRUE(panel->isOpen());
    tap(centreOf(eng::ui::Helper::seekWidgetByName(panel->getLayout(), "Button_pao_1")));
    step();
    WaitMessagePanel* spinner = map()->getWaitMessagePanel();
    ASSERT_TRUE(panel->isPaying());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isSpinning());
    // A full second without an answer shows that the spinner does not go away on a timer.
    steps(kFramesPerSecond);
    EXPECT_TRUE(spinner->isVisible()) << "up while the host has not answered";
    // The answer closes the spinner, adds the ticket to the items and opens the reward panel with
    // just that ticket, all within two frames.
    oppoPaymentCallback(1);
    steps(2);
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kTicket1), 1);
    RewardPanel* reward = map()->getRewardPanel();
    ASSERT_TRUE(reward->isOpen());
    EXPECT_EQ(reward->getPage(), (events::RewardList{{items::kTicket1, 1}}));
}

}  // namespace
}  // namespace larder::test
