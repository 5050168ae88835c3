// The level maps and their start panel on the headless director, entered
// through the real start-up flow: level buttons, stars, locks and the flag,
// chapter locks, gift-bag icons, the stage switch, the back key, and every
// way the start panel buys, selects, spends and starts.
#include "../app/FlowTestSupport.h"
#include "../support/LevelTableRows.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"
#include "app/GameAudioPlayer.h"
#include "data/GameText.h"
#include "data/DBCManage.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "map/StageSceneSP.h"
#include "panels/ComingLaterPanel.h"
#include "panels/GiftBagPanel.h"
#include "panels/ShortOfCurrencyPanel.h"
#include "panels/TicketPanel.h"
#include "panels/CustomEvents.h"
#include "panels/ExitPanel.h"
#include "panels/Items.h"
#include "panels/PausePanel.h"
#include "profile/SaveManager.h"
#include "profile/TicketRecoverManager.h"
#include "scenes/CoverScene2.h"
#include "scenes/GameScene.h"
#include "scenes/LoadingScene.h"
#include "util/ScalableLabel.h"

namespace larder::test {
namespace {

// Each test fills the profile first and then calls toMap, so the map is built from the levels,
// stars and chapters already recorded. After that the tests act through taps, keys or direct
// calls, and compare three things: the live scene, the profile in memory and the copy that onDisk
// loads back.
class MapSceneTest : public FlowTest {
protected:
    // A returning player whose first `passed` levels are won with the given
    // stars (3 where not given); the newest level follows them.
    void player(int passed, std::vector<int> stars = {}, int chapter = 1) {
        UserData* profile = UserData::getInstance();
        profile->setFirstLogin();
        for (int level = 1; level <= passed; ++level) {
            // Level 1 reads stars[0]; levels past the end of the list get three stars. The cast
            // keeps the comparison with size() unsigned.
            const int s = static_cast<std::size_t>(level - 1) < stars.size() ? stars[level - 1] : 3;
            profile->setLevelResult(level, false, s, 100000 + level);
        }
        profile->setNewestLevelId(false, passed + 1);
        // A new profile starts in chapter 1, so the loop runs one time fewer than the chapter
        // number: chapter 3 takes two calls.
        for (int c = 1; c < chapter; ++c) profile->addNewestChapterIndex();
    }
    // From the logo through the cover to the map, waiting for the start
    // panel the map opens by itself.
    void toMap(bool waitForPanel = true) {
        extractBefore("1");
        start();
        // The tap must wait for the start button, because the cover scene can be running before it
        // has one.
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
        tap({360, 640});
        // A map that exists may still have its touch switched off, so both conditions are awaited
        // before a test taps anything.
        ASSERT_GT(stepUntil([&] { return map() != nullptr && map()->isGlobalTouchEnable(); }), 0);
        if (waitForPanel) {
            ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0);
        }
    }
    ComingLaterPanel* later() { return map()->getComingLaterPanel(); }
    std::string text(const std::string& name) {
        auto* t = dynamic_cast<eng::ui::Text*>(startPanel()->getWidget(name));
        return t != nullptr ? t->getString() : "";
    }
    // A missing widget and one that is not a Text both give an empty string, so a wrong name shows
    // up as a failed comparison and not as a crash.
    std::string homeText(const std::string& name) {
        auto* t = dynamic_cast<eng::ui::Text*>(map()->getHomeWidget(name));
        return t != nullptr ? t->getString() : "";
    }
    // Slots count from 0 but the widget names from 1, so slot 0 reads Image_Ti_Shi_1. A hidden or
    // missing badge gives "", while a visible badge without its text gives "?", so the two cannot
    // be confused.
    std::string badge(int slot) {
        eng::ui::Widget* b = startPanel()->getWidget("Image_Ti_Shi_" + std::to_string(slot + 1));
        if (b == nullptr || !b->isVisible()) return "";
        auto* t = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(b, "shu_liang"));
        return t != nullptr ? t->getString() : "?";
    }
    // The level must have a button on the map, since the widget is used without a null check.
    float levelY(int level) { return map()->getLevelWidget(level)->getPositionY(); }
    float containerHeight() { return map()->getScrollView()->getInnerContainerSize().height; }
    // Loads into a fresh UserData and leaves the singleton alone, so a change that was made in
    // memory but not saved fails the comparison.
    UserData onDisk() {
        UserData saved;
        EXPECT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
        return saved;
    }
};

