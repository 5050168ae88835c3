// The daily check-in: when a check-in is due, what it pays and where the
// day moves, the buttons of the 30 days, the reward previews, the first
// check-in's hint and what closing the panel hands on to the map.
#include "RewardsTestSupport.h"

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/WaitAction.h"
#include "engine/media/Scale9Sprite.h"
#include "engine/media/Sprite.h"
#include "engine/media/ui/Helper.h"
#include "panels/CheckInPanel.h"
#include "panels/Items.h"

namespace larder::test {
namespace {

// The panel gets an action list and a function that makes the map icon's action. Here that
// function counts its calls and returns a half-second wait, so a test can tell whether the icon
// was asked for and whether the chain waited for it.
class CheckInTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        hostActions = ActionList::create();
        scene->addChild(hostActions);
        panel = CheckInPanel::create(hostActions, [this] {
            ++iconAnimations;
            return WaitAction::create(0.5f);
        });
        ASSERT_NE(panel, nullptr);
        scene->addChild(panel, 11);
    }
    // Opens through its event and waits until it has grown.
    void open() {
        // A failed ASSERT leaves just this helper, not the test that called it, so later checks in
        // the test still run.
        events::send(events::kShowCheckin);
        steps(0.4f);
        ASSERT_TRUE(panel->isOpen());
    }
    eng::ui::Widget* checkButton() { return panel->getWidget("checkin"); }
    bool shows(const char* child) {
        // A child that is not found counts as not shown, the same as a hidden one.
        eng::Node* n = eng::ui::Helper::seekWidgetByName(checkButton(), child);
        return n != nullptr && n->isVisible();
    }
    static void lastCheckinAt(std::time_t t) { UserData::getInstance()->setLastCheckinTime(t); }

    ActionList* hostActions = nullptr;
    CheckInPanel* panel = nullptr;
    int iconAnimations = 0;
};

TEST_F(CheckInTest, ACheckInIsDueExactlyADayAfterTheLastOne) {
    struct Case {
        // The limit is 24 * 60 * 60 = 86400 seconds since the last check-in, and that second
        // itself is already due. Elapsed time counts, not a change of calendar date.
        std::time_t ago;
        bool due;
    } const cases[] = {{0, false}, {1, false}, {86399, false}, {86400, true}, {86401, true}, {kNow, true}};
    for (const Case& c : cases) {
        lastCheckinAt(now - c.ago);
        EXPECT_EQ(CheckInPanel::canCheckin(), c.due) << c.ago << " s ago";
    }
}

TEST_F(CheckInTest, CheckingInPaysTheDayAndMovesOnAndDayThirtyStartsAgainAtOne) {
    struct Case {
        int day;
        int next;
        bool wraps;
    } const cases[] = {{1, 2, false}, {7, 8, false}, {29, 30, false}, {30, 1, true}};
    for (const Case& c : cases) {
        *UserData::getInstance() = UserData();
        UserData* profile = UserData::getInstance();
        profile->setCheckinDay(c.day);
        const items::ItemList want = CheckInPanel::getDay(c.day).reward;
        ASSERT_FALSE(want.empty()) << "day " << c.day << " has a reward";
        std::map<int, int> before;
        for (const auto& [item, n] : want) before[item] = profile->getItemCount(item);
        int rewarded = 0;
        bool wrapped = false;
        EXPECT_EQ(CheckInPanel::checkin(&rewarded, &wrapped), want) << c.day;
        EXPECT_EQ(rewarded, c.day);
        EXPECT_EQ(wrapped, c.wraps);
        EXPECT_EQ(profile->getCheckinDay(), c.next);
        EXPECT_EQ(profile->getLastCheckinTime(), now);
        std::map<int, int> gain;
        // Counts are summed per item first. If a day listed one item twice, as 2 and 3, the
        // profile would have gained 5, and comparing entry by entry would fail.
        for (const auto& [item, n] : want) gain[item] += n;
        for (const auto& [item, n] : gain) EXPECT_EQ(profile->getItemCount(item), before[item] + n) << item;
        // Saved with the grant.
        UserData file = saved();
        EXPECT_EQ(file.getCheckinDay(), c.next);
        for (const auto& [item, n] : gain) EXPECT_EQ(file.getItemCount(item), before[item] + n) << item;
        // And not twice within the day.
        EXPECT_TRUE(CheckInPanel::checkin().empty());
        // A refused check-in must leave the day alone as well as pay nothing, or a second tap
        // would skip a day's reward.
        EXPECT_EQ(profile->getCheckinDay(), c.next);
    }
}

