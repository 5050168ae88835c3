// The screens and panels at the end of a level, with the shipped package:
// the result card (its tile pool, stars, score and rewards), the defeat
// reasons, the rank-up notice and its places, the add-steps offer while its
// payment is on its way, the payment spinner and the pause card.
#include <gtest/gtest.h>

#include "../content/PackageMount.h"
#include "../support/TempDir.h"
#include "board/BoardTurnState.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Widget.h"
#include "hostapi/HostCallbacks.h"
#include "hostapi/HostInterface.h"
#include "panels/AddStepPanel.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/PanelWidgets.h"
#include "panels/PausePanel.h"
#include "panels/Payment.h"
#include "panels/RankUpPanel.h"
#include "panels/WaitMessagePanel.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "scenes/DefeatScreen.h"
#include "scenes/GameScene.h"
#include "scenes/VictoryScreen.h"

namespace larder::test {
namespace {

// The fixture builds an empty scene over the built package, with a RecordingHost in place of the
// real host and a temporary directory for saves. Tests add a screen or panel to the scene, drive
// it through its methods or through events, and step the director by hand, so animations advance
// only by the time a test asks for. Profile, payment and host callbacks are singletons, which is
// why they are reset both before and after a test.
class LevelEndScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        ASSERT_TRUE(mountBuiltPackage());
        // The writable path is set before any test can save, so that the profile files land in the
        // temporary directory.
        eng::FileUtils::getInstance()->setWritablePath(dir_.str());
        *UserData::getInstance() = UserData();
        HostCallbacks::getInstance()->reset();
        Payment::getInstance()->reset();
        auto host = std::make_unique<RecordingHost>();
        // The payment tests answer through oppoPaymentCallback, so the host has to report the
        // matching pay type.
        host->setMeta("payType", "oppo");
        // The raw pointer is taken before the move, which leaves the local unique_ptr empty. The
        // installed host belongs to HostInterface, so host_ must not be used once TearDown has
        // installed nullptr.
        host_ = host.get();
        HostInterface::install(std::move(host));
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_);
        step();
    }
    void TearDown() override {
        // The singletons outlive the fixture; a payment still owed or a changed profile would
        // otherwise reach the next test.
        Payment::getInstance()->reset();
        HostInterface::install(nullptr);
        HostCallbacks::getInstance()->reset();
        *UserData::getInstance() = UserData();
        unmountBuiltPackage();
        eng::Director::reset();
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(1.0f / 60);
    }
    // The cast cuts off a part of a frame and the added frame makes up for it, so at least the
    // asked time passes: 0.5 seconds become 30 + 1 = 31 frames.
    static void seconds(float s) { step(static_cast<int>(s * 60) + 1); }
    static eng::ui::Widget* widget(eng::Node* root, const char* name) {
        return eng::ui::Helper::seekWidgetByName(root, name);
    }

    static LevelOutcome won(int stars, int score, bool tickets) {
        LevelOutcome o;
        o.ended = o.won = true;
        o.stars = stars;
        o.score = score;
        o.coins = 40;
        o.ticketReward = tickets;
        // An arbitrary mode that the screen has to hand back unchanged when it is left; the card
        // test looks for this 6 in left_.
        o.stageEnterMode = 6;
        return o;
    }
    // The leave callback appends to left_, so a test sees both the mode and how often it was
    // called. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; a null is passed on to the caller.
    VictoryScreen* victory(const LevelOutcome& o, int slots = 3) {
        VictoryScreen* v = VictoryScreen::create(o, slots, [this](int mode) { left_.push_back(mode); });
        EXPECT_NE(v, nullptr);
        if (v) scene_->addChild(v);
        return v;
    }

    TempDir dir_{"level-end-screens"};
    RecordingHost* host_ = nullptr;
    eng::Scene* scene_ = nullptr;
    std::vector<int> left_;
};

TEST_F(LevelEndScreensTest, DefeatReasonsAreGameTextsSevenAndEight) {
    const std::pair<int, std::string> cases[] = {
        {0, "Out of moves!"}, {1, getGameText(DefeatScreen::kNoMoveText)}, {2, ""}, {-1, ""}};
    // Without this check an empty game text would let the second case pass while the player is
    // shown nothing. Reasons other than 0 and 1 do give an empty text.
    EXPECT_FALSE(getGameText(DefeatScreen::kNoMoveText).empty());
    for (const auto& [reason, text] : cases) EXPECT_EQ(DefeatScreen::reasonText(reason), text) << reason;
}