TEST_F(MapSceneTest, EveryLevelStandsOnTheMapWithItsStarsAndOnlyPlayedOrNewestLevelsAreOpen) {
    player(3, {3, 2, 1});
    toMap();
    StageBase* m = map();
    int buttons = 0;
    // The scan goes on to 120, past the last level, so that surplus buttons would be counted as
    // well as missing ones.
    for (int level = 1; level <= 120; ++level) buttons += m->getLevelWidget(level) != nullptr;
    EXPECT_EQ(buttons, StageBase::kNormalLevels);
    EXPECT_EQ(m->getShownStars(1), 3);
    EXPECT_EQ(m->getShownStars(2), 2);
    EXPECT_EQ(m->getShownStars(3), 1);
    EXPECT_EQ(m->getShownStars(4), 0);
    EXPECT_FALSE(m->isLevelWidgetGray(3));
    EXPECT_FALSE(m->isLevelWidgetGray(4)) << "the newest level is open";
    EXPECT_TRUE(m->isLevelWidgetGray(5));
    EXPECT_EQ(m->getFlagLevel(), 4);
    ASSERT_NE(m->getFlag(), nullptr);
    // The x positions may differ by up to one unit; the flag's height is not compared.
    EXPECT_NEAR(m->getFlag()->getPositionX(), m->getLevelWidget(4)->getPositionX(), 1);
    EXPECT_EQ(GameData::getInstance()->currentLevelId, 4) << "the start panel opens for the newest level";
    EXPECT_EQ(homeText("neng_liang"), "30/30");
    EXPECT_EQ(homeText("jin_bi_shu"), "0");

    // A closed level opens nothing; a played one opens its start panel.
    tap(centreOf(startPanel()->getWidget("Button_x")));
    // The close button starts a closing that takes some frames. The next tap is meant for the map,
    // so the panel has to be gone first.
    ASSERT_GT(stepUntil([&] { return !startPanel()->isVisible(); }), 0);
    EXPECT_FALSE(m->isStartPanelOpen());
    tapLevel(9);
    // Level 9 lies beyond the newest level, 4. A full second passes before the check so that a
    // panel opening late would still be noticed.
    steps(kFramesPerSecond);
    EXPECT_FALSE(startPanel()->isVisible());
    openStartPanel(2);
    EXPECT_TRUE(m->isStartPanelOpen());
}

TEST_F(MapSceneTest, TheChapterLockHoldsTheFlagBackUntilItsStarsAreThereAndThenOpens) {
    player(15, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1});  // 28 stars, 30 needed
    toMap();
    StageBase* m = map();
    // A chapter holds 15 levels, so the first lock stands on level 16, which is also the newest
    // level here. The flag has to stay one level lower.
    EXPECT_EQ(m->getNextChapterLockLevel(), 16);
    EXPECT_EQ(m->getChapterStarsNeeded(), 30);
    EXPECT_EQ(m->getFlagLevel(), 15) << "not behind the lock";
    EXPECT_TRUE(m->isLevelWidgetGray(16));
    // The scrollable map ends a fixed distance above the locked level, so its height tells which
    // lock is in force.
    EXPECT_FLOAT_EQ(containerHeight(), levelY(16) + StageBase::kMapEndAboveLock);
    ASSERT_NE(m->getChapterCloud(), nullptr);
    EXPECT_FLOAT_EQ(m->getChapterCloud()->getPositionY(), levelY(16) - 100);
    ASSERT_NE(m->getChapterLock(), nullptr);

    // Two stars short: the tip floats, nothing opens.
    m->unlockChapterCallback();
    // The two sounds tell the outcomes apart: 83 goes with the refusal here and 82 with the
    // opening below.
    EXPECT_TRUE(GameAudioPlayer::getInstance()->isPlaying(83));
    EXPECT_EQ(UserData::getInstance()->getNewestChapterIndex(), 1);

    // Levels 14 and 15 go from one star to three each, which adds four: 28 becomes 32, enough for
    // the 30 needed.
    UserData::getInstance()->setLevelResult(14, false, 3, 100014);
    UserData::getInstance()->setLevelResult(15, false, 3, 100015);
    startPanel()->closePanel(false, {});
    m->unlockChapterCallback();
    EXPECT_TRUE(GameAudioPlayer::getInstance()->isPlaying(82));
    // The chapter index does not have to change within the callback itself, so the test steps
    // frames until it reads 2.
    ASSERT_GT(stepUntil([&] { return UserData::getInstance()->getNewestChapterIndex() == 2; }), 0);
    EXPECT_EQ(onDisk().getNewestChapterIndex(), 2) << "saved at once";
    EXPECT_FLOAT_EQ(containerHeight(), levelY(31) + StageBase::kMapEndAboveLock) << "the map grows to the next lock";
    // Opening the lock also moves the flag from 15 to 16. Waiting for touch as well makes sure
    // that the sequence has ended before the button and the cloud are read.
    ASSERT_GT(stepUntil([&] { return m->getFlagLevel() == 16 && m->isGlobalTouchEnable(); }, 10 * kFramesPerSecond), 0);
    EXPECT_FALSE(m->isLevelWidgetGray(16));
    EXPECT_FLOAT_EQ(m->getChapterCloud()->getPositionY(), levelY(31) - 100);
}

