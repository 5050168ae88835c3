// What the map animates into its top bar and buttons (used items, collected
// rewards, the first check-in's icon, the recipe scroll), its red dots, the
// finger tip for new players, the day's pop-ups on the way in from the
// cover, and the sounds it preloads, on the headless director.
#include "../app/FlowTestSupport.h"
#include "actions/ActionList.h"
#include "actions/WrapAction.h"
#include "app/GameAudioPlayer.h"
#include "data/DBCManage.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Sprite.h"
#include "engine/media/audio/SimpleAudioEngine.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "map/StageSceneNormal.h"
#include "panels/CheckInPanel.h"
#include "panels/GiftBagPanel.h"
#include "panels/ComingLaterPanel.h"
#include "panels/CustomEvents.h"
#include "panels/FingerTipAnimation.h"
#include "engine/media/ui/Text.h"
#include "panels/ClockText.h"
#include "panels/ItemCollect.h"
#include "profile/TicketRecoverManager.h"
#include "panels/Missions.h"
#include "profile/SaveManager.h"
#include "scenes/CoverScene2.h"

namespace larder::test {
namespace {

// Brings a prepared profile onto the map through the cover and watches what the map adds, moves
// and sends. Tests fill the profile first and then call toMap(), since the map reads it while it
// is being built.
class MapAnimationsTest : public FlowTest {
protected:
    void TearDown() override {
        // The listeners go while the dispatcher still exists, because their callbacks write into
        // this fixture. The list is then cleared, as the finger test runs TearDown several times
        // and must not remove a listener twice.
        for (auto* l : listeners) director()->getEventDispatcher()->removeEventListener(l);
        listeners.clear();
        FlowTest::TearDown();
    }
    // A returning player who won the first `passed` levels with 3 stars.
    void player(int passed, int chapter = 1) {
        UserData* profile = UserData::getInstance();
        profile->setFirstLogin();
        for (int level = 1; level <= passed; ++level) profile->setLevelResult(level, false, 3, 100000 + level);
        profile->setNewestLevelId(false, passed + 1);
        // The chapter starts at 1 and goes up by one per call, so chapter 2 takes a single call
        // and chapter 1 none.
        for (int c = 1; c < chapter; ++c) profile->addNewestChapterIndex();
    }
    // Touch being enabled marks the map as ready. Tests in which another pop-up may come before
    // the start panel pass false and wait for their own panel.
    void toMap(bool waitForPanel = true) {
        extractBefore("1");
        start();
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
        tap({360, 640});
        ASSERT_GT(stepUntil([&] { return map() != nullptr && map()->isGlobalTouchEnable(); }), 0);
        if (waitForPanel) ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0);
    }
    // Waits until the panel is hidden, not just tapped, so that its closing does not mix with what
    // the test does next.
    void closeStartPanel() {
        tap(centreOf(startPanel()->getWidget("Button_x")));
        ASSERT_GT(stepUntil([&] { return !startPanel()->isVisible(); }), 0);
    }
    // Counts an event from now on.
    int& listen(const char* name) {
        // A std::map does not move its entries, so this reference stays valid in the callback and
        // in the test when more events are added. Listening to the same name twice would count
        // each event twice.
        int& n = counts[name];
        listeners.push_back(director()->getEventDispatcher()->addCustomEventListener(
            name, [&n](eng::EventCustom*) { ++n; }));
        return n;
    }
    // Returns a copy, so the list keeps the state before the event while the map gains children.
    std::vector<eng::Node*> childrenOfMap() { return {map()->getChildren().begin(), map()->getChildren().end()}; }
    // The children the map gained since `before`.
    std::vector<eng::Node*> added(const std::vector<eng::Node*>& before) {
        std::vector<eng::Node*> out;
        // Goes through the children in the map's own order and compares pointers, so a picture is
        // found without knowing its name.
        for (eng::Node* n : map()->getChildren())
            if (std::find(before.begin(), before.end(), n) == before.end()) out.push_back(n);
        return out;
    }
    // The map raises a top bar frame to global order 1 while something flies to it and puts it
    // back to 0 afterwards.
    float frameZ(const char* name) { return map()->getHomeWidget(name)->getGlobalZOrder(); }

