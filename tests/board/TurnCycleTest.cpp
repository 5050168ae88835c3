// The turn cycle on whole turns: the five-steps warning, the hint and its
// timing, dead locks and shuffles, the end-of-level bonus, running out of
// steps, and what a won level leaves behind.
#include "ControllerTestSupport.h"
#include "profile/UserData.h"

using namespace larder;

namespace board_test {
namespace {

class TurnCycleTest : public ControllerFixture {};

const MapLocation kCentre{4, 4};
// One move: the centre (colour 1) to the right makes 5,4 6,4 7,4.
std::vector<std::string> oneMoveBoard() { return with(pattern(), {{4, 4}, {6, 4}, {7, 4}}, '1'); }

double nowMs() { return eng::Director::getInstance()->getTotalTime() * 1000.0; }

TEST_F(TurnCycleTest, FiveStepsWarningShowsOnce) {
    ASSERT_NE(makeController(with(pattern(), {{4, 4}, {6, 4}, {7, 4}, {1, 1}, {3, 1}, {4, 1}}, '1'), goalRecord(60, 6)),
              nullptr);
    swap(kCentre, {5, 4});
    waitIdle();
    ASSERT_EQ(board->getSteps(), 5);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PandaHint), 1);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 77), 1);
    // Back at 6 (as after taking extra steps) and down to 5 again: no second warning.
    board->setSteps(6);
    swap({1, 1}, {2, 1});
    waitIdle();
    ASSERT_EQ(board->getSteps(), 5);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PandaHint), 1);
}

TEST_F(TurnCycleTest, PromptAfterSixSecondsOfNoInputAndNeverDuringAGuideStep) {
    for (bool guide : {false, true}) {
        SCOPED_TRACE(guide ? "guide" : "free");
        ASSERT_NE(makeController(oneMoveBoard()), nullptr);
        swap(kCentre, {5, 4});
        waitIdle();
        if (guide) board->setGuideLock(true);
        const double last = board->turnState().lastInputMs;
        ASSERT_NEAR(last, nowMs(), 200.0);
        ASSERT_FALSE(board->getPrompt().empty());
        const int before = board->events().count(larder::BoardEventKind::PromptMatch);
        while (nowMs() - last < 5500) step();
        EXPECT_EQ(board->events().count(larder::BoardEventKind::PromptMatch), before);
        while (nowMs() - last < 6600) step();
        EXPECT_EQ(board->events().count(larder::BoardEventKind::PromptMatch), guide ? before : before + 1);
        if (!guide) {
            const T* t = board->tileAt(board->getPrompt().front());
            ASSERT_NE(t, nullptr);
            EXPECT_NE(t->getActionByTag(2), nullptr);
            // Picking up a tile stops the hint and restarts the clock.
            tap(board->getPrompt().front());
            EXPECT_EQ(t->getActionByTag(2), nullptr);
            EXPECT_FLOAT_EQ(t->getScale(), 1.0f);
            EXPECT_NEAR(board->turnState().lastInputMs, nowMs(), 1.0);
        }
        scene->removeAllChildren();
    }
}

TEST_F(TurnCycleTest, PromptNamesTheCellsToLineUp) {
    ASSERT_NE(makeController(oneMoveBoard()), nullptr);
    board->searchPromptMatch();
    std::vector<MapLocation> prompt = board->getPrompt();
    std::sort(prompt.begin(), prompt.end());
    // The tile at 4,4 goes to 5,4 and lines up with 6,4 and 7,4.
    EXPECT_EQ(prompt, (std::vector<MapLocation>{{4, 4}, {6, 4}, {7, 4}}));
}

TEST_F(TurnCycleTest, OnlyTwoAdjacentSpecialsAreAMoveAndThePromptShowsThem) {
    // Holes everywhere but the bottom row, whose tiles form nothing.
    std::vector<std::string> rows(8, "000000000");
    rows.push_back("234562345");
    ASSERT_NE(makeController(rows), nullptr);
    ASSERT_TRUE(board->isDeadLock());
    put({3, 8}, T::Horizontal, 2);
    put({4, 8}, T::Square, 3);
    EXPECT_FALSE(board->isDeadLock());
    board->searchPromptMatch();
    std::vector<MapLocation> prompt = board->getPrompt();
    std::sort(prompt.begin(), prompt.end());
    EXPECT_EQ(prompt, (std::vector<MapLocation>{{3, 8}, {4, 8}}));
}