TEST_F(MapSceneTest, WithTheLastLockOpenTheWholeMapShowsAndNoCloudStands) {
    struct Case {
        const char* name;
        int chapter;
    };
    // Chapter 8 has no row in the chapter table: every chapter is open, at
    // start and after an unlock alike.
    for (const Case& c : {Case{"the chapter after the last row", 8}, Case{"far past the table", 30}}) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp before the body and runs TearDown after it. Tearing
        // down first keeps the pairs balanced and gives each case a fresh profile and director.
        TearDown();
        SetUp();
        player(112, {}, c.chapter);
        toMap();
        StageBase* m = map();
        // A lock level of 0 stands for no lock, the value for which chooseFlagLevel leaves the
        // newest level, here 113, as it is.
        EXPECT_EQ(m->getNextChapterLockLevel(), 0);
        EXPECT_EQ(m->getChapterCloud(), nullptr);
        EXPECT_EQ(m->getFlagLevel(), 113);
        EXPECT_FALSE(m->isLevelWidgetGray(113));
        EXPECT_FLOAT_EQ(containerHeight(), levelY(113) + StageBase::kMapEndAboveLock);
    }
}

TEST_F(MapSceneTest, GiftBagIconsStackDownwardsAndCloseUpInIdOrder) {
    player(2);
    toMap();
    StageBase* m = map();
    startPanel()->closePanel(false, {});
    const eng::Vec2 b = m->getGiftBagBase();
    m->addGiftBag(0);
    EXPECT_TRUE(m->getGiftBagIds().empty()) << "id 0 is no gift bag";
    // The ids are added out of order on purpose: the list of ids comes back sorted, while the
    // icons stand in the order of their arrival, 3 at the base, then 1 and 2, each 140 lower.
    for (int id : {3, 1, 2}) m->addGiftBag(id);
    EXPECT_EQ(m->getGiftBagIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m->getGiftBagIcon(3)->getPosition(), b);
    EXPECT_EQ(m->getGiftBagIcon(1)->getPosition(), b - eng::Vec2(0, 140));
    EXPECT_EQ(m->getGiftBagIcon(2)->getPosition(), b - eng::Vec2(0, 280));
    EXPECT_TRUE(UserData::getInstance()->hasGiftBag(2));
    EXPECT_TRUE(onDisk().hasGiftBag(2)) << "saved";
    // The bag's panel opens in a later frame, not inside addGiftBag. After three additions in a
    // row it shows the last one, bag 2.
    steps(2);
    EXPECT_TRUE(m->getGiftBagPanel()->isOpen()) << "each addition opens its gift bag";
    EXPECT_EQ(m->getGiftBagPanel()->getGiftBag(), 2);

    // Adding one that is shown adds nothing and records nothing, but opens it.
    m->getGiftBagPanel()->closePanel(false, {});
    // The length of the profile's list is kept because a repeated addition must not append a
    // second record, which hasGiftBag alone would not reveal.
    const std::size_t listed = UserData::getInstance()->getGiftBagDataList().size();
    m->addGiftBag(1);
    EXPECT_EQ(m->getGiftBagIds().size(), 3u);
    EXPECT_EQ(UserData::getInstance()->getGiftBagDataList().size(), listed);
    steps(2);
    EXPECT_TRUE(m->getGiftBagPanel()->isOpen());
    EXPECT_EQ(m->getGiftBagPanel()->getGiftBag(), 1);
    m->getGiftBagPanel()->closePanel(false, {});

    m->removeGiftBag(7);  // not shown: the column stays as it is
    EXPECT_EQ(m->getGiftBagIds().size(), 3u);
    m->removeGiftBag(1);
    // The remaining icons need time to move up. Closing the gap also sorts them by id, so 3 gives
    // up the base position to 2 and moves 140 below it.
    steps(kFramesPerSecond / 2);
    EXPECT_EQ(m->getGiftBagIds(), (std::vector<int>{2, 3}));
    EXPECT_EQ(m->getGiftBagIcon(2)->getPosition(), b);
    EXPECT_EQ(m->getGiftBagIcon(3)->getPosition(), b - eng::Vec2(0, 140));
    EXPECT_FALSE(UserData::getInstance()->hasGiftBag(1));
}

