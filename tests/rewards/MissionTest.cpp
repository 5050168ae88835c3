// Daily missions: what advances them, the last mission that follows the
// others, the red dot, claims that pay once, and the new play day that
// starts them again, through the missions panel.
#include "RewardsTestSupport.h"

#include <algorithm>

#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ListView.h"
#include "engine/media/ui/Text.h"
#include "panels/Items.h"
#include "panels/MissionPanel.h"
#include "panels/Missions.h"

namespace larder::test {
namespace {

// Puts a live mission panel in the base fixture's scene. The tests set progress straight into the
// profile and then work through the missions functions, the panel's own buttons or its static
// claim.
class MissionTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        panel = MissionPanel::create();
        ASSERT_NE(panel, nullptr);
        scene->addChild(panel, 16);
        UserData* profile = UserData::getInstance();
        // Marks today as already begun. The panel starts the missions again when it opens on a
        // later play day than this one, which would wipe the progress a test has just written.
        profile->missionLastDay_ = profile->getPlayDay();
    }
    static std::vector<int> progress() { return UserData::getInstance()->missionCompleteList_; }
    // Writes the target straight into the profile, past missionAdvance, so no event is sent and
    // the last mission does not follow. The resize fills a short list with zeros and keeps counts
    // already there. The index must be within 0..kMissionCount - 1.
    static void complete(int index) {
        UserData* profile = UserData::getInstance();
        profile->missionCompleteList_.resize(missions::kMissionCount, 0);
        profile->missionCompleteList_[static_cast<std::size_t>(index)] = missions::getMissionTarget(index);
    }
    // Opens by event, as the map does not exist here, and lets 24 frames pass (0.4 s at 1/60). A
    // failed assertion leaves only this helper, not the test that called it.
    void open() {
        events::send(events::kShowMissionPanel);
        steps(0.4f);
        ASSERT_TRUE(panel->isOpen());
    }
    // A row that has left the list gives an empty string, so a missing row fails as a wrong text
    // and not as a null pointer.
    std::string rowText(int index) {
        eng::ui::Widget* row = panel->getRow(index);
        auto* t = row != nullptr ? dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(row, "desc")) : nullptr;
        return t != nullptr ? t->getString() : "";
    }
    // Null once the mission is claimed and its row is gone; tap() reports that as a failure.
    eng::ui::Widget* claimButton(int index) {
        eng::ui::Widget* row = panel->getRow(index);
        return row != nullptr ? eng::ui::Helper::seekWidgetByName(row, "ling_qu") : nullptr;
    }
    MissionPanel* panel = nullptr;
};