TEST_F(LevelEndScreensTest, ThePandaNeverRunsItsTilePoolDryAndEveryTileComesBack) {
    VictoryScreen* v = victory(won(3, 90000, true));
    // The card is asked for directly, which spares the test the celebration.
    v->showCard();
    NodeFreeList<eng::Sprite>* pool = v->getTilePool();
    ASSERT_NE(pool, nullptr);
    // Beats faster than the tiles land: the fourth throw finds one tile, the
    // fifth none, and nothing is made beyond the pool.
    const int want[] = {30, 30, 30, 1, 0};
    // No frame runs between the throws, so no tile can land in the meantime. From 91 tiles, three
    // throws of 30 take 90, the fourth gets the last one and the fifth gets 0.
    for (int w : want) EXPECT_EQ(v->throwVictoryTiles(), w);
    // Used and free tiles together must still be 91: the throws that came up short neither made
    // new tiles nor lost any.
    EXPECT_EQ(pool->getUsedNodes().size() + pool->getFreeNodes().size(), 91u);
    seconds(1.0f);
    EXPECT_EQ(pool->getFreeNodes().size(), 91u) << "every thrown tile is back in the pool it came from";
    // A full throw works again, so the returned tiles are fit for use and not merely counted as
    // free.
    EXPECT_EQ(v->throwVictoryTiles(), 30);
}

TEST_F(LevelEndScreensTest, TheCardLightsTheEarnedStarsCountsTheScoreAndShowsItsRewards) {
    struct Case {
        const char* name;
        int slots, stars;
        bool tickets;
    };
    const Case cases[] = {
        {"two of three stars, no tickets", 3, 2, false},
        {"a first perfect win with its tickets", 3, 3, true},
        {"four stars on a four-star level", 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VictoryScreen* v = victory(won(c.stars, 123456, c.tickets), c.slots);
        EXPECT_FALSE(v->isCardShown()) << "the celebration comes first";
        seconds(VictoryScreen::kCelebrationSeconds);
        ASSERT_TRUE(v->isCardShown());
        EXPECT_EQ(v->getScoreText(), "0");
        // Half a second into the count the number must lie strictly between 0 and the score, which
        // shows that it runs up and does not jump.
        seconds(0.5f);
        const int half = std::stoi(v->getScoreText());
        EXPECT_GT(half, 0);
        EXPECT_LT(half, 123456);
        // The stars light one after another, so the wait grows with their number. Two stars wait
        // 0.8 seconds more, about 1.3 in all since the card appeared; four wait 1.3 more, about
        // 1.8 in all. Both are past the second the score needs.
        seconds(0.3f + 0.25f * static_cast<float>(c.stars));
        EXPECT_EQ(v->getScoreText(), "123456") << "exact after a second";
        EXPECT_EQ(v->getStarsLit(), c.stars);
        eng::Node* layout = v->getLayout();
        EXPECT_EQ(widget(layout, "ti_li")->isVisible(), c.tickets);
        const eng::Vec2 coin = widget(layout, "jin_bi")->getPosition();
        const eng::Vec2 place = findNode(layout, "jin_bi_wei_zhi")->getPosition();
        // The comparison works both ways: without tickets the coins stand exactly on the marker,
        // and with tickets they must stand somewhere else.
        EXPECT_EQ(coin == place, !c.tickets) << "without tickets the coins take their place";
        // Leaving twice stands for a double tap; the callback may run once, so left_ holds a
        // single 6.
        v->leave();
        v->leave();
        EXPECT_EQ(left_, std::vector<int>{6}) << "once";
        left_.clear();
        v->removeFromParent();
    }
}

TEST_F(LevelEndScreensTest, RankPlacesGainedCountOnlyABetterScoreThatClimbs) {
    struct Case {
        int before, after, gained;
    };
    // Level 1's leaderboard: 168700, 112000, 89000; below the third, one
    // place per 100 points.
    const Case cases[] = {
        {88000, 89000, 10},   // from 13th to 3rd
        {88900, 112000, 2},   // 4th to 2nd
        {120000, 170000, 1},  // 2nd to 1st
        {89000, 90000, 0},    // a better score, the same place
        {90000, 80000, 0},    // a worse score
        {90000, 90000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameScene::rankPlacesGained(1, false, c.before, c.after), c.gained) << c.before << " -> " << c.after;
}

TEST_F(LevelEndScreensTest, TheRankUpNoticeShowsThePlacesAndFadesAway) {
    RankUpPanel* panel = RankUpPanel::create();
    scene_->addChild(panel);
    // The larger number is drawn at half scale. Both cases use the same panel, so the second also
    // shows that a notice works again after it has faded, with its scale set anew.
    const std::pair<int, float> cases[] = {{2, 1.0f}, {1500, 0.5f}};
    for (const auto& [places, scale] : cases) {
        eng::Value v(places);
        events::send(events::kShowRankUp, v);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->getPlaces(), places);
        eng::ui::Widget* number = widget(panel->getLayout(), "ming_ci");
        ASSERT_NE(number, nullptr);
        EXPECT_FLOAT_EQ(number->getScale(), scale);
        // After half a second the band has faded in to its full opacity; 1.6 seconds later, a
        // little over two in all, the notice must be gone.
        seconds(0.5f);
        EXPECT_EQ(widget(panel->getLayout(), "bei_jing")->getOpacity(), RankUpPanel::kBandOpacity);
        seconds(1.6f);
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST_F(LevelEndScreensTest, TheStepsOfferCannotBeClosedWhileItsPaymentIsOnItsWay) {
    int bought = 0, declined = 0;
    AddStepPanel* panel = AddStepPanel::create([&] { ++bought; }, [&] { ++declined; });
    ASSERT_NE(panel, nullptr);
    scene_->addChild(panel);
    // The offer gets time to finish opening before the purchase starts.
    seconds(0.4f);
    panel->buy();
    ASSERT_TRUE(panel->isPaying());
    ASSERT_EQ(host_->calls().back().method, "pay");
    // Both calls come while the payment is open and must be ignored. A close that got through
    // would show in declined, and a second purchase would raise owedCount to 2.
    panel->close();
    panel->buy();
    seconds(0.5f);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(declined, 0);
    EXPECT_EQ(Payment::getInstance()->owedCount(), 1u) << "asked once";
    // The host's answer settles the payment: the bought callback runs once, nothing is owed any
    // more, and the end of the panel is not taken for a refusal.
    oppoPaymentCallback(1);
    seconds(0.5f);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(declined, 0);
    EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
}

TEST_F(LevelEndScreensTest, StepsPaidForAfterTheOfferIsGoneComeAsABooster) {
    int bought = 0;
    // The count is noted first and compared as a difference, so the test does not depend on how
    // many boosters a new profile holds.
    const int boosters = UserData::getInstance()->getItemCount(items::kAddStep);
    {
        AddStepPanel* panel = AddStepPanel::create([&] { ++bought; }, [] {});
        scene_->addChild(panel);
        seconds(0.4f);
        panel->buy();
        panel->removeFromParent();  // the scene went away while the host was paying
    }
    step();
    // The answer arrives when the panel has left the scene. Its bought callback must stay silent,
    // and the paid steps go to the profile as one kAddStep item.
    oppoPaymentCallback(1);
    step(2);
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kAddStep), boosters + 1);
    // The save is loaded into a separate UserData, so the checks read what was written and not
    // what the live profile holds in memory.
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(saved.getItemCount(items::kAddStep), boosters + 1) << "granted and saved together";
    // The saved profile must hold the booster and no longer list the payment; with both in it, the
    // same payment would still count as open.
    EXPECT_TRUE(saved.pendingPayments_.empty());
}

TEST_F(LevelEndScreensTest, TheSpinnerClosesOnlyWhenEveryShowHasClosed) {
    WaitMessagePanel* panel = WaitMessagePanel::create();
    scene_->addChild(panel);
    // This early close must not be counted. If it took the count to -1, two shows would bring it
    // to 1 and the first close after them would already hide the spinner.
    events::send(events::kCloseWaitMessage);  // a close with nothing shown is nothing
    EXPECT_FALSE(panel->isVisible());
    events::send(events::kShowWaitMessage);
    events::send(events::kShowWaitMessage);
    EXPECT_TRUE(panel->isSpinning());
    events::send(events::kCloseWaitMessage);
    EXPECT_TRUE(panel->isVisible());
    events::send(events::kCloseWaitMessage);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isSpinning());
}