TEST_F(MapSceneTest, TheStageSwitchRefusesWhileTheSpecialStageIsLockedAndStaysUsable) {
    player(5);
    toMap();
    startPanel()->closePanel(false, {});
    eng::ui::Widget* button = map()->getHomeWidget("tiao_zhan");
    ASSERT_NE(button, nullptr);
    tap(centreOf(button));
    // A whole second goes by so that a scene change that had begun would show in the tag.
    steps(kFramesPerSecond);
    EXPECT_EQ(tag(), StageNormal) << "no scene change";
    EXPECT_TRUE(later()->isOpen());
    EXPECT_EQ(later()->getText(), getGameText(ComingLaterPanel::kSpecialLockedText));
    EXPECT_TRUE(button->isTouchEnabled()) << "the refused switch still works";

    // Unlocked: the special map, whose first visit shows itself before the
    // first special level's start panel opens.
    later()->closePanel(false, {});
    // The unlock is made in the profile while the normal map is running, and the same button then
    // works without the map being rebuilt.
    UserData::getInstance()->unlockSPLevel();
    tap(centreOf(button));
    ASSERT_GT(stepUntil([&] { return running<StageSceneSP>() != nullptr; }, 5 * kFramesPerSecond), 0);
    StageSceneSP* sp = running<StageSceneSP>();
    EXPECT_TRUE(sp->isSpecial());
    EXPECT_TRUE(GameData::getInstance()->spMode);
    EXPECT_TRUE(sp->isPlayingIntro());
    // The mark of the first visit is already cleared while the intro still plays, so it does not
    // depend on the intro reaching its end.
    EXPECT_FALSE(UserData::getInstance()->isFirstLoginSPStage());
    int buttons = 0;
    for (int level = 1; level <= 20; ++level) buttons += sp->getLevelWidget(level) != nullptr;
    EXPECT_EQ(buttons, StageBase::kSpecialLevels);
    ASSERT_GT(stepUntil([&] { return !sp->isPlayingIntro(); }, 7 * kFramesPerSecond), 0);
    ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0);
    EXPECT_EQ(GameData::getInstance()->currentLevelId, 1);
}