    std::map<std::string, int> counts;
    std::vector<eng::EventListenerCustom*> listeners;
};

TEST_F(MapAnimationsTest, AUsedItemFliesIntoTheTicketCounterWhichThenRefreshes) {
    player(3);
    toMap();
    closeStartPanel();
    // Counting starts after the start panel has closed, so changes sent on the way to the map are
    // not included.
    int& changes = listen(events::kTicketChange);
    const auto before = childrenOfMap();
    events::UseItemAnimData data{items::kTicket5, nullptr};
    // The handler runs inside this call, so the picture is already a child of the map on the next
    // line.
    events::sendRecord(events::kShowUseItemAnim, data);
    const auto fresh = added(before);
    ASSERT_EQ(fresh.size(), 1u) << "the item's picture";
    eng::RefPtr<eng::Node> kept(fresh.front());  // still ours once the map lets it go
    eng::Node* picture = kept.get();
    EXPECT_EQ(picture->getLocalZOrder(), 24);
    EXPECT_EQ(frameZ("Image_HuoBi_1"), 1.0f) << "the top bar is raised for the flight";
    steps(kFramesPerSecond / 4);
    EXPECT_EQ(changes, 0) << "still flying";
    EXPECT_TRUE(picture->isVisible());
    // Three quarters of a second in total. Together with the check at a quarter this places the
    // arrival, and with it the counter's refresh, between 0.25 s and 0.75 s.
    steps(kFramesPerSecond / 2);
    EXPECT_EQ(changes, 1) << "arrived";
    EXPECT_FALSE(picture->isVisible());
    const eng::Vec2 counter = centreOf(map()->getEnergyIcon());
    // The icon's centre is in screen coordinates and the picture is a child of the map, so the
    // centre is converted before comparing.
    EXPECT_NEAR(picture->getPositionX(), map()->convertToNodeSpace(counter).x, 1);
    EXPECT_NEAR(picture->getScale(), 0.5f, 0.01f);
    steps(kFramesPerSecond);
    // Asking for the parent still works because the test's own reference keeps the picture alive
    // after the map has removed it.
    EXPECT_EQ(picture->getParent(), nullptr) << "the map's own picture goes";
    EXPECT_EQ(frameZ("Image_HuoBi_1"), 0.0f);
    EXPECT_EQ(changes, 1);
}

TEST_F(MapAnimationsTest, CollectedRewardsFlyToTheBagAndTheCountersThenTheRewardCloses) {
    player(3);
    toMap();
    closeStartPanel();
    UserData* profile = UserData::getInstance();
    profile->addItem(items::kInfinitiTicket, 2);  // credited by whoever opened the reward panel
    // Marks the first visit, in which one collected unlimited ticket is put to use without the
    // player asking.
    GameData::getInstance()->setFirstLoginFlag(true);
    int& uses = listen(events::kShowUseItemAnim);
    int& closes = listen(events::kCloseReward);
    int& refreshes = listen(events::kUpdateUI);
    ItemCollectData data;
    // The entries cover the different ways out: both currencies, a booster, the unknown id 12, the
    // same ticket twice, and a last entry whose cell is hidden. Cells are matched to items by
    // index, so both lists need the same order and length.
    data.items = {{items::kGold, 100}, {items::kDiamond, 10}, {items::kAddStep, 1}, {12, 1},
                  {items::kInfinitiTicket, 1}, {items::kInfinitiTicket, 1}, {items::kEnergy, 1}};
    std::vector<eng::Node*> icons;
    for (std::size_t i = 0; i < data.items.size(); ++i) {
        eng::ui::Widget* cell = eng::ui::Widget::create();
        cell->setPosition({120.0f + 80 * static_cast<float>(i), 640});
        eng::ui::ImageView* icon = eng::ui::ImageView::create("item_icon_1.png");
        icon->setName("icon");
        cell->addChild(icon);
        map()->addChild(cell, 30);
        data.cells.push_back(cell);
        icons.push_back(icon);
    }
    data.cells.back()->setVisible(false);  // a hidden cell shows nothing and flies nothing
    const eng::Vec2 start12 = icons[3]->getPosition();
    events::sendRecord(events::kItemsCollect, data);
    // Checked before a single frame has passed: the event handler itself uses the ticket. Two were
    // collected, but just one is used.
    EXPECT_EQ(uses, 1) << "the first visit's unlimited ticket runs at once";
    EXPECT_TRUE(profile->isUseInfinitiTicket());
    // Two were credited at the start and one was used. The flight itself adds nothing, so whoever
    // sends this event must have credited the rewards already.
    EXPECT_EQ(profile->getItemCount(items::kInfinitiTicket), 1);
    // The flag is cleared with the first use, so a later reward does not spend a ticket by itself.
    EXPECT_FALSE(GameData::getInstance()->isFirstLogin());
    EXPECT_EQ(frameZ("Image_HuoBi_2"), 1.0f);
    EXPECT_EQ(frameZ("Image_HuoBi_3"), 1.0f);
    steps(kFramesPerSecond);
    // Cells 3 and 6 are the ones that must stay, checked below. Of the two ticket cells, just the
    // second is checked here.
    for (std::size_t i : {0u, 1u, 2u, 5u}) EXPECT_FALSE(icons[i]->isVisible()) << "cell " << i << " flew";
    EXPECT_TRUE(icons[3]->isVisible()) << "item 12 has nowhere to go";
    EXPECT_EQ(icons[3]->getPosition(), start12);
    // Its cell is hidden, but the icon's own flag is untouched, which shows that the flight
    // skipped it.
    EXPECT_TRUE(icons[6]->isVisible());
    const auto gold = centreOf(map()->getHomeWidget("jin_bi_tu_biao"));
    // Adds half the width to the icon's left edge to get its centre on the screen, then compares
    // that with the gold counter's centre.
    EXPECT_NEAR(icons[0]->convertToWorldSpace({0, 0}).x + icons[0]->getContentSize().width / 2, gold.x, 2);
    ASSERT_NE(map()->getBagAnimation(), nullptr);
    eng::TrackEntry* bag = map()->getBagAnimation()->getCurrent(0);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getAnimation()->getName(), "beibao2") << "the bag answers";
    // One refresh for the whole batch, not one per item.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(closes, 1) << "0.3 s after the labels refreshed";
    // The top bar shows the unlimited ticket running.
    EXPECT_FALSE(map()->getHomeWidget("neng_liang")->isVisible());
    EXPECT_TRUE(map()->getHomeWidget("wu_xian_wei_zhi")->isVisible());
    ASSERT_NE(map()->getInfiniteAnimation(), nullptr);
    EXPECT_EQ(map()->getInfiniteAnimation()->getCurrent(0)->getAnimation()->getName(), "wuxianjingli");
    steps(kFramesPerSecond + 2);
    auto* left = dynamic_cast<eng::ui::Text*>(map()->getHomeWidget("wu_xian_shi_jian"));
    ASSERT_NE(left, nullptr);
    // The expected text goes through the same clockText as the label, so the test checks the time
    // shown and not a fixed string.
    EXPECT_EQ(left->getString(), clockText(TicketRecoverManager::getInstance()->getLastInfinitiSlotTimeLeft()));
    EXPECT_NE(left->getString().find(':'), std::string::npos) << "the time left reads as a clock";
    // By now the flight is over, so the raised frame and the bag must be back at their normal
    // order.
    EXPECT_EQ(frameZ("Image_HuoBi_2"), 0.0f);
    EXPECT_EQ(map()->getBagAnimation()->getGlobalZOrder(), 0.0f);
}

