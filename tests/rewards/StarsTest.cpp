// Star rewards: the milestone against the player's stars, its texts and
// scales, the claim that asks the stars again, the special stage opened by
// its milestone, and the lists of stars per range of levels.
#include "RewardsTestSupport.h"

#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ListView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/DailyRules.h"
#include "panels/Items.h"
#include "panels/StarsPanel.h"
#include "panels/TableCells.h"

namespace larder::test {
namespace {

// Stands in for the map: the panel's host callbacks return a plain node as the bag and count the
// calls that the tests check. They capture the fixture, so they read its members at the time of
// the call.
class StarsTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        StarsPanel::Host host;
        host.bag = [this] { return bag; };
        host.bagCollect = [this] { ++collected; };
        host.placeSPIcon = [this](eng::Node*) { ++placed; };
        bag = eng::Node::create();
        bag->setPosition(200, 80);
        scene->addChild(bag);
        panel = StarsPanel::create(host);
        ASSERT_NE(panel, nullptr);
        scene->addChild(panel, 12);
    }
    // Levels 1..n won with `stars` each; the newest level follows them.
    static void won(int n, int stars) {
        UserData* profile = UserData::getInstance();
        for (int level = 1; level <= n; ++level) profile->setLevelResult(level, false, stars, 1000);
        profile->setNewestLevelId(false, n + 1);
    }
    // Moves the reward index up one at a time and never back; an index already reached leaves it
    // alone. A new profile starts at 1.
    static void milestone(int index) {
        UserData* profile = UserData::getInstance();
        while (profile->getStarRewardIndex() < index) profile->addStarRewardIndex();
    }
    // In the reward table, column 1 holds the stars a milestone needs, column 2 its item and
    // column 3 the amount. Reading them here keeps the tests in step with the table.
    static int needed(int index) { return tables::cellInt(StarsPanel::kStarRewardTable, index, 1); }
    static int item(int index) { return tables::cellInt(StarsPanel::kStarRewardTable, index, 2); }
    void open() {
        events::send(events::kShowStars);
        steps(0.4f);
        ASSERT_TRUE(panel->isOpen());
    }
    // Reads either kind of text widget. A widget that is missing or of another kind gives a
    // question mark, which matches no expected count.
    std::string shown(const char* name) {
        eng::ui::Widget* w = panel->getWidget(name);
        if (auto* t = dynamic_cast<eng::ui::Text*>(w)) return t->getString();
        if (auto* a = dynamic_cast<eng::ui::TextAtlas*>(w)) return a->getString();
        return "?";
    }
    eng::Node* bag = nullptr;
    StarsPanel* panel = nullptr;
    int collected = 0;
    int placed = 0;
};