// A special level is played from the special map: its start panel opens
// the level's own record and map (real id 10001) with the special stage's
// scene, and leaving it goes back to the special map, not the normal one.
TEST_F(MapSceneTest, ASpecialLevelIsPlayedFromTheSpecialMapAndLeftBackToIt) {
    player(5);
    UserData::getInstance()->unlockSPLevel();
    toMap();
    startPanel()->closePanel(false, {});
    tap(centreOf(map()->getHomeWidget("tiao_zhan")));
    ASSERT_GT(stepUntil([&] { return running<StageSceneSP>() != nullptr; }, 5 * kFramesPerSecond), 0);
    // The wait is longer than for the normal map because the intro of the first visit runs before
    // the start panel opens.
    ASSERT_GT(stepUntil([&] { return startPanelShown(); }, 8 * kFramesPerSecond), 0);
    tapStart();
    ASSERT_GT(stepUntil([&] { return running<GameScene>() != nullptr; }, 5 * kFramesPerSecond), 0);
    GameScene* game = running<GameScene>();
    // The start panel works with level 1 of the special stage; the real id adds 10000, which is
    // how the record and map file below are found.
    EXPECT_EQ(GameData::getInstance()->getRealLevelId(), 10001);
    ASSERT_NE(game->getBoard(), nullptr) << game->getError();
    EXPECT_EQ(game->getBoard()->getLevelRecord().mapFile, "level_10001.tmx");
    EXPECT_EQ(game->getBoard()->getLevelRecord().column(45), 5) << "the special stage's scene pictures";
    // The profile starts with 30 tickets and a special level costs the same five as a normal one.
    EXPECT_EQ(UserData::getInstance()->getTicket(), 25);

    // The back key is sent once the board reports that it can be paused, since the test needs the
    // pause panel to appear.
    ASSERT_GT(stepUntil([&] { return game->getBoard()->canPause(); }, 10 * kFramesPerSecond), 0);
    director()->getEventDispatcher()->dispatchKey(eng::KeyCode::Back, false);
    ASSERT_NE(game->getPausePanel(), nullptr);
    tap(centreOf(eng::ui::Helper::seekWidgetByName(game->getPausePanel()->getLayout(), "tui_chu")));
    // The tag changes as soon as the exit button is tapped, before the special map is running,
    // hence the separate wait for the scene.
    EXPECT_EQ(tag(), StageSP);
    ASSERT_GT(stepUntil([&] { return running<StageSceneSP>() != nullptr; }, 5 * kFramesPerSecond), 0);
    EXPECT_TRUE(GameData::getInstance()->spMode);
}

TEST_F(MapSceneTest, TheBackKeyAsksBeforeTheHostEndsTheGame) {
    player(1);
    toMap();
    eng::EventDispatcher* d = director()->getEventDispatcher();
    // A full key stroke is a press (true) and a release (false). The question is open after the
    // pair and a lone release closes it, so it is the release that toggles; if both did, the pair
    // would cancel out.
    d->dispatchKey(eng::KeyCode::Back, true);
    d->dispatchKey(eng::KeyCode::Back, false);
    ExitPanel* exit = map()->getExitPanel();
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->isOpen());
    d->dispatchKey(eng::KeyCode::Back, false);
    EXPECT_FALSE(exit->isOpen()) << "a second press takes the question back";
    // The closing gets a second to finish before the next release opens the question again, and
    // the half second after that lets the panel settle before its button is tapped.
    steps(kFramesPerSecond);
    d->dispatchKey(eng::KeyCode::Back, false);
    steps(kFramesPerSecond / 2);
    // Calls made during start-up are dropped here, so the count of one below covers just what the
    // quit button caused.
    host->clear();
    eng::ui::Widget* quit = eng::ui::Helper::seekWidgetByName(exit->getContent(), "tui_chu");
    ASSERT_NE(quit, nullptr);
    tap(centreOf(quit));
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls()[0].method, "exit");
}

TEST_F(MapSceneTest, LockedBoostersShowTheLevelThatUnlocksThem) {
    player(11);  // newest level 12
    toMap();
    ASSERT_EQ(GameData::getInstance()->currentLevelId, 12);
    // Newest level 12 is below the lowest of these, so all three slots are locked in one visit.
    // The entries follow the slot order.
    const int unlocks[] = {13, 21, 30};
    for (int s = 0; s < StartPanel::kSlots; ++s) {
        const StartPanel::Slot& slot = startPanel()->getSlot(s);
        EXPECT_EQ(slot.state, items::kLocked) << s;
        EXPECT_FALSE(slot.button->isEnabled());
        ASSERT_NE(slot.hint, nullptr);
        EXPECT_TRUE(slot.hint->isVisible());
        EXPECT_EQ(slot.hint->getString(), "Unlocks at level " + std::to_string(unlocks[s]));
    }
    // The tap goes to a disabled button and must leave the slot unselected.
    tapBooster(0);
    EXPECT_FALSE(startPanel()->getSlot(0).selected);
}