TEST_F(MapAnimationsTest, TheFirstCheckInIconGrowsInTheMiddleAndShrinksIntoTheCorner) {
    player(3);
    toMap();
    // The snapshot has to come first, because asking for the action is what adds the icon to the
    // map.
    const auto before = childrenOfMap();
    // The action is handed out without running. The icon stays hidden until the action is put into
    // the map's action list below.
    WrapAction* wrap = map()->getFirstCheckinAction();
    ASSERT_EQ(wrap->getActions().size(), 1u);
    const auto fresh = added(before);
    ASSERT_EQ(fresh.size(), 1u);
    eng::RefPtr<eng::Node> kept(fresh.front());
    eng::Node* icon = kept.get();
    EXPECT_FALSE(icon->isVisible()) << "until the check-in panel runs it";
    const eng::Size win = director()->getWinSize();
    // Compared in screen coordinates, so the check does not depend on where the map node itself
    // stands.
    EXPECT_EQ(map()->convertToWorldSpace(icon->getPosition()), eng::Vec2(win.width / 2, win.height / 2));
    map()->getActionList()->pushBack(wrap);
    // The checks fall at 0.25 s (shown and larger than normal), 1.25 s (smaller than normal) and
    // 2.25 s (removed), so a change to the timing of the steps has to keep to these points.
    steps(kFramesPerSecond / 4);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_GT(icon->getScale(), 1.0f);
    steps(kFramesPerSecond);
    EXPECT_LT(icon->getScale(), 1.0f) << "on its way to the corner";
    steps(kFramesPerSecond);
    EXPECT_EQ(icon->getParent(), nullptr);
}

