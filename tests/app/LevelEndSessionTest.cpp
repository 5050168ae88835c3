// A level that runs out of steps, five more bought through the desktop
// host's payment sandbox, then won: the offer, the spinner, the steps on the
// board, the result screen with its stars and rewards, and the map; and the
// same offer refused, which ends in the defeat screen.
#include "FlowTestSupport.h"
#include "../support/GuideSteps.h"
#include "actions/ActionList.h"
#include "board/LevelEnd.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeController.h"
#include "board/MatchThreeRule.h"
#include "engine/media/Label.h"
#include "engine/media/ui/Helper.h"
#include "host/desktop/DesktopHost.h"
#include "hostapi/HostCallbacks.h"
#include "panels/AddStepPanel.h"
#include "panels/Payment.h"
#include "panels/WaitMessagePanel.h"
#include "profile/SaveManager.h"
#include "scenes/DefeatScreen.h"
#include "scenes/GameScene.h"
#include "scenes/VictoryScreen.h"
#include "tools/BotPlayer.h"

namespace larder::test {
namespace {

// Takes level 1 to the end of its steps through touches and stepped frames, then follows one of
// two payment answers to the victory or the defeat screen. Both tests keep the same order: the
// sandbox host is installed with its answer, the level is started, the guide is played through,
// and the last step is spent so that the purchase offer stands open. From there named buttons are
// tapped and frames are stepped until the screen shows the expected state. The payment and host
// callback singletons outlive a test, so they are reset before and after each one.
class LevelEndSessionTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        HostCallbacks::getInstance()->reset();
        Payment::getInstance()->reset();
    }
    void TearDown() override {
        // Payment is cleared before the base teardown and the host callbacks after it, so
        // callbacks left over from that teardown are dropped too.
        Payment::getInstance()->reset();
        FlowTest::TearDown();
        HostCallbacks::getInstance()->reset();
    }
    void installSandbox(desktop::PaymentAnswer answer) {
        desktop::DesktopSettings s;
        s.meta["payType"] = "oppo";
        s.payment.answer = answer;
        auto h = std::make_unique<desktop::DesktopHost>(s);
        // The raw pointer is taken before the move, since h is empty afterwards. HostInterface
        // owns the host from then on.
        sandbox = h.get();
        HostInterface::install(std::move(h));
    }
    GameScene* game() { return running<GameScene>(); }
    MatchThreeChessBoard* board() { return game()->getBoard(); }
    // Level 1's tutorial guide is followed first (its forced swap and tap
    // step), so that the steps run out on moves of the test's choosing.
    void waitForLevel() {
        // Three conditions in order: the game scene runs, its controller exists, and the board is
        // at rest with no queued action. Only then is the guide played, because its forced swap
        // needs a board that takes touches. The ASSERT macros return from the function they stand
        // in, which is why these helpers return void.
        ASSERT_GT(stepUntil([&] { return running<GameScene>() != nullptr; }), 0);
        ASSERT_NE(game()->getController(), nullptr) << game()->getError();
        ASSERT_GT(stepUntil([&] { return !board()->isMoving() && board()->getActionList()->isEmpty(); }), 0);
        ASSERT_TRUE(guide_steps::playThroughGuide(*board(), [&] { step(); })) << "the guide is followed to its end";
    }
    void playOneMove() {
        // The first legal swap will do, as the tests count on a step being spent and not on which
        // pieces match. The board should be at rest when this is called.
        const std::vector<BotMove> moves = findLegalMoves(*board());
        ASSERT_FALSE(moves.empty());
        const eng::Vec2 from = board()->worldPositionForMapLoction(moves.front().from);
        const eng::Vec2 to = board()->worldPositionForMapLoction(moves.front().to);
        eng::EventDispatcher* d = director()->getEventDispatcher();
        d->dispatchTouch(eng::EventTouch::Code::Began, 1, from);
        step();
        // The drag passes through the midpoint, so a swap from (100, 200) to (164, 200) reports
        // (132, 200) on the way. All three events carry touch id 1, which makes them one finger,
        // and a frame is stepped between them.
        d->dispatchTouch(eng::EventTouch::Code::Moved, 1, (from + to) * 0.5f);
        step();
        d->dispatchTouch(eng::EventTouch::Code::Ended, 1, to);
        // No frame is stepped after the release: the swap has to be under way as soon as the
        // finger lifts.
        ASSERT_TRUE(board()->isMoving());
    }
    // True once a node is at full scale with no action running. Scale alone could pass in the
    // middle of an animation that crosses 1.0, and the absence of actions alone could pass before
    // the animation begins. Null counts as not settled, so the result can be polled while a panel
    // does not exist yet.
    static bool settled(const eng::Node* n) {
        return n != nullptr && n->getScale() == 1.0f && n->getNumberOfRunningActions() == 0;
    }
    void tapWidget(eng::Node* root, const char* name) {
        eng::Node* w = eng::ui::Helper::seekWidgetByName(root, name);
        ASSERT_NE(w, nullptr) << name;
        tap(centreOf(w));
    }
    // Plays the last step; the offer comes up.
    void runOutOfSteps() {
        // Setting the count to 1 makes the next move the last one, without playing the level's
        // whole allowance.
        board()->setSteps(1);
        playOneMove();
        // An open offer is not enough: its content must have stopped scaling, because later taps
        // are aimed at widget centres.
        ASSERT_GT(stepUntil([&] {
                      AddStepPanel* offer = game()->getAddStepPanel();
                      return offer != nullptr && offer->isOpen() && settled(offer->getContent());
                  }),
                  0);
        EXPECT_EQ(board()->getSteps(), 0);
        EXPECT_FALSE(board()->getOutcome().ended) << "the offer is open: nothing is lost yet";
    }