TEST_F(LevelEndScreensTest, ThePauseCardsButtonsLeaveAsTheySayAndTheSwitchesAreSaved) {
    struct Case {
        const char* button;
        int mode;  // -1: the level goes on
    };
    const Case cases[] = {{"cha", -1}, {"tui_chu", PausePanel::kStageEnterLeave},
                          {"chong_wan", PausePanel::kStageEnterReplay}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        int resumed = 0;
        std::vector<int> modes;
        PausePanel* panel = PausePanel::create([&] { ++resumed; }, [&](int m) { modes.push_back(m); });
        scene_->addChild(panel);
        panel->show();
        // The card gets time to open before a button is used.
        seconds(0.4f);
        // The buttons are not tapped; the method that belongs to the name is called instead.
        if (std::string(c.button) == "cha") panel->resume();
        if (std::string(c.button) == "tui_chu") panel->leave();
        if (std::string(c.button) == "chong_wan") panel->replay();
        // This call follows all three buttons, so it also checks that leaving after a resume adds
        // no mode.
        panel->leave();  // a second tap does nothing more
        seconds(0.4f);
        EXPECT_EQ(resumed, c.mode < 0 ? 1 : 0);
        // A resumed level must report no mode at all, and the other two exactly the one of their
        // button.
        EXPECT_EQ(modes, c.mode < 0 ? std::vector<int>{} : std::vector<int>{c.mode});
        panel->removeFromParent();
    }
    PausePanel* panel = PausePanel::create([] {}, [](int) {});
    scene_->addChild(panel);
    panel->show();
    const bool music = UserData::getInstance()->isPlayMusic();
    panel->flipMusic();
    // The switch is bright while the music is on, so after one flip it must show the opposite of
    // the value read before.
    EXPECT_EQ(widget(panel->getLayout(), "yin_yue_kai_guan")->isBright(), !music);
    panel->flipSound();
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(saved.isPlayMusic(), !music);
    // Unlike the music, the sound is compared with a fixed value: a new profile starts with it on,
    // so one flip turns it off.
    EXPECT_FALSE(saved.isPlaySFX());
}

}  // namespace
}  // namespace larder::test