TEST_F(CheckInTest, ADayOutsideTheCycleFromAnOlderProfileComesBackIntoIt) {
    struct Case {
        int stored;
        int read;
    } const cases[] = {{1, 1}, {30, 30}, {31, 1}, {32, 2}, {45, 15}, {61, 1}, {0, 1}, {-4, 1}};
    // Days above 30 wrap in steps of 30, so 45 becomes 15 and 61 becomes 1, while zero and
    // negative days become 1. The value goes through a save and a load, and the check looks at the
    // loaded profile.
    for (const Case& c : cases) {
        UserData old;
        old.setCheckinDay(c.stored);
        ASSERT_TRUE(SaveManager::getInstance()->save(old));
        UserData loaded;
        ASSERT_EQ(SaveManager::getInstance()->load(loaded), SaveManager::LoadResult::Loaded);
        EXPECT_EQ(loaded.getCheckinDay(), c.read) << c.stored;
    }
}

TEST_F(CheckInTest, DayButtonsShowPassedTodayAndLaterDays) {
    UserData::getInstance()->setCheckinDay(7);
    lastCheckinAt(now - 86400);
    open();
    for (int day = 1; day <= CheckInPanel::kDays; ++day) {
        eng::ui::Button* b = panel->getDayButton(day);
        ASSERT_NE(b, nullptr) << day;
        // Days 1 to 6 are behind and take no touches; today and the days ahead do.
        EXPECT_EQ(b->isTouchEnabled(), day >= 7) << day;
    }
    // These two rows are made by hand and differ in the last field, so the picture rule is tested
    // without depending on the shipped table.
    const CheckInPanel::Day plain{{}, "QD_waypoint.png", false};
    const CheckInPanel::Day own{{}, "QD_gift_28.png", true};
    struct Case {
        int day;
        const CheckInPanel::Day* row;
        const char* picture;
    } const cases[] = {{3, &own, "QD_waypoint_pass.png"},  {3, &plain, "QD_waypoint_pass.png"},
                       {7, &plain, "QD_waypoint.png"},     {7, &own, "QD_gift_28.png"},
                       {9, &plain, "QD_waypoint_gray.png"}, {28, &own, "QD_gift_28.png"}};
    // A passed day gets the pass picture whatever its row says. From today on, a row with its own
    // picture keeps it, while a plain row turns gray if the day is still ahead.
    for (const Case& c : cases) EXPECT_EQ(CheckInPanel::iconPicture(c.day, 7, *c.row), c.picture) << c.day;
    // Once the panel has grown in, the flag stands over today, not over a
    // place worked out while the panel was still small.
    steps(0.4f);
    ASSERT_EQ(panel->getContent()->getScale(), 1.0f);
    // The flag's position is relative to its parent, so it is converted to world space before it
    // is compared with the day's place.
    const eng::Vec2 flag = panel->getFlag()->getParent()->convertToWorldSpace(panel->getFlag()->getPosition());
    EXPECT_NEAR(flag.x, panel->getPositionAt(7).x, 0.5f);
    EXPECT_NEAR(flag.y, panel->getPositionAt(7).y, 0.5f);
    // The shipped table draws the week's gifts on their own.
    EXPECT_TRUE(CheckInPanel::getDay(28).showPicture);
    EXPECT_FALSE(CheckInPanel::getDay(2).showPicture);
}

TEST_F(CheckInTest, TappingALaterDayPreviewsItsRewardsAndAnEarlierDayDoesNothing) {
    UserData::getInstance()->setCheckinDay(7);
    // The last check-in is now, so nothing is due; previews have to work all the same.
    lastCheckinAt(now);
    open();
    tap(panel->getDayButton(5));
    // Zero stands for no preview shown.
    EXPECT_EQ(panel->getShownDay(), 0) << "day 5 is behind";
    struct Case {
        int day;
    } const cases[] = {{9}, {30}, {7}};
    for (const Case& c : cases) {
        tap(panel->getDayButton(c.day));
        EXPECT_EQ(panel->getShownDay(), c.day);
        const std::size_t n = CheckInPanel::getDay(c.day).reward.size();
        eng::Scale9Sprite* bubble = panel->getRewardList();
        ASSERT_NE(bubble, nullptr);
        // The bubble grows by one row per reward, so two rewards make it twice kRewardRow high and
        // give it four children.
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, static_cast<float>(n) * CheckInPanel::kRewardRow) << c.day;
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, 170.0f);
        // A picture and a count per reward.
        EXPECT_EQ(bubble->getChildrenCount(), 2 * n) << c.day;
    }
    // A tap on the board's backdrop puts it away; the rewards stay as they were.
    panel->hideRewardList();
    EXPECT_EQ(panel->getShownDay(), 0);
    EXPECT_EQ(UserData::getInstance()->getCheckinDay(), 7);
}