    // Borrowed from HostInterface, null until installSandbox has run.
    desktop::DesktopHost* sandbox = nullptr;
};

TEST_F(LevelEndSessionTest, ALevelLostAtNoStepsTakesFiveBoughtStepsAndIsThenWon) {
    installSandbox(desktop::PaymentAnswer::Succeed);
    extractBefore("1");
    start(1);
    waitForLevel();
    UserData* profile = UserData::getInstance();
    // Read once the level is running, so whatever entering it costs is already out of the count
    // and the later check measures the win alone.
    const int tickets = profile->getTicket();
    runOutOfSteps();
    AddStepPanel* offer = game()->getAddStepPanel();

    tapWidget(offer->getContent(), "gou_mai");
    EXPECT_TRUE(offer->isPaying());
    EXPECT_EQ(game()->getWaitPanel()->getOpenCount(), 1) << "the spinner turns while the host is asked";
    tapWidget(offer->getContent(), "cha");  // refused while paying
    EXPECT_EQ(game()->getAddStepPanel(), offer);
    // The panel's disappearance marks the end of the purchase, so the spinner, the steps and the
    // owed payments are compared only after it.
    ASSERT_GT(stepUntil([&] { return game()->getAddStepPanel() == nullptr; }), 0);
    EXPECT_EQ(game()->getWaitPanel()->getOpenCount(), 0);
    EXPECT_FALSE(game()->getWaitPanel()->isVisible());
    // The board stood at 0 steps, so the bought amount is the whole count.
    EXPECT_EQ(board()->getSteps(), AddStepPanel::kSteps);
    EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
    ASSERT_EQ(sandbox->getSandbox().answersSent(), 1);
    // The next move needs a board at rest again, just as after the level's start.
    ASSERT_GT(stepUntil([&] { return !board()->isMoving() && board()->getActionList()->isEmpty(); }), 0);

    // Won with the bought steps: the result screen, then the map.
    MatchThreeRule* rule = board()->getRule();
    // The goals are set to zero and the score is raised directly instead of being played for. The
    // added amount comes from column 14 of the level's own record, and the test relies on it being
    // enough for the three stars expected below.
    for (const auto& goal : rule->getRules()) rule->setNumber(goal.type, 0);
    rule->addScore(static_cast<int>(board()->getLevelRecord().column(14)));
    // One more real move sends the board through a turn with its goals already met, and the result
    // is awaited after that.
    playOneMove();
    // The card, the layout's animation, the scrolling score and the stars finish separately, so
    // all of them are awaited. Reading the score text while scoreScroll is still scheduled could
    // catch a number halfway up. The limit is 60 seconds' worth of frames.
    ASSERT_GT(stepUntil([&] {
                  VictoryScreen* v = game()->getVictoryScreen();
                  return v != nullptr && v->isCardShown() && settled(v->getLayout()) && !v->isScheduled("scoreScroll") &&
                         v->getStarsLit() == board()->getOutcome().stars;
              },
                  60 * kFramesPerSecond),
              0);
    // A reference into the board, so it is used only before the tap that leaves the level.
    const LevelOutcome& o = board()->getOutcome();
    EXPECT_TRUE(o.won);
    EXPECT_EQ(o.stars, 3);
    VictoryScreen* win = game()->getVictoryScreen();
    EXPECT_EQ(win->getScoreText(), std::to_string(o.score));
    EXPECT_EQ(profile->getStar(1, false), 3);
    EXPECT_EQ(profile->getScore(1, false), o.score);
    EXPECT_EQ(profile->getItemCount(LevelEnd::kCoinItem), board()->getLevelRecord().column(LevelEnd::kCoinRewardColumn));
    // The five tickets stop at the profile's maximum: with a maximum of 30, a player holding 3
    // ends at 8, and one holding 28 ends at 30.
    EXPECT_EQ(profile->getTicket(), std::min(tickets + 5, profile->getMaxTicket())) << "a first three-star win";
    eng::Node* ticketIcon = eng::ui::Helper::seekWidgetByName(win->getLayout(), "ti_li");
    ASSERT_NE(ticketIcon, nullptr);
    EXPECT_TRUE(ticketIcon->isVisible());
    tapWidget(win->getLayout(), "xia_yi_guan");
    ASSERT_GT(stepUntil([&] { return map() != nullptr; }), 0);
    EXPECT_EQ(GameData::getInstance()->stageEnterMode, 6);
    // A fresh profile is filled from the save, which shows that the stars reached storage and not
    // just the profile in memory. The empty payment list shows that the completed purchase was not
    // saved as still pending.
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(saved.getStar(1, false), 3);
    EXPECT_TRUE(saved.pendingPayments_.empty());
}