// A booster counts twice: once for mission 1, which takes them all, and once for its own mission.
// Energy and add steps thus give 2 in slot 1 and 1 each in slots 6 and 7; the same colour booster
// has slot 5.
TEST_F(MissionTest, BoostersAtALevelStartAdvanceTheirOwnMissionAndTheAnyBoosterOne) {
    struct Case {
        const char* name;
        std::vector<int> used;
        std::vector<int> want;  // progress of missions 0..8
    } const cases[] = {
        {"energy then add steps", {items::kEnergy, items::kAddStep}, {0, 2, 0, 0, 0, 0, 1, 1, 0}},
        {"same colour", {items::kSameColor}, {0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {"all three", {items::kEnergy, items::kSameColor, items::kAddStep}, {0, 3, 0, 0, 0, 1, 1, 1, 0}},
        {"a ticket pack or gold is no booster", {items::kTicket5, items::kGold, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Every case starts from zero, otherwise the counts of the case before would add up in
        // this one.
        UserData::getInstance()->missionCompleteList_.assign(missions::kMissionCount, 0);
        for (int item : c.used) missions::missionUseItem(item);
        EXPECT_EQ(progress(), c.want) << c.name;
    }
}

TEST_F(MissionTest, TheLastMissionFollowsTheOthersAndAWaitingRewardLightsTheDot) {
    // Completes 0..6 only. Mission 7 is left for missionAdvance, because it is the advance that
    // looks whether the last mission is due.
    for (int i = 0; i < missions::kAllDone - 1; ++i) complete(i);
    UserData::getInstance()->missionRewardsGet_.assign(missions::kMissionCount, true);
    sent.clear();
    // Everything claimed: completing mission 7 finishes 8, whose reward waits.
    const int target7 = missions::getMissionTarget(7);
    for (int k = 0; k < target7; ++k) missions::missionAdvance(7);
    EXPECT_EQ(progress()[missions::kAllDone], 1);
    EXPECT_FALSE(missions::haveMissionRewardNotGet()) << "8 is claimed in this fixture";
    EXPECT_EQ(count(events::kUpdateRedPoint), 0);
    // With its claim taken back, the finished mission 8 has a reward waiting. Mission 2 is already
    // at its target, yet advancing it is enough to light the dot, with one event.
    UserData::getInstance()->missionRewardsGet_[missions::kAllDone] = false;
    missions::missionAdvance(2);
    EXPECT_TRUE(missions::haveMissionRewardNotGet());
    EXPECT_EQ(count(events::kUpdateRedPoint), 1);
    // One mission short: 8 does not complete.
    UserData::getInstance()->missionCompleteList_.assign(missions::kMissionCount, 0);
    // Starts at 1, so mission 0 stays at zero. The advance of 3 then runs the check for the last
    // mission with exactly one of the others missing.
    for (int i = 1; i < missions::kAllDone; ++i) complete(i);
    missions::missionAdvance(3);
    EXPECT_EQ(progress()[missions::kAllDone], 0);
}

TEST_F(MissionTest, AClaimPaysOnceAndOnlyForACompleteMission) {
    UserData* profile = UserData::getInstance();
    complete(4);
    const int gold = profile->getItemCount(items::kGold);
    const int reward = MissionPanel::getMissionGold(4);
    ASSERT_GT(reward, 0);
    // The order matters: mission 4 pays first and is refused the second time. Mission 3 has no
    // progress, and -1 and 9 lie just outside 0..8.
    struct Case {
        int index;
        bool pays;
    } const cases[] = {{3, false}, {4, true}, {4, false}, {-1, false}, {9, false}};
    int paid = 0;
    for (const Case& c : cases) {
        int got = -1;
        EXPECT_EQ(MissionPanel::claim(c.index, &got), c.pays) << c.index;
        if (c.pays) {
            EXPECT_EQ(got, reward);
            paid += got;
        }
    }
    EXPECT_EQ(profile->getItemCount(items::kGold), gold + paid);
    // Read back from the file, so the claim must have saved both the gold and the claimed mark by
    // itself.
    EXPECT_EQ(saved().getItemCount(items::kGold), gold + paid);
    EXPECT_TRUE(saved().missionRewardsGet_[4]);
}

TEST_F(MissionTest, ThePanelListsUnclaimedMissionsAndATapClaimsAtMostOnce) {
    // Goes first because it brings the list to full length; the next line writes slot 1 directly.
    complete(0);
    UserData::getInstance()->missionCompleteList_[1] = 1;
    UserData::getInstance()->missionRewardsGet_[2] = true;
    open();
    EXPECT_EQ(panel->getRow(2), nullptr) << "claimed rows leave the list";
    EXPECT_EQ(panel->getList()->getItems().size(), static_cast<std::size_t>(missions::kMissionCount - 1));
    char want[128];
    std::snprintf(want, sizeof want, "Start %d of %d levels with a booster", 1, missions::getMissionTarget(1));
    EXPECT_EQ(rowText(1), want);
    EXPECT_TRUE(claimButton(0)->isEnabled());
    EXPECT_FALSE(claimButton(1)->isEnabled());
    const int gold = UserData::getInstance()->getItemCount(items::kGold);
    tap(claimButton(0));
    // No frame has run since the first tap, so the row and its button still stand and the second
    // tap reaches them. The mission must refuse it; the row goes in the steps that follow.
    tap(claimButton(0));
    step();
    step();
    EXPECT_EQ(panel->getRow(0), nullptr);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], (events::RewardList{{items::kGold, MissionPanel::getMissionGold(0)}}));
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kGold), gold + MissionPanel::getMissionGold(0));
    EXPECT_FALSE(panel->getWidget("Over")->isVisible());
    // Closing refreshes the map's dots.
    sent.clear();
    tap(panel->getWidget("cha"));
    steps(0.4f);
    EXPECT_EQ(count(events::kUpdateRedPoint), 1);
}