TEST_F(MapAnimationsTest, TheFingerTipPointsNewPlayersAtTheirLevelOrTheChapterLock) {
    struct Case {
        int passed, chapter;
        bool valid;
        int pointsAt;  // level, or 0 for the chapter lock
    };
    // Three wins put the newest level at 4. Twenty wins with chapter 1 still the newest leave the
    // player at the lock. Nineteen wins in chapter 2 make level 20 the target, the last row with a
    // tip, while 24 wins are past the stage where the finger helps.
    const Case cases[] = {{3, 1, true, 4}, {20, 1, true, 0}, {24, 2, false, 0}, {19, 2, true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passed);
        // The first SetUp has already run when the body starts, so each pass ends the session
        // before it and opens a new one. The framework's own TearDown then matches the last SetUp.
        TearDown();
        SetUp();
        player(c.passed, c.chapter);
        toMap();
        FingerTipAnimation* finger = map()->getFingerTip();
        // The finger exists for experienced players too; isValid() tells whether it may be shown.
        ASSERT_NE(finger, nullptr);
        ASSERT_EQ(finger->isValid(), c.valid);
        ASSERT_NE(startPanel()->getFingerTip(), nullptr);
        EXPECT_EQ(startPanel()->getFingerTip()->isValid(), c.valid);
        if (!c.valid) continue;
        // Three seconds give the finger time to appear, so a hidden one means it is held back and
        // not merely late. The same wait is used after the panel closes.
        steps(3 * kFramesPerSecond);
        EXPECT_FALSE(finger->isShown()) << "not while the start panel is open";
        EXPECT_TRUE(startPanel()->getFingerTip()->isShown()) << "the panel's own finger points at start";
        closeStartPanel();
        EXPECT_FALSE(startPanel()->getFingerTip()->isShown());
        // Scrolls towards the level so that its button can be on the screen. The chapter lock is
        // not scrolled to and may lie outside.
        if (c.pointsAt > 0) map()->getScrollView()->setInnerContainerPosition(map()->getLevelWidgetPosition(c.pointsAt));
        steps(3 * kFramesPerSecond);
        eng::Vec2 world;
        ASSERT_TRUE(map()->fingerTipTarget(world));
        if (c.pointsAt > 0) {
            EXPECT_NEAR(world.x, centreOf(map()->getLevelWidget(c.pointsAt)).x, 1);
            // The finger aims 15 units above the middle of the level button.
            EXPECT_NEAR(world.y, centreOf(map()->getLevelWidget(c.pointsAt)).y + 15, 1);
        } else {
            EXPECT_EQ(world, map()->getChapterLock()->convertToWorldSpace({0, 0}));
        }
        // The finger shows just when its target lies within the height of the screen, so this
        // holds for a lock that is out of view as well as for one in view.
        EXPECT_EQ(finger->isShown(), world.y >= 0 && world.y <= director()->getWinSize().height);
    }
}

