// The daily rewards reached from the map as a player reaches them: the
// settings list's check-in, the missions button and the star button, each
// opening its panel over the map, paying into the profile (the reward card
// showing what was paid, collected before the panel closes) and refreshing
// the map's red dots.
#include "../app/FlowTestSupport.h"
#include "engine/media/ui/Helper.h"
#include "scenes/CoverScene2.h"
#include "panels/CheckInPanel.h"
#include "panels/Items.h"
#include "panels/MissionPanel.h"
#include "panels/RewardPanel.h"
#include "panels/Missions.h"
#include "panels/StarsPanel.h"
#include "profile/SaveManager.h"

namespace larder::test {
namespace {

class MapRewardsTest : public FlowTest {
protected:
    // A returning player with `passed` levels won with three stars.
    void player(int passed) {
        UserData* profile = UserData::getInstance();
        profile->setFirstLogin();
        for (int level = 1; level <= passed; ++level) profile->setLevelResult(level, false, 3, 100000 + level);
        profile->setNewestLevelId(false, passed + 1);
    }
    void toMap() {
        extractBefore("1");
        start();
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
        tap({360, 640});
        ASSERT_GT(stepUntil([&] { return map() != nullptr && map()->isGlobalTouchEnable(); }), 0);
        ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0);
        startPanel()->close();
        ASSERT_GT(stepUntil([&] { return !startPanel()->isVisible(); }), 0);
    }
    void tapHome(const char* name) {
        eng::ui::Widget* w = map()->getHomeWidget(name);
        ASSERT_NE(w, nullptr) << name;
        tap(centreOf(w));
    }
    // The reward card that a payment opens: its get button, then its flight.
    void collectReward() {
        RewardPanel* card = map()->getRewardPanel();
        ASSERT_GT(stepUntil([&] { return card->isOpen(); }), 0);
        eng::ui::Widget* get = eng::ui::Helper::seekWidgetByName(card->getLayout(), "ling_qu");
        ASSERT_GT(stepUntil([&] { return get->isVisible() && get->getScale() == 1.0f; }), 0);
        tap(centreOf(get));
        ASSERT_GT(stepUntil([&] { return !card->isVisible(); }), 0);
    }
    static bool grown(BasePanel* p) {
        return p != nullptr && p->isOpen() && p->getContent() != nullptr && p->getContent()->getScale() == 1.0f &&
               p->getContent()->getNumberOfRunningActions() == 0;
    }
};

TEST_F(MapRewardsTest, FromTheMapAPlayerChecksInClaimsAMissionAndAStarMilestone) {
    player(4);  // 12 stars: the first milestone is reached
    UserData* profile = UserData::getInstance();
    profile->setFirstCheckin();
    toMap();
    // Today's missions: one ticket item used.
    profile->missionLastDay_ = profile->getPlayDay();
    profile->missionCompleteList_.assign(missions::kMissionCount, 0);
    missions::missionAdvance(missions::kTicketItemUsed);
    eng::ui::Widget* missionDot = map()->getHomeWidget("hong_dian");
    ASSERT_NE(missionDot, nullptr);
    EXPECT_TRUE(StarsPanel::isEnoughStar());

    // The settings list's check-in.
    tapHome("she_zhi_lie_biao");
    tapHome("qian_dao");
    CheckInPanel* checkin = map()->getCheckInPanel();
    ASSERT_GT(stepUntil([&] { return grown(checkin); }), 0);
    const int day = profile->getCheckinDay();
    const items::ItemList reward = CheckInPanel::getDay(day).reward;
    tap(centreOf(checkin->getWidget("checkin")));
    EXPECT_EQ(profile->getCheckinDay(), day + 1);
    ASSERT_NO_FATAL_FAILURE(collectReward());
    tap(centreOf(checkin->getWidget("checkin")));  // now it only closes
    ASSERT_GT(stepUntil([&] { return !checkin->isVisible(); }), 0);
    EXPECT_EQ(profile->getCheckinDay(), day + 1);

    // The missions button: the ticket-item mission pays its gold.
    tapHome("ren_wu");
    MissionPanel* missions = map()->getMissionPanel();
    ASSERT_GT(stepUntil([&] { return grown(missions); }), 0);
    const int gold = profile->getItemCount(items::kGold);
    eng::ui::Widget* claim = eng::ui::Helper::seekWidgetByName(missions->getRow(4), "ling_qu");
    ASSERT_NE(claim, nullptr);
    tap(centreOf(claim));
    EXPECT_EQ(profile->getItemCount(items::kGold), gold + MissionPanel::getMissionGold(4));
    ASSERT_NO_FATAL_FAILURE(collectReward());
    tap(centreOf(missions->getWidget("cha")));
    ASSERT_GT(stepUntil([&] { return !missions->isVisible(); }), 0);
    EXPECT_FALSE(missionDot->isVisible()) << "nothing left to claim";

    // The star button: the first milestone, flown into the bag.
    tapHome("Button_xing_xing");
    StarsPanel* stars = map()->getStarsPanel();
    ASSERT_GT(stepUntil([&] { return grown(stars); }), 0);
    ASSERT_TRUE(stars->isClaimButton()) << stars->getTotalStars() << " stars, " << profile->getTotalStar();
    tap(centreOf(stars->getWidget("an_niu")));
    EXPECT_EQ(profile->getStarRewardIndex(), 2);
    ASSERT_GT(stepUntil([&] { return map()->isGlobalTouchEnable(); }), 0) << "touch comes back when the reward lands";
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(saved.getCheckinDay(), day + 1);
    EXPECT_EQ(saved.getStarRewardIndex(), 2);
    EXPECT_TRUE(saved.missionRewardsGet_[4]);
    for (const auto& [item, n] : reward) EXPECT_GE(saved.getItemCount(item), n) << item;
}

}  // namespace
}  // namespace larder::test
