// The searching policies on the fixture levels: repeatable on any thread,
// their games replay from their touches alone (the boards they weigh moves
// on never touch the live game), and they play better than chance. And the
// value they weigh a move by.
#include <gtest/gtest.h>

#include <thread>

#include "data/DBCManage.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "tools/BoardStanding.h"
#include "tools/BotPlayer.h"
#include "tools/LevelFixture.h"
#include "tools/ReplayFile.h"

namespace {

using namespace larder;

const std::string kLevels = std::string(LARDER_TEST_DATA) + "/bot";

class SearchPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::setInstance(nullptr);
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(kLevels + "/");
        eng::FileUtils::getInstance()->setSearchPaths({""});
        DBCManage::release();
    }
    void TearDown() override {
        eng::Director::reset();
        eng::FileUtils::setInstance(nullptr);
    }
    static GameConfig level(int n, int seed) {
        GameConfig c;
        std::string error;
        EXPECT_TRUE(loadLevelFixture(kLevels, n, c.record, &error)) << error;
        c.seed = seed;
        c.dt = 0.1f;
        return c;
    }
};

// A few simulations, and the lookahead weighs the greedy's best four.
const SearchBudget kSmallBudget{4, 1, 4};

TEST_F(SearchPolicyTest, SameSeedSameGameOnAnyThreadAndItReplays) {
    for (BotPolicy policy : {BotPolicy::Lookahead, BotPolicy::TreeSearch}) {
        SCOPED_TRACE(botPolicyName(policy));
        std::vector<ReplayTouch> touches;
        const GameResult a = playGame(level(1, 4), policy, 4, &touches, true, 60000, kSmallBudget);
        ASSERT_TRUE(a.error.empty()) << a.error;
        ASSERT_TRUE(a.ended);
        EXPECT_EQ(a.fault, "");
        EXPECT_GT(a.moves, 0);
        // Again on another thread, while this one plays another seed.
        GameResult b, other;
        std::thread tb([&] { b = playGame(level(1, 4), policy, 4, nullptr, false, 60000, kSmallBudget); });
        other = playGame(level(1, 5), policy, 5, nullptr, false, 60000, kSmallBudget);
        tb.join();
        EXPECT_EQ(b.hash, a.hash);
        EXPECT_EQ(b.moves, a.moves);
        EXPECT_NE(other.hash, a.hash);
        Replay r;
        r.config = level(1, 4);
        r.touches = touches;
        r.frames = a.frames;
        const ReplayResult replayed = playReplay(r);
        ASSERT_TRUE(replayed.ok) << replayed.error;
        EXPECT_TRUE(replayed.ended);
        EXPECT_EQ(replayed.hash, a.hash);
        EXPECT_EQ(replayed.frames, a.frames);
    }
}

// Over a few seeds of fixture level 3, looking ahead wins in fewer moves
// than playing at random, and never wins less often.
TEST_F(SearchPolicyTest, LookingAheadBeatsChance) {
    int wonRandom = 0, wonLookahead = 0, movesRandom = 0, movesLookahead = 0;
    for (int seed = 1; seed <= 4; ++seed) {
        const GameResult r = playGame(level(3, seed), BotPolicy::Random, static_cast<std::uint32_t>(seed), nullptr);
        const GameResult l =
            playGame(level(3, seed), BotPolicy::Lookahead, static_cast<std::uint32_t>(seed), nullptr);
        ASSERT_TRUE(r.ended && l.ended);
        wonRandom += r.won;
        wonLookahead += l.won;
        movesRandom += r.moves;
        movesLookahead += l.moves;
    }
    EXPECT_GE(wonLookahead, wonRandom);
    EXPECT_LT(movesLookahead, movesRandom) << "won " << wonLookahead << " and " << wonRandom;
}

TEST(BoardStanding, AMoveIsWeighedByWhatItDoesForTheGoals) {
    BoardStanding before;
    before.goals = {10, 4, 0};
    before.steps = 8;
    before.score = 1000;
    auto after = [&](std::vector<int> goals, int steps, int specials = 0) {
        BoardStanding s = before;
        s.goals = std::move(goals);
        s.steps = steps;
        s.specials = specials;
        return s;
    };
    BoardStanding won = after({0, 0, 0}, 5);
    won.complete = true;
    BoardStanding wonLater = won;
    wonLater.steps = 1;
    BoardStanding outOfSteps = after({1, 0, 0}, 0);
    BoardStanding rescued = after({5, 2, 0}, 7);
    rescued.addStepsTaken = 1;
    BoardStanding ended = after({5, 2, 0}, 3);
    ended.over = true;
    // From best to worst.
    const BoardStanding order[] = {
        won, wonLater,
        after({0, 1, 0}, 7),  // one goal done, the other three quarters
        after({5, 2, 0}, 7, 3),
        after({5, 2, 0}, 7),
        after({10, 2, 0}, 7),
        after({10, 4, 0}, 7),
        outOfSteps,
    };
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(moveValue(before, order[i]), moveValue(before, order[i + 1]));
        EXPECT_GE(simulationReward(before, order[i]), simulationReward(before, order[i + 1]));
    }
    for (const BoardStanding& lost : {outOfSteps, rescued, ended}) {
        EXPECT_TRUE(lostSince(before, lost));
        EXPECT_EQ(simulationReward(before, lost), 0.0);
        EXPECT_EQ(moveValue(before, lost), moveValue(before, outOfSteps));
    }
    EXPECT_FALSE(lostSince(before, after({5, 2, 0}, 7)));
    EXPECT_EQ(simulationReward(before, won), 1.0);
    EXPECT_DOUBLE_EQ(goalProgress(before, after({5, 2, 0}, 7)), 0.5);
    EXPECT_DOUBLE_EQ(goalProgress(before, after({0, 4, 0}, 7)), 0.5);
    // A score goal counts like the others.
    BoardStanding scoreLevel;
    scoreLevel.targetScore = 5000;
    scoreLevel.score = 1000;
    scoreLevel.steps = 5;
    BoardStanding halfway = scoreLevel;
    halfway.score = 3000;
    EXPECT_DOUBLE_EQ(goalProgress(scoreLevel, halfway), 0.5);
}

}  // namespace