TEST_F(MissionTest, EveryDescriptionStaysInsideItsRowAndClearOfTheClaimButton) {
    // Progress in the hundreds makes the texts their longest.
    UserData::getInstance()->missionCompleteList_.assign(missions::kMissionCount, 100);
    open();
    float widest = 0;
    for (int i = 0; i < missions::kMissionCount; ++i) {
        SCOPED_TRACE(i);
        eng::ui::Widget* row = panel->getRow(i);
        ASSERT_NE(row, nullptr);
        const eng::Rect desc = eng::ui::Helper::seekWidgetByName(row, "desc")->getBoundingBox();
        const eng::Rect claim = claimButton(i)->getBoundingBox();
        widest = std::max(widest, desc.size.width);
        EXPECT_GE(desc.getMinX(), 0.0f);
        EXPECT_LE(desc.getMaxX(), row->getContentSize().width);
        // True when the two boxes share some height. A button over 10..50 and a text over 40..70
        // do (10 < 70 and 40 < 50); only then must the text end before the button begins.
        const bool sameLine = claim.getMinY() < desc.getMaxY() && desc.getMinY() < claim.getMaxY();
        if (sameLine) EXPECT_LE(desc.getMaxX(), claim.getMinX()) << "the text runs under the button";
    }
    // A text that was never laid out has no width and would pass all the checks above.
    EXPECT_GT(widest, 300.0f) << "the texts were measured";
}

TEST_F(MissionTest, ANewPlayDayBringsEveryMissionBackAtZero) {
    UserData* profile = UserData::getInstance();
    for (int i = 0; i < missions::kMissionCount; ++i) complete(i);
    profile->missionRewardsGet_.assign(missions::kMissionCount, true);
    // With every reward claimed the list is empty and the Over widget takes its place.
    open();
    EXPECT_TRUE(panel->getWidget("Over")->isVisible());
    EXPECT_TRUE(panel->getList()->getItems().empty());
    tap(panel->getWidget("cha"));
    steps(0.4f);
    // Progress made on the new day before the panel opens goes with the reset.
    profile->setPlayDay(profile->getPlayDay() + 1);
    missions::missionAdvance(4);
    open();
    // All three parts of the reset are checked: counts, claimed marks and the day itself. Without
    // the new day stored, the next opening would reset again.
    EXPECT_EQ(progress(), std::vector<int>(missions::kMissionCount, 0));
    EXPECT_EQ(profile->missionRewardsGet_, std::vector<bool>(missions::kMissionCount, false));
    EXPECT_EQ(profile->missionLastDay_, profile->getPlayDay());
    EXPECT_EQ(panel->getList()->getItems().size(), static_cast<std::size_t>(missions::kMissionCount));
    EXPECT_FALSE(panel->getWidget("Over")->isVisible());
    EXPECT_EQ(saved().missionLastDay_, profile->getPlayDay());
    // The same day again: nothing is reset.
    missions::missionAdvance(4);
    // Closes and opens again on the same play day; the one step made in between must survive.
    tap(panel->getWidget("cha"));
    steps(0.4f);
    open();
    EXPECT_EQ(progress()[4], 1);
}

}  // namespace
}  // namespace larder::test