TEST_F(MapSceneTest, BoostersAreBoughtSelectedAndSoldBackOnlyWhenBoughtInThisVisit) {
    struct Case {
        const char* name;
        int owned;   // boosters of slot 1 (item 9) before
        int gold;
        int taps;    // taps on slot 1
        int wantOwned;
        int wantGold;
        bool wantSelected;
        const char* wantBadge;
        const char* wantEvent;  // what the map was asked to show ("" for none)
    };
    // A booster costs 800 gold: 1000 becomes 200, and selling it back returns the full price. 799
    // is one short. The badge shows what is left besides the selected one, so three owned show
    // "2", and one bought and selected shows nothing.
    const Case cases[] = {
        {"one tap buys and selects", 0, 1000, 1, 1, 200, true, "", ""},
        {"a second tap sells it back", 0, 1000, 2, 0, 1000, false, "", ""},
        {"an owned one is not sold back", 1, 1000, 2, 1, 1000, false, "1", ""},
        {"three owned: the badge counts the rest", 3, 0, 1, 3, 0, true, "2", ""},
        {"too little gold: nothing bought", 0, 799, 1, 0, 799, false, "", "ev_show_no_gold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        player(30, {}, 3);  // newest 31: every booster open; level 14 allows each
        toMap();
        // Stock and gold are set before the panel is opened for level 14, so that its slots start
        // from these numbers.
        UserData::getInstance()->setItem(items::kEnergy, c.owned);
        UserData::getInstance()->setItem(items::kGold, c.gold);
        openStartPanel(14);
        for (int s = 0; s < 3; ++s) EXPECT_EQ(startPanel()->getSlot(s).state, items::kAvailable) << s;
        for (int i = 0; i < c.taps; ++i) {
            tapBooster(0);
            // A frame between the taps lets the panel handle each one by itself, so two taps mean
            // select and then take back.
            step();
        }
        UserData* profile = UserData::getInstance();
        EXPECT_EQ(profile->getItemCount(items::kEnergy), c.wantOwned);
        EXPECT_EQ(profile->getItemCount(items::kGold), c.wantGold);
        EXPECT_EQ(startPanel()->getSlot(0).selected, c.wantSelected);
        EXPECT_EQ(badge(0), c.wantBadge);
        // With boosters in stock no gold changes hands, and with less than 800 the purchase fails;
        // in those cases there is no change whose saving could be checked.
        if (c.owned == 0 && c.gold >= 800) {  // a purchase (and a sale) happened
            EXPECT_EQ(onDisk().getItemCount(items::kGold), c.wantGold) << "saved after each change";
        }
        // The event name serves as a flag and as the failure message; what is checked is the panel
        // that the map opens in answer.
        if (*c.wantEvent != 0) {
            steps(kFramesPerSecond / 2);
            EXPECT_TRUE(map()->getNoGoldPanel()->isOpen()) << c.wantEvent;
        }
        // Selecting leaves the stock at three. The start takes one out and hands it to the level
        // through selectedItems.
        if (c.owned == 3) {
            tapStart();
            ASSERT_GT(stepUntil([&] { return tag() == Loading; }), 0);
            EXPECT_EQ(profile->getItemCount(items::kEnergy), 2) << "one goes into the level";
            EXPECT_EQ(GameData::getInstance()->selectedItems, (std::list<int>{items::kEnergy}));
        }
    }
}

TEST_F(MapSceneTest, StartSpendsFiveTicketsUnlessUnlimitedAndOffersTicketsWhenShort) {
    struct Case {
        const char* name;
        int tickets;
        bool unlimited;
        bool enters;
        int ticketsAfter;
    };
    const Case cases[] = {
        {"five tickets: none left", 5, false, true, 0},
        {"four: the ticket offer, nothing spent", 4, false, false, 4},
        {"none at all", 0, false, false, 0},
        {"unlimited: nothing spent, the tickets still fly", 30, true, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        player(1);
        toMap();
        // This sets the count itself and is not a difference: 5 leaves 0 after the start, and 4
        // stays 4 when it is refused.
        TicketRecoverManager::getInstance()->change(c.tickets);  // the clock's own count
        if (c.unlimited) TicketRecoverManager::getInstance()->startInfiniti();
        // The flying tickets are added as children of the map, so the count before the tap is the
        // base for finding them.
        const std::size_t before = map()->getChildrenCount();
        tapStart();
        if (c.enters) {
            EXPECT_TRUE(startPanel()->isDispatcherPaused());
            EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "no input while the tickets fly";
            // After eight frames all five tickets are in the air and none has been removed yet; a
            // much earlier or later count could differ.
            steps(8);
            EXPECT_EQ(map()->getChildrenCount(), before + StartPanel::kTicketsPerLevel) << "five tickets fly";
        }
        // The wait counts as success when it is above zero, and that must match the expectation. A
        // refused start therefore uses up the whole four seconds to show that no loading scene
        // came.
        ASSERT_EQ(stepUntil([&] { return running<LoadingScene>() != nullptr; }, 4 * kFramesPerSecond) > 0, c.enters);
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        EXPECT_EQ(UserData::getInstance()->getTicket(), c.ticketsAfter);
        if (!c.enters) {
            EXPECT_TRUE(startPanel()->isOpen()) << "the panel stays";
            EXPECT_TRUE(map()->getTicketPanel()->isOpen()) << "the ticket panel";
            EXPECT_FALSE(later()->isVisible());
        }
    }
}

TEST_F(MapSceneTest, InputComesBackWhenTheMapGoesWhileTheTicketsFly) {
    player(1);
    toMap();
    tapStart();
    // Input is switched off on the director's dispatcher and not on the map, so the switch would
    // outlast the map and leave the next scene without input.
    ASSERT_FALSE(director()->getEventDispatcher()->isEnabled());
    // The map is replaced before the flight ends (the process switches
    // screens another way): the panel's exit turns input back on.
    director()->replaceScene(eng::Scene::create());
    steps(3);
    EXPECT_EQ(map(), nullptr);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(MapSceneTest, ALevelNotShippedYetShowsButSaysSoAndSpendsNothing) {
    const int level = firstLevelWithoutABoard();
    if (level == 0) GTEST_SKIP() << "every normal level has its board";
    // Chapters are 15 levels long: level 15 gives 14 / 15 + 1 = 1 and level 16 gives 15 / 15 + 1 =
    // 2. Without the right chapter, the lock would hold the flag back from this level.
    player(level - 1, {}, (level - 1) / 15 + 1);  // its chapter open, newest: a level without a board
    toMap();
    ASSERT_EQ(GameData::getInstance()->currentLevelId, level);
    tapStart();
    steps(kFramesPerSecond);
    EXPECT_EQ(tag(), StageNormal);
    // All 30 tickets are still there, so the check for a board comes before anything is spent.
    EXPECT_EQ(UserData::getInstance()->getTicket(), 30);
    EXPECT_TRUE(later()->isOpen());
    EXPECT_EQ(later()->getLastEvent(), "ev_show_later");
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(MapSceneTest, TheRankRowsPutThePlayerAmongTheTopScores) {
    player(1);
    // This replaces the 100001 that player gave level 1. The new score lies between 168700 and
    // 112000, so the player enters at place 2 and the former second moves down to 3.
    UserData::getInstance()->setLevelResult(1, false, 3, 120000);  // between places 1 and 2 of level 1
    // The panel that opens by itself is for the newest level, 2. The test wants level 1 and opens
    // that panel itself, so it does not wait for the other.
    toMap(false);
    openStartPanel(1);
    // Joins score and name into one string so that a row is compared as a pair. The name is a
    // Label inside the ming_zi holder, not a widget, so it is looked up as a child; a part that is
    // not found reads "?".
    auto row = [&](const std::string& name) {
        eng::ui::Widget* w = startPanel()->getWidget(name);
        auto* score = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(w, "fen_shu"));
        auto* holder = eng::ui::Helper::seekWidgetByName(w, "ming_zi");
        auto* label = holder != nullptr ? dynamic_cast<eng::Label*>(holder->getChildByName("name")) : nullptr;
        return (score != nullptr ? score->getString() : "?") + " " + (label != nullptr ? label->getString() : "?");
    };
    EXPECT_EQ(row("wan_jia_1"), "168700 Auntie Mei");
    EXPECT_EQ(row("wan_jia_2"), "120000 You");
    EXPECT_EQ(row("wan_jia_3"), "112000 Chef Bruno");
    // The player's own row repeats the score that also stands among the top three.
    EXPECT_EQ(row("wan_jia_ziji"), "120000 You");
}

}  // namespace
}  // namespace larder::test