TEST_F(MapAnimationsTest, RedDotsFollowWhatCanBeClaimed) {
    player(3);
    toMap();
    for (const char* dot : {"hong_dian", "cai_pu_hong_dian", "xing_ji_hong_dian"}) {
        // All three start hidden, so a dot that shows later was lit by the steps below.
        ASSERT_NE(map()->getRedDot(dot), nullptr) << dot;
        EXPECT_FALSE(map()->getRedDot(dot)->isVisible()) << dot;
    }
    // The first recipe's other levels won with all their stars: it is ready.
    UserData* profile = UserData::getInstance();
    // With levels 1 to 3 from player(3), these two and special level 1 make six levels at 3 stars,
    // which gives the 18 stars.
    profile->setLevelResult(4, false, 3, 100004);
    profile->setLevelResult(5, false, 3, 100005);
    profile->setLevelResult(1, true, 3, 100006);
    // The results above do not redraw the dots by themselves here. Completing this mission sends
    // the red dot event, on which the map checks all three again, so this call has to come last.
    missions::missionAdvance(4);  // one ticket item: the mission is done, its reward waits
    EXPECT_TRUE(map()->getRedDot("hong_dian")->isVisible());
    EXPECT_TRUE(map()->getRedDot("cai_pu_hong_dian")->isVisible()) << "one event refreshes all three";
    EXPECT_TRUE(map()->getRedDot("xing_ji_hong_dian")->isVisible()) << "18 stars reach the first star milestone";
}

TEST_F(MapAnimationsTest, ALevelThatCompletesARecipeSendsItsScrollToTheRecipeButton) {
    player(31);  // levels 1 to 30 are recipe levels, 31 is not
    toMap();
    closeStartPanel();
    GameData* play = GameData::getInstance();
    struct Case {
        int level, previousStars;
        bool flies;
    };
    // The profile already holds 3 stars for these levels, and previousStars is what the player had
    // before the win. Going from 0 or 2 to 3 sends the scroll; 3 to 3 brings nothing new, and
    // level 31 belongs to no recipe.
    const Case cases[] = {{3, 0, true}, {3, 2, true}, {3, 3, false}, {31, 0, false}};
    eng::ui::Widget* dot = map()->getRedDot("cai_pu_hong_dian");
    ASSERT_NE(dot, nullptr);
    for (const Case& c : cases) {
        play->currentLevelId = c.level;
        play->previousStars = c.previousStars;
        // Hidden by hand before each case. A recipe is ready throughout, so the dot can only come
        // back if the arrival refreshes it.
        dot->setVisible(false);
        EXPECT_EQ(map()->collectRecipeAction(), c.flies) << c.level << " after " << c.previousStars;
        steps(2 * kFramesPerSecond);
        EXPECT_EQ(dot->isVisible(), c.flies) << "the dot is refreshed on arrival (a recipe is ready)";
    }
}