TEST_F(TurnCycleTest, DeadLockIsShuffledIntoABoardWithAMove) {
    // Two rows of three colours in turn, shifted by one: no swap lines up three.
    // Dealt with one move (a board without any is shuffled at the start),
    // then set to the rows without one.
    std::vector<std::string> rows(7, "000000000");
    rows.push_back("123123123");
    rows.push_back("231231211");
    ASSERT_NE(makeController(rows), nullptr);
    ASSERT_FALSE(board->isDeadLock());
    put({7, 8}, T::Ordinary, 3);
    ASSERT_TRUE(board->isDeadLock());
    auto colours = [this] {
        std::multiset<int> s;
        for (int y = 7; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (const T* t = board->tileAt({x, y})) s.insert(t->getTileColor());
        return s;
    };
    const std::multiset<int> before = colours();
    board->getActionList()->pushBack(board->getTurnEndCheck());
    for (int f = 0; f < 100 && board->turnState().shuffles == 0; ++f) step();
    // The new arrangement is in the grid at once; the tiles only follow.
    EXPECT_EQ(board->turnState().shuffles, 1);
    EXPECT_TRUE(board->isMoving());
    EXPECT_FALSE(board->isDeadLock());
    EXPECT_EQ(colours(), before);
    waitIdle();
    EXPECT_FALSE(board->getOutcome().ended);
    EXPECT_FALSE(board->isMoving());
    // The turn ended once: the check that found the dead lock gave way to
    // the one the shuffle queued.
    EXPECT_EQ(board->events().count(larder::BoardEventKind::StepGuide), 1);
}

TEST_F(TurnCycleTest, BoardThatCannotBeShuffledIsLostWithReasonOne) {
    struct Case {
        const char* name;
        std::string bottom;
        bool peppers;
    };
    const Case cases[] = {
        {"peppers only", "222000000", true},
        {"two colours, never three alike", "121000000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows(8, "000000000");
        rows.push_back(c.bottom);
        ASSERT_NE(makeController(rows), nullptr);
        if (c.peppers)
            for (int x = 0; x < 3; ++x) put({x, 8}, T::Pepper, 0);
        ASSERT_TRUE(board->isDeadLock());
        board->getActionList()->pushBack(board->getTurnEndCheck());
        waitIdle();
        const larder::LevelOutcome& o = board->getOutcome();
        EXPECT_TRUE(o.ended);
        EXPECT_FALSE(o.won);
        EXPECT_EQ(o.reason, 1);
        EXPECT_TRUE(board->isMoving()) << "no input after the level is lost";
        EXPECT_EQ(board->events().count(larder::BoardEventKind::StepGuide), 0);
        scene->removeAllChildren();
    }
}

// A board that starts without any possible move gets the end-of-turn check
// at the start: shuffled when a shuffle finds a move, else lost for want of
// one, instead of waiting for a touch for ever.
TEST_F(TurnCycleTest, BoardDealtWithoutAMoveIsShuffledAtTheStartOrLost) {
    std::vector<std::string> rows(7, "000000000");
    rows.push_back("123123123");
    rows.push_back("231231231");
    ASSERT_NE(makeController(rows), nullptr);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::StartDeadLock), 1);
    EXPECT_EQ(board->turnState().shuffles, 1);
    EXPECT_FALSE(board->isDeadLock());
    EXPECT_FALSE(board->isMoving()) << "input is taken after the shuffle";
    EXPECT_FALSE(board->getOutcome().ended);
    EXPECT_EQ(board->getSteps(), 20) << "the start costs no step";
    scene->removeAllChildren();

    // Two colours in turn: no arrangement has a move.
    rows.assign(8, "000000000");
    rows.push_back("121000000");
    ASSERT_NE(makeController(rows), nullptr);
    const larder::LevelOutcome& o = board->getOutcome();
    EXPECT_TRUE(o.ended);
    EXPECT_FALSE(o.won);
    EXPECT_EQ(o.reason, 1);
    EXPECT_EQ(board->turnState().shuffles, 0);
}

// A won level whose one special left is a same-colour tile with no colour
// of five tiles to take: the sweep cannot act, so the end-of-level release
// does not wait for it, and the level reaches its victory. A 15-cell board
// without spawn points, three blue to collect.
TEST_F(TurnCycleTest, WonLevelEndsWhenASweepHasNoColourToTake) {
    MapSpec m;
    Layer tiles = filled(0);
    tiles[0] = "17 15 17 16 7 0 0 0 0";
    tiles[1] = "16 14 15 14 15 0 0 0 0";
    tiles[2] = "15 17 14 14 16 0 0 0 0";
    m.layers["tile"] = tiles;
    ASSERT_NE(makeController(m, goalRecord(3, 20)), nullptr);
    swap({1, 1}, {1, 2});
    int frames = 0;
    while (!board->getOutcome().ended && frames < 6000) {
        step();
        ++frames;
    }
    const larder::LevelOutcome& o = board->getOutcome();
    ASSERT_TRUE(o.ended) << "the won level never reached its victory";
    EXPECT_TRUE(o.won);
    EXPECT_EQ(board->getLargestNumberColor(), 0);
    EXPECT_EQ(board->getSameTypeLocations(T::SameColor).size(), 1u) << "the sweep that could not act stays";
}

