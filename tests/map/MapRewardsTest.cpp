// The daily rewards reached from the map as a player reaches them: the
// settings list's check-in, the missions button and the star button, each
// opening its panel over the map, paying into the profile (the reward card
// showing what was paid, collected before the panel closes) and refreshing
// the map's red dots.
#include <chrono>
#include <thread>

#include "../app/FlowTestSupport.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "host/desktop/DesktopHost.h"
#include "scenes/CoverScene2.h"
#include "panels/BuyPanel.h"
#include "panels/CheckInPanel.h"
#include "panels/GiftBagPanel.h"
#include "panels/GiftBags.h"
#include "panels/Items.h"
#include "panels/StorePanel.h"
#include "panels/StorePurchases.h"
#include "panels/TicketPanel.h"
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
    // The desktop host with its payment sandbox answering every purchase
    // with success; the pay calls it heard.
    desktop::DesktopHost* sandbox = nullptr;
    void installSandbox() {
        desktop::DesktopSettings s;
        s.meta["payType"] = "oppo";
        s.payment.answer = desktop::PaymentAnswer::Succeed;
        s.payment.delayMs = 0;
        s.payment.channel = "lian_tong";
        s.payment.keptFile = (root / "sandbox-kept.txt").string();
        auto h = std::make_unique<desktop::DesktopHost>(s);
        sandbox = h.get();
        HostInterface::install(std::move(h));
    }
    int payCalls() const {
        int n = 0;
        for (const HostCall& c : sandbox->getCalls()) n += c.method == "pay" || c.method == "payThridParty";
        return n;
    }
    // Frames, with the sandbox's answer given the time it takes.
    void settle(int frames = 60) {
        for (int i = 0; i < frames; ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static std::string shownText(eng::Node* w) {
        if (auto* t = dynamic_cast<eng::ui::Text*>(w)) return t->getString();
        if (auto* a = dynamic_cast<eng::ui::TextAtlas*>(w)) return a->getString();
        return "?";
    }
    static UserData saved() {
        UserData copy;
        EXPECT_EQ(SaveManager::getInstance()->load(copy), SaveManager::LoadResult::Loaded);
        return copy;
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

TEST_F(MapRewardsTest, FromTheMapAPlayerBuysADiamondPackGoodsAndAGiftBagAndTheyArrive) {
    player(4);
    installSandbox();
    toMap();
    UserData* profile = UserData::getInstance();

    // The shop button opens the store; the diamond tab sells pack 1 through
    // the sandbox.
    tapHome("shang_dian");
    StorePanel* store = map()->getStorePanel();
    ASSERT_GT(stepUntil([&] { return grown(store); }), 0);
    tap(centreOf(store->getWidget("tab_zhuan_shi")));
    ASSERT_EQ(store->getTab(), 1);
    const int diamonds = profile->getItemCount(items::kDiamond);
    tap(centreOf(eng::ui::Helper::seekWidgetByName(store->getPageWidget(1, "Image_ZS_1"), "BUY")));
    settle();
    EXPECT_EQ(payCalls(), 1);
    const int pack = store::diamondPackDiamonds(1);
    ASSERT_GT(pack, 0);
    EXPECT_EQ(profile->getItemCount(items::kDiamond), diamonds + pack);
    EXPECT_EQ(saved().getItemCount(items::kDiamond), diamonds + pack);
    EXPECT_EQ(shownText(map()->getHomeWidget("zuan_shi_shu")), std::to_string(diamonds + pack)) << "the top bar";
    ASSERT_NO_FATAL_FAILURE(collectReward());

    // The item tab: the diamonds buy goods through the buy panel.
    tap(centreOf(store->getWidget("tab_dao_ju")));
    ASSERT_EQ(store->getTab(), 0);
    tap(centreOf(eng::ui::Helper::seekWidgetByName(store->getPageWidget(0, "Image_daoju_2"), "Buy")));
    BuyPanel* buy = map()->getBuyPanel();
    ASSERT_GT(stepUntil([&] { return buy->isOpen(); }), 0);
    const int item = buy->getItemType();
    const int had = profile->getItemCount(item);
    const int price = buy->getGoodsPrice().second;
    tap(centreOf(buy->getWidget("gou_mai")));
    EXPECT_EQ(profile->getItemCount(item), had + buy->getCountPerUnit());
    EXPECT_EQ(profile->getItemCount(items::kDiamond), diamonds + pack - price);
    ASSERT_GT(stepUntil([&] { return !buy->isVisible(); }), 0);
    ASSERT_NO_FATAL_FAILURE(collectReward());

    // The gift bag tab: bag 2 opens its panel and is bought for real money.
    tap(centreOf(store->getWidget("tab_li_bao")));
    ASSERT_EQ(store->getTab(), 2);
    tap(centreOf(eng::ui::Helper::seekWidgetByName(store->getPageWidget(2, "Image_daoju_2"), "Buy")));
    GiftBagPanel* bag = map()->getGiftBagPanel();
    ASSERT_GT(stepUntil([&] { return grown(bag); }), 0);
    EXPECT_EQ(bag->getGiftBag(), 2);
    const items::ItemList contents = store::giftBagContents(2);
    ASSERT_FALSE(contents.empty());
    std::vector<int> before;
    for (const auto& [id, n] : contents) before.push_back(profile->getItemCount(id));
    tap(centreOf(bag->getWidget(bag->isWhite() ? "Buy_a" : "Buy_b")));
    settle();
    EXPECT_EQ(payCalls(), 2);
    ASSERT_GT(stepUntil([&] { return !bag->isVisible(); }), 0) << "a bought bag closes";
    ASSERT_NO_FATAL_FAILURE(collectReward());
    UserData disk = saved();
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const auto& [id, n] = contents[i];
        // The diamonds spent above are counted in `before` already.
        EXPECT_EQ(profile->getItemCount(id), before[i] + n) << "item " << id;
        EXPECT_EQ(disk.getItemCount(id), before[i] + n) << "item " << id << " saved";
    }
}

TEST_F(MapRewardsTest, TheTicketPanelsBoughtSlotsOpenTheMapsBuyPanel) {
    player(2);
    toMap();
    // A ticket panel over the map, as the map's ticket buttons open it.
    TicketPanel* tickets = TicketPanel::create();
    ASSERT_NE(tickets, nullptr);
    map()->addChild(tickets, 20);
    UserData::getInstance()->addItem(items::kDiamond, 10000);
    BuyPanel* buy = map()->getBuyPanel();
    ASSERT_NE(buy, nullptr);
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        tickets->buyTicket(slot);
        ASSERT_GT(stepUntil([&] { return buy->isOpen(); }), 0);
        EXPECT_EQ(buy->getGoods(), slot + 1);
        buy->closePanel(false, {});
    }
}

}  // namespace
}  // namespace larder::test