TEST_F(MapAnimationsTest, OnANewDayTheCoverLeadsThroughCheckInAndTheDayGiftBagToTheStartPanel) {
    player(3);
    UserData* profile = UserData::getInstance();
    profile->setPlayDay(2);
    profile->setNextLoginTime(std::time_t{1773140400} + 3600);
    profile->setCheckinDay(2);
    // One behind the play day of 2, which makes a new gift bag due, and the check-in day equals
    // the play day, which makes the check-in due. The next test sets them the other way round.
    profile->giftbagLastDay_ = 1;
    profile->addGiftBagData(2);
    profile->addGiftBagData(5);  // yesterday's daily offer
    ::srand48(5);
    // The start panel comes last in this chain, so toMap() must not wait for it.
    toMap(false);
    ComingLaterPanel* later = map()->getComingLaterPanel();
    // Already true when the map accepts touches: old daily bags, ids 4 to 7, are dropped before a
    // pop-up opens, while bag 2 is not a daily one and stays.
    EXPECT_FALSE(profile->hasGiftBag(5)) << "yesterday's daily bag went";
    EXPECT_EQ(map()->getGiftBagIcon(5), nullptr);
    EXPECT_TRUE(profile->hasGiftBag(2));
    EXPECT_EQ(profile->giftbagLastDay_, 2);
    CheckInPanel* checkin = map()->getCheckInPanel();
    ASSERT_NE(checkin, nullptr);
    // The pop-ups come one at a time. Each opens after the one before has closed, so the test has
    // to close the check-in and then the bag to get to the start panel.
    ASSERT_GT(stepUntil([&] { return checkin->isOpen(); }), 0);
    EXPECT_FALSE(later->isOpen());
    EXPECT_FALSE(startPanel()->isOpen());
    checkin->close();
    GiftBagPanel* bag = map()->getGiftBagPanel();
    ASSERT_NE(bag, nullptr);
    ASSERT_GT(stepUntil([&] { return bag->isOpen(); }), 0);
    // Bag 2 was there before and comes first; the day's bag is added behind it. Its id depends on
    // the draw, so just the range 4 to 7 is checked.
    const std::vector<int> shown = map()->getGiftBagIds();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], 2);
    EXPECT_GE(shown[1], 4);
    EXPECT_LE(shown[1], 7);
    EXPECT_TRUE(profile->hasGiftBag(shown[1]));
    EXPECT_EQ(bag->getGiftBag(), shown[1]) << "the day's bag opens";
    bag->close(true);
    ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0) << "the chain ends in the start panel";
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(saved.giftbagLastDay_, 2);
    // The range check above would accept 5 as the day's new bag, but this line expects it to be
    // absent. The random seed fixes the draw, so a new seed could bring bag 5 back and fail here.
    EXPECT_FALSE(saved.hasGiftBag(5));
}

TEST_F(MapAnimationsTest, NoDailyPopUpsTheSameDayOrWithoutACheckInDue) {
    player(3);
    UserData* profile = UserData::getInstance();
    profile->setPlayDay(2);
    profile->setNextLoginTime(std::time_t{1773140400} + 3600);
    profile->setCheckinDay(5);  // not today's check-in day
    // Equal to the play day, so the day's bag counts as handled and no new one is drawn.
    profile->giftbagLastDay_ = 2;
    toMap(false);
    ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0);
    // The show count, unlike isOpen(), also catches a panel that opened and closed again before
    // this line.
    EXPECT_EQ(map()->getComingLaterPanel()->getShowCount(), 0);
    EXPECT_TRUE(map()->getGiftBagIds().empty());
}

TEST_F(MapAnimationsTest, TheMapPreloadsTheMarkedSoundEffects) {
    player(3);
    toMap();
    // Reads the marks from the same table as the player, so sounds added to the table are covered
    // without touching the test.
    const DBC* audio = DBCManage::getInstance()->getDataBase(GameAudioPlayer::kAudioTable);
    ASSERT_NE(audio, nullptr);
    int marked = 0;
    for (int row = 0; row < audio->getRowCount(); ++row) {
        const DBC::DBC_FIELD* kind = audio->search(row, GameAudioPlayer::kKindColumn);
        const char* file = audio->getString(row, GameAudioPlayer::kFileColumn);
        // Rows without a kind or a file name are skipped, as there is nothing to preload for them.
        if (kind == nullptr || file == nullptr) continue;
        if (kind->toInt() == GameAudioPlayer::kPreloadKind) {
            ++marked;
            EXPECT_TRUE(eng::SimpleAudioEngine::getInstance()->isEffectPreloaded(file)) << file;
        }
    }
    // Guards against a table with no marked rows, for which the loop would pass without checking a
    // single sound.
    EXPECT_GT(marked, 0);
}

}  // namespace
}  // namespace larder::test