TEST_F(TurnCycleTest, AMoveThatMeetsTheGoalsButLeavesNoMoveWinsTheLevel) {
    // The bottom row alone: 1 2 1 1 3. Swapping the first two lines up the
    // three blue the goal asks for; the two tiles left can never match and
    // no shuffle helps, yet the level is won, not lost for want of a move.
    std::vector<std::string> rows(8, "000000000");
    rows.push_back("121130000");
    ASSERT_NE(makeController(rows, goalRecord(3, 20)), nullptr);
    swap({0, 8}, {1, 8});
    waitIdle(8000);
    const larder::LevelOutcome& o = board->getOutcome();
    ASSERT_TRUE(o.ended);
    EXPECT_TRUE(o.won);
    EXPECT_EQ(o.reason, -1);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::ShowLose), 0);
    EXPECT_TRUE(o.saved) << "the win is written into the profile";
}

TEST_F(TurnCycleTest, OutOfStepsOpensTheOfferDeclinedLosesAcceptedGoesOn) {
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        ASSERT_NE(makeController(oneMoveBoard(), goalRecord(60, 1)), nullptr);
        board->turnState().addStepAnswer = [accept](int offers) { return accept && offers == 0; };
        swap(kCentre, {5, 4});
        waitIdle();
        EXPECT_EQ(board->turnState().addStepOffers, 1);
        const larder::LevelOutcome& o = board->getOutcome();
        if (accept) {
            EXPECT_FALSE(o.ended);
            EXPECT_EQ(board->getSteps(), 5);
            EXPECT_FALSE(board->isMoving());
        } else {
            EXPECT_TRUE(o.ended);
            EXPECT_FALSE(o.won);
            EXPECT_EQ(o.reason, 0);
            EXPECT_EQ(o.stepsLeft, 0);
            EXPECT_EQ(o.nextSceneTag, 4);
        }
        scene->removeAllChildren();
    }
}

TEST_F(TurnCycleTest, BonusConvertsTheRemainingStepsAndTheWinIsStored) {
    GameData::getInstance()->currentLevelId = 42;
    // Three blue to collect; the one move takes them with 3 steps left.
    ASSERT_NE(makeController(oneMoveBoard(), goalRecord(3, 4)), nullptr);
    swap(kCentre, {5, 4});
    int frames = 0;
    while (!board->getOutcome().ended && frames < 4000) {
        step();
        ++frames;
    }
    const larder::LevelOutcome& o = board->getOutcome();
    ASSERT_TRUE(o.ended);
    EXPECT_TRUE(o.won);
    EXPECT_EQ(o.stepsLeft, 3);
    EXPECT_EQ(board->getSteps(), 0);
    EXPECT_EQ(board->turnState().stepAwardCount, 3);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::ConvertGlow), 3);
    // The steps display counts down to 0, one flight at a time.
    std::vector<int> labels;
    for (const larder::BoardEvent& e : board->events().all())
        if (e.kind == larder::BoardEventKind::UpdateRoundLabel && e.value2 == 0) labels.push_back(e.value);
    EXPECT_EQ(labels, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(larder::UserData::getInstance()->getScore(42, false), o.score);
    EXPECT_EQ(larder::UserData::getInstance()->getStar(42, false), o.stars);
    EXPECT_EQ(o.nextSceneTag, 4);
    EXPECT_TRUE(board->isMoving());
}

TEST_F(TurnCycleTest, BonusFlightsLeaveThreeTenthsOfASecondApart) {
    ASSERT_NE(makeController(oneMoveBoard(), goalRecord(3, 4)), nullptr);
    swap(kCentre, {5, 4});
    std::vector<double> starts;
    int seen = 0;
    for (int f = 0; f < 4000 && !board->getOutcome().ended; ++f) {
        step();
        const int n = board->events().count(larder::BoardEventKind::PlayEffect, 23);
        for (; seen < n; ++seen) starts.push_back(nowMs());
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::StepStreak), 3) << "each flight has its streak";
    // dt 0.125: each flight starts in the frame that crosses its 0.3 s mark.
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 125.0);
        EXPECT_LE(starts[i] - starts[i - 1], 500.0);
    }
    EXPECT_GE(starts[2] - starts[0], 500.0);
    EXPECT_LE(starts[2] - starts[0], 750.0);
}

}  // namespace
}  // namespace board_test