TEST_F(CheckInTest, TheButtonChecksInWhenDueAndOnlyClosesOtherwise) {
    UserData* profile = UserData::getInstance();
    // This marks the first check-in as done, so the hint does not hide the button and the close
    // does not ask for the map icon.
    profile->setFirstCheckin();
    profile->setCheckinDay(30);
    lastCheckinAt(now - 86400);
    open();
    // The button carries two children that swap: this one shows while a check-in is due, the other
    // once a tap would just close the panel.
    EXPECT_TRUE(shows("qian_dao"));
    EXPECT_FALSE(shows("guan_bi"));
    const items::ItemList want = CheckInPanel::getDay(30).reward;
    tap(checkButton());
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], want);
    EXPECT_EQ(profile->getCheckinDay(), 1);
    EXPECT_FALSE(shows("qian_dao"));
    EXPECT_TRUE(shows("guan_bi"));
    // After the wrap every day is ahead again and the flag walks to day 1.
    for (int day = 1; day <= CheckInPanel::kDays; ++day) EXPECT_TRUE(panel->getDayButton(day)->isTouchEnabled()) << day;
    // The flag moves over time, so it is given 0.6 seconds to arrive before its place is compared.
    steps(0.6f);
    const eng::Vec2 flag = panel->getFlag()->getParent()->convertToWorldSpace(panel->getFlag()->getPosition());
    const eng::Vec2 want1 = panel->getPositionAt(1);
    EXPECT_NEAR(flag.x, want1.x, 0.5f);
    EXPECT_NEAR(flag.y, want1.y, 0.5f);
    // The second tap the same day closes; nothing more is paid.
    tap(checkButton());
    steps(0.4f);
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(count(events::kNextPanel), 1);
    EXPECT_EQ(iconAnimations, 0) << "not the first check-in";
}

TEST_F(CheckInTest, TheFirstCheckInPointsToTheUnlimitedTicketAndItsCloseCarriesTheMapIconFirst) {
    UserData* profile = UserData::getInstance();
    ASSERT_TRUE(profile->isFirstCheckin());
    // The position is set before the event, so it is already there when the panel opens and starts
    // its hint.
    GameData::getInstance()->tipPosition = {360, 900};
    events::send(events::kShowCheckin);
    step();
    EXPECT_FALSE(checkButton()->isVisible()) << "hidden while the hint runs";
    // The waits bracket the hint. Counted from the first frame, the tip is still absent at 0.6
    // seconds, sent by 0.8, closed by 3.0, and the button is back by 4.2.
    steps(0.6f);
    EXPECT_EQ(count(events::kShowInfinitiTicketTip), 0);
    steps(0.2f);
    EXPECT_EQ(count(events::kShowInfinitiTicketTip), 1);
    steps(2.2f);
    EXPECT_EQ(count(events::kCloseInfinitiTicketTip), 1);
    steps(1.2f);
    EXPECT_TRUE(checkButton()->isVisible());
    // Check in, then close: the flag is cleared in the save and the map's
    // icon plays before the chain goes on.
    tap(checkButton());
    EXPECT_EQ(rewards.size(), 1u);
    tap(checkButton());
    steps(0.4f);
    EXPECT_FALSE(profile->isFirstCheckin());
    // The flag is checked in the file as well as in memory, since the hint would otherwise return
    // after a restart.
    EXPECT_FALSE(saved().isFirstCheckin());
    EXPECT_EQ(iconAnimations, 1);
    EXPECT_EQ(count(events::kNextPanel), 0) << "waits for the icon";
    // The icon's action lasts half a second, so one more second is enough for it to finish and for
    // the next panel to be asked for.
    steps(1.0f);
    EXPECT_EQ(count(events::kNextPanel), 1);
    // The next opening has no hint.
    events::send(events::kShowCheckin);
    // One second is longer than the 0.8 within which the first hint appeared, so a second one
    // would have raised this count to two.
    steps(1.0f);
    EXPECT_EQ(count(events::kShowInfinitiTicketTip), 1);
}

TEST_F(CheckInTest, ClosingTheFirstPanelWithoutCheckingInKeepsTheHintForNextTime) {
    UserData* profile = UserData::getInstance();
    open();
    // Four seconds let the hint run its course before the panel is closed.
    steps(4.0f);
    // Closing with this button pays nothing and keeps the first check-in open, yet the next panel
    // is still asked for, so the map's chain does not stop here.
    tap(panel->getWidget("Button_x"));
    steps(0.4f);
    EXPECT_TRUE(profile->isFirstCheckin());
    EXPECT_EQ(iconAnimations, 0);
    EXPECT_EQ(count(events::kNextPanel), 1);
}

}  // namespace
}  // namespace larder::test
