// The plan of a difficulty report: what --levels, --policy and --shard
// accept and refuse, the run file shards are merged by, and that the shards
// of a plan cover each of its games exactly once.
#include <gtest/gtest.h>

#include <set>

#include "tools/PlaytestPlan.h"

namespace {

using namespace larder;

TEST(PlaytestPlan, LevelListsAndTheirText) {
    struct Case {
        const char* text;
        std::vector<int> levels;  // empty: refused
        const char* folded;
    };
    const Case cases[] = {
        {"1-15", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "1-15"},
        {"7", {7}, "7"},
        {"1,3,5-7", {1, 3, 5, 6, 7}, "1,3,5-7"},
        {"5-7,6,1", {5, 6, 7, 1}, "5-7,1"},  // each level once, in the order named
        {"13,1", {13, 1}, "13,1"},
        {"", {}, ""},
        {"0", {}, ""},
        {"3-1", {}, ""},
        {"1-", {}, ""},
        {"-4", {}, ""},
        {"1,,2", {}, ""},
        {"1,", {}, ""},
        {"a-b", {}, ""},
        {"1.5", {}, ""},
        {"99999999999", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> levels;
        std::string error;
        const bool ok = parseLevelList(c.text, levels, &error);
        EXPECT_EQ(ok, !c.levels.empty());
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(levelListText(levels), c.folded);
    }
}

TEST(PlaytestPlan, PoliciesAndShards) {
    std::vector<BotPolicy> p;
    std::string error;
    ASSERT_TRUE(parsePolicyList("greedy,lookahead,mcts,random", p, &error)) << error;
    EXPECT_EQ(p, (std::vector<BotPolicy>{BotPolicy::Greedy, BotPolicy::Lookahead, BotPolicy::TreeSearch,
                                          BotPolicy::Random}));
    for (const char* bad : {"", "greedy,greedy", "smart", "greedy,", "Greedy"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parsePolicyList(bad, p, &error));
    }
    struct Case {
        const char* text;
        int k, n;  // 0: refused
    };
    const Case shards[] = {{"1/1", 1, 1}, {"3/4", 3, 4}, {"4/4", 4, 4}, {"0/4", 0, 0}, {"5/4", 0, 0},
                           {"1/0", 0, 0}, {"2", 0, 0},   {"/3", 0, 0},  {"1/3/3", 0, 0}, {"-1/3", 0, 0}};
    for (const Case& c : shards) {
        SCOPED_TRACE(c.text);
        int k = -7, n = -7;
        const bool ok = parseShard(c.text, k, n, &error);
        EXPECT_EQ(ok, c.k > 0);
        if (ok) {
            EXPECT_EQ(k, c.k);
            EXPECT_EQ(n, c.n);
        }
    }
}

TEST(PlaytestPlan, EveryGameIsInExactlyOneShard) {
    PlaytestPlan plan;
    plan.levels = {2, 9, 4};
    plan.policies = {BotPolicy::Greedy, BotPolicy::Lookahead};
    plan.seeds = 5;
    std::set<std::tuple<int, int, int>> games;
    for (std::size_t place = 0; place < plan.size(); ++place) {
        const PlannedGame g = plannedGame(plan, place);
        games.insert({g.level, static_cast<int>(g.policy), g.seed});
        EXPECT_GE(g.seed, 1);
        EXPECT_LE(g.seed, plan.seeds);
    }
    EXPECT_EQ(games.size(), plan.size());  // no two places are one game
    for (int n : {1, 2, 3, 7, 30, 31}) {
        SCOPED_TRACE(n);
        plan.shards = n;
        std::vector<int> owners(plan.size(), 0);
        for (plan.shard = 1; plan.shard <= n; ++plan.shard)
            for (std::size_t place = 0; place < plan.size(); ++place)
                if (plan.inShard(place)) ++owners[place];
        for (int o : owners) EXPECT_EQ(o, 1);
    }
    // Slices are dealt round the plan, so a few shards each play every level.
    plan.shards = 3;
    plan.shard = 2;
    std::set<int> levels;
    for (std::size_t place = 0; place < plan.size(); ++place)
        if (plan.inShard(place)) levels.insert(plannedGame(plan, place).level);
    EXPECT_EQ(levels.size(), 3u);
}

TEST(PlaytestPlan, RunFileRoundTripAndRefusals) {
    PlaytestPlan plan;
    plan.levels = {1, 2, 3, 10};
    plan.sp = true;
    plan.policies = {BotPolicy::Lookahead, BotPolicy::Greedy};
    plan.seeds = 17;
    plan.addSteps = 2;
    plan.dt = 0.05f;
    plan.budget.simulations = 9;
    plan.budget.rolloutMoves = 4;
    plan.budget.lookaheadMoves = 3;
    plan.skills = true;
    plan.boosters = {9, 7};
    plan.shard = 2;
    plan.shards = 5;
    const std::string text = planText(plan);
    PlaytestPlan back;
    std::string error;
    ASSERT_TRUE(parsePlanText(text, back, &error)) << error;
    EXPECT_EQ(planText(back), text);
    EXPECT_EQ(back.levels, plan.levels);
    EXPECT_EQ(back.shard, 2);
    EXPECT_FLOAT_EQ(back.dt, 0.05f);
    EXPECT_TRUE(back.skills);
    EXPECT_EQ(back.boosters, (std::vector<int>{9, 7}));
    // A run file that lost or garbled a line is refused, never half read.
    std::vector<std::string> lines;
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    for (std::size_t drop = 0; drop < lines.size(); ++drop) {
        std::string cut;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (i != drop) cut += lines[i] + "\n";
        SCOPED_TRACE(lines[drop]);
        EXPECT_FALSE(parsePlanText(cut, back, &error));
    }
    for (const char* bad : {"seeds 0\n", "seeds x\n", "dt -1\n", "shard 3/2\n", "colour blue\n", "sp 2\n", "skills 2\n",
                            "boosters 6\n", "boosters 7,7\n", "boosters 7,\n", "boosters \n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parsePlanText(text + bad, back, &error));
    }
}

}  // namespace

TEST(PlaytestPlan, BoosterLists) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> ids;
    };
    const Case cases[] = {{"-", true, {}},          {"7", true, {7}},        {"9,7,8", true, {9, 7, 8}},
                          {"", false, {}},          {"7,7", false, {}},      {"10", false, {}},
                          {"7,", false, {}},        {",7", false, {}},       {"7;9", false, {}},
                          {"6", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> out = {1};
        std::string error;
        EXPECT_EQ(parseBoosterList(c.text, out, &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(out, c.ids);
            EXPECT_EQ(boosterListText(out), c.text);
        } else {
            EXPECT_EQ(out, std::vector<int>{1}) << "left as it was";
            EXPECT_FALSE(error.empty());
        }
    }
}