TEST_F(LevelEndSessionTest, AFailedPaymentLeavesTheOfferAndARefusalEndsInTheDefeatScreen) {
    installSandbox(desktop::PaymentAnswer::Fail);
    extractBefore("1");
    start(1);
    waitForLevel();
    runOutOfSteps();
    AddStepPanel* offer = game()->getAddStepPanel();
    tapWidget(offer->getContent(), "gou_mai");
    // A fixed second of frames is stepped instead of waiting for a condition, since the main point
    // is that the offer stays as it was.
    steps(kFramesPerSecond);
    EXPECT_EQ(game()->getAddStepPanel(), offer) << "a failed payment leaves the offer open";
    EXPECT_TRUE(offer->isOpen());
    // This has to be false before the next tap, because the offer refuses to close while a payment
    // is running.
    EXPECT_FALSE(offer->isPaying());
    EXPECT_EQ(game()->getWaitPanel()->getOpenCount(), 0);
    EXPECT_EQ(board()->getSteps(), 0);

    tapWidget(offer->getContent(), "cha");
    ASSERT_GT(stepUntil([&] {
                  DefeatScreen* d = game()->getDefeatScreen();
                  return d != nullptr && settled(d->getLayout());
              }),
              0);
    DefeatScreen* lost = game()->getDefeatScreen();
    ASSERT_NE(lost->getReasonLabel(), nullptr);
    EXPECT_EQ(lost->getReasonLabel()->getString(), DefeatScreen::reasonText(0));
    // The entry for level 1 holds one defeat, so the refusal was recorded once.
    EXPECT_EQ(UserData::getInstance()->levelFailInfo_.retMap[1], 1);
    tapWidget(lost->getLayout(), "Button_Again");
    EXPECT_EQ(GameData::getInstance()->stageEnterMode, 5) << "the map is to reopen the level's start panel";
    ASSERT_GT(stepUntil([&] { return map() != nullptr; }), 0);
}

}  // namespace
}  // namespace larder::test