TEST_F(StarsTest, TheCountsShrinkPastThreeDigitsAndTheGapIsShown) {
    // The two scales turn one apart: at 1000 the current count is already at 0.8 while the needed
    // one is still full size, and at 1001 both are small.
    struct Case {
        int stars;
        float current;
        float need;
    } const cases[] = {{999, 1.0f, 1.0f}, {1000, 0.8f, 1.0f}, {1001, 0.8f, 0.8f}, {1200, 0.8f, 0.8f}, {24, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(StarsPanel::currentCountScale(c.stars), c.current) << c.stars;
        EXPECT_FLOAT_EQ(StarsPanel::neededCountScale(c.stars), c.need) << c.stars;
    }
    won(4, 2);  // 8 stars against the first milestone
    // The texts below show a gap, so the table must ask for more than these 8 stars.
    ASSERT_GT(needed(1), 8);
    open();
    EXPECT_EQ(shown("xing_xing_shu_dang_qian"), "8");
    EXPECT_EQ(shown("xing_xing_shu_shang_xian"), "/" + std::to_string(needed(1)));
    EXPECT_EQ(shown("xu_yao_xing_xing_shu"), std::to_string(needed(1) - 8));
    EXPECT_FALSE(panel->isClaimButton());
    EXPECT_TRUE(panel->getWidget("geng_duo")->isVisible());
    EXPECT_FALSE(panel->getWidget("ling_qu_jiang_li")->isVisible());
    // Short of the stars the button leads to more levels.
    tap(panel->getWidget("an_niu"));
    step();
    EXPECT_EQ(count(events::kMoreLevel), 1);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(StarsTest, AClaimPaysTheMilestoneOnceAndMovesToTheNext) {
    UserData* profile = UserData::getInstance();
    won(4, 3);  // 12 stars: milestone 1 reached, 2 not
    // The test holds only while 12 stars lie between the first two milestones and the first one
    // pays a countable item. A change of the table stops it here and not in a puzzling count
    // further down.
    ASSERT_GE(12, needed(1));
    ASSERT_LT(12, needed(2));
    ASSERT_NE(item(1), StarsPanel::kUnlockSpecial);
    EXPECT_TRUE(StarsPanel::isEnoughStar());
    open();
    EXPECT_TRUE(panel->isClaimButton());
    const int have = profile->getItemCount(item(1));
    const int count1 = tables::cellInt(StarsPanel::kStarRewardTable, 1, 3);
    tap(panel->getWidget("an_niu"));
    // Checked before any frame is stepped: the tap itself pays, moves the index and saves. The
    // flight of the icon afterwards is only for show.
    EXPECT_EQ(profile->getItemCount(item(1)), have + count1);
    EXPECT_EQ(profile->getStarRewardIndex(), 2);
    EXPECT_EQ(saved().getStarRewardIndex(), 2);
    EXPECT_EQ(saved().getItemCount(item(1)), have + count1);
    EXPECT_EQ(count(events::kUpdateRedPoint), 1);
    // The icon flies into the bag; touches come back when it lands.
    steps(1.0f);
    EXPECT_EQ(collected, 1);
    ASSERT_GE(count(events::kEnableGlobalTouch), 2);
    // A second tap on the same milestone while the panel still shows it
    // pays nothing: the stars are asked again.
    const std::optional<StarsPanel::Milestone> next = StarsPanel::getStarData();
    ASSERT_TRUE(next);
    EXPECT_FALSE(StarsPanel::claimStarReward()) << "12 stars do not reach " << next->stars;
    EXPECT_EQ(profile->getStarRewardIndex(), 2);
}

TEST_F(StarsTest, TheClaimAsksTheStarsAgainWhateverThePanelShowed) {
    won(10, 3);
    open();
    ASSERT_TRUE(panel->isClaimButton());
    // The profile loses its stars after the panel was built (a profile put
    // back from the file, say): the claim pays nothing.
    UserData* profile = UserData::getInstance();
    // The result is changed in place and nobody tells the panel, so its button still offers the
    // claim that 30 stars had earned.
    for (int level = 1; level <= 10; ++level) profile->getLevelResult(level, false).star = 0;
    const auto items = profile->getItems();
    tap(panel->getWidget("an_niu"));
    EXPECT_EQ(profile->getStarRewardIndex(), 1);
    EXPECT_EQ(profile->getItems().size(), items.size());
    EXPECT_FALSE(panel->isClaimButton()) << "the panel shows the stars it has now";
}

TEST_F(StarsTest, TheSpecialStageMilestoneUnlocksItAndSendsTheEmblemToTheSwitch) {
    int index = 1;
    while (item(index) != StarsPanel::kUnlockSpecial) ++index;
    ASSERT_LT(index, 20) << "the table has the special stage's milestone";
    milestone(index);
    // 113 levels with 3 stars each make 339, to cover whatever this milestone asks.
    won(113, 3);
    UserData* profile = UserData::getInstance();
    ASSERT_FALSE(profile->isUnLockSPLevel());
    open();
    EXPECT_FALSE(panel->getWidget("jiang_li_tu_biao")->isVisible()) << "the emblem stands instead";
    tap(panel->getWidget("an_niu"));
    EXPECT_TRUE(profile->isUnLockSPLevel());
    EXPECT_TRUE(saved().isUnLockSPLevel());
    // This item value is a sign to open the stage, so it must not land among the profile's items.
    EXPECT_EQ(profile->getItemCount(StarsPanel::kUnlockSpecial), 0) << "never counted";
    EXPECT_EQ(profile->getStarRewardIndex(), index + 1);
    EXPECT_EQ(count(events::kUpdateRedPoint), 1);
    // After 36 frames the panel has gone and the host has been asked once to place the emblem.
    steps(0.6f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(placed, 1);
}

TEST_F(StarsTest, PastTheLastMilestoneNothingCanBeClaimed) {
    int last = 1;
    while (tables::hasRow(StarsPanel::kStarRewardTable, last + 1)) ++last;
    // One past the last row: the index points at no milestone, so getStarData has nothing to
    // return.
    milestone(last + 1);
    // With 339 stars in hand, a refusal comes from the missing row and not from too few stars.
    won(113, 3);
    EXPECT_FALSE(StarsPanel::getStarData());
    EXPECT_FALSE(StarsPanel::isEnoughStar());
    EXPECT_FALSE(daily::isEnoughStar());
    EXPECT_FALSE(StarsPanel::claimStarReward());
    EXPECT_EQ(UserData::getInstance()->getStarRewardIndex(), last + 1);
}

TEST_F(StarsTest, RowsOpenUpToTheNewestLevelAndTheListOpensAtItsRange) {
    won(34, 3);  // newest normal level 35
    const auto ranges = StarsPanel::normalRanges();
    // 113 levels in tens make eleven full rows and one of three. The highest range comes first, so
    // levels 31-40 sit at index 8.
    ASSERT_EQ(ranges.size(), 12u);
    EXPECT_EQ(ranges.front(), std::make_pair(111, 113));
    EXPECT_EQ(ranges.back(), std::make_pair(1, 10));
    const int row35 = StarsPanel::normalRowOf(35);
    EXPECT_EQ(ranges[static_cast<std::size_t>(row35)], std::make_pair(31, 40));
    open();
    eng::ui::ListView* list = panel->getNormalList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 12u);
    for (eng::ui::Widget* row : list->getItems()) {
        // The tag carries the first level of the row's range. With newest level 35, row 31 can be
        // touched and row 41 cannot.
        const int first = row->getTag();
        EXPECT_EQ(row->isTouchEnabled(), first <= 35) << first;
        auto* current = dynamic_cast<eng::ui::TextAtlas*>(eng::ui::Helper::seekWidgetByName(row, "xing_shu_dang_qian"));
        ASSERT_NE(current, nullptr);
        // Ten levels at 3 stars give 30; the row the player is in counts only the four levels won,
        // 4 x 3 = 12.
        if (first == 21) EXPECT_EQ(current->getString(), "30");
        if (first == 31) EXPECT_EQ(current->getString(), "12");  // 31..34 won
        if (first == 41) EXPECT_FALSE(current->isVisible());
    }
    // Scrolled to the (31-40) row: the 9th of 12.
    EXPECT_NEAR(list->getScrolledPercentVertical(), static_cast<float>(row35) * 100.0f / 11.0f, 1.0f);
    // A row takes the map to its first level and the panel away.
    tap(list->getItems()[static_cast<std::size_t>(row35)]);
    steps(0.5f);
    ASSERT_EQ(count(events::kScrollToLevel), 1);
}

TEST_F(StarsTest, TheChallengeTabShowsTheLockUntilTheSpecialStageOpens) {
    won(10, 3);
    open();
    EXPECT_EQ(panel->getTab(), 0);
    panel->setTab(1);
    EXPECT_TRUE(panel->getSpecialLockInfo()->isVisible());
    // Asks the ancestors too, since the list may be hidden through the page that holds it.
    EXPECT_FALSE(panel->getNormalList()->isVisibleWithAncestors());
    tap(panel->getWidget("cha"));
    steps(0.4f);
    UserData::getInstance()->unlockSPLevel();
    // Set before the second panel is made and shown: in special mode it must open on the challenge
    // tab by itself.
    GameData::getInstance()->spMode = true;
    StarsPanel* again = StarsPanel::create();
    scene->addChild(again, 12);
    // The first panel listens for the same event, so it leaves the scene before the event is sent.
    panel->removeFromParent();
    events::send(events::kShowStars);
    steps(0.4f);
    EXPECT_EQ(again->getTab(), 1);
    EXPECT_FALSE(again->getSpecialLockInfo()->isVisible());
    ASSERT_NE(again->getSpecialList(), nullptr);
    EXPECT_EQ(again->getSpecialList()->getItems().size(), 15u);
}

}  // namespace
}  // namespace larder::test
