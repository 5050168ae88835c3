// The difficulty report from recorded games: the interval, the games file
// and its refusals, each verdict, and that a report merged from shards is
// byte for byte the report of one run, whatever order the games came in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include <fmt/format.h>

#include "tools/PlaytestReport.h"
#include "tools/ProgressBar.h"

namespace {

using namespace larder;
namespace fs = std::filesystem;

// Turns a made-up run of 40 games into reports and checks the files and verdicts that come out.
// smallPlan fixes levels, policies and seeds, smallGames gives each place in that plan a set
// result, and targets holds the wanted win rates, so the expected figures can be worked out by
// hand. The fixture lends a test its own temporary folder, and its files method reads a written
// folder back for comparison. The tests of the interval, the games file format and the progress
// bar need no folder and stand outside the fixture.
class PlaytestReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               fmt::format("larder-playtest-{}-{}", ::getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier process with the same id go first. The folder is not created
        // here, so the first writer in a test has to make it.
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Reads in binary, so a comparison is of exact bytes. The map is sorted and keyed by bare file
    // name, so neither the directory order nor the folder's own name matters, and two reports can
    // be compared with ==.
    static std::map<std::string, std::string> files(const std::string& d) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(d)) {
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().filename().string()] =
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return out;
    }
    fs::path dir_;
};

// Two levels, greedy and lookahead, 10 seeds: level 1's greedy games are
// won by every seed but 1, level 2's by seeds 1 to 3, and its seed 4
// needed an add-steps offer.
PlaytestPlan smallPlan() {
    PlaytestPlan p;
    p.levels = {1, 2};
    p.policies = {BotPolicy::Greedy, BotPolicy::Lookahead};
    p.seeds = 10;
    return p;
}

// Games come out in plan order, so games[place] is the game of that place; the tests rely on this
// when they deal games out to shards or pick one by index. Places 0 to 9 are greedy on level 1
// with seeds 1 to 10.
std::vector<GameRecord> smallGames(const PlaytestPlan& p) {
    std::vector<GameRecord> games;
    for (std::size_t place = 0; place < p.size(); ++place) {
        const PlannedGame pg = plannedGame(p, place);
        GameRecord g;
        g.level = pg.level;
        g.policy = pg.policy;
        g.seed = pg.seed;
        // Means won without help. Level 1 ignores the policy, so both bots lose seed 1 alone; on
        // level 2 lookahead wins all ten seeds and greedy three.
        const bool won = pg.level == 1 ? pg.seed != 1 : pg.seed <= 3 || pg.policy == BotPolicy::Lookahead;
        // Seed 4 always ends as "won", but for greedy on level 2 addStepsTaken is 1, which makes
        // it the one game that tells a plain win from a helped one.
        g.result = won || pg.seed == 4 ? "won" : "lost";
        g.addStepsTaken = !won && pg.seed == 4 ? 1 : 0;
        g.score = 1000 * pg.seed + 100 * pg.level;
        g.stars = 1 + pg.seed % 3;
        g.stepsLeft = pg.seed;
        g.moves = 10 + pg.seed;
        g.frames = 500 + static_cast<std::uint64_t>(pg.seed);
        g.hash = fmt::format("{:032x}", place);
        games.push_back(g);
    }
    return games;
}

// Targets are percentages, not fractions: with a band of 10, a target of 90 accepts 80 to 100.
DifficultyTargets targets(double level1, double level2) {
    DifficultyTargets t;
    t.band = 10;
    t.normal[1] = level1;
    t.normal[2] = level2;
    return t;
}

TEST(Wilson, KnownIntervals) {
    struct Case {
        int won, games;
        double low, high;
    };
    // These are 95% Wilson score intervals, with z squared about 3.84. For 0 of 10 the upper end
    // is 3.84 / (10 + 3.84) = 0.2775, and 10 of 10 mirrors it. No games at all must give the whole
    // range, not a division by zero.
    const Case cases[] = {{0, 10, 0.0, 0.2775}, {10, 10, 0.7225, 1.0}, {5, 10, 0.2366, 0.7634},
                          {121, 200, 0.5359, 0.6701}, {1, 1, 0.2065, 1.0}, {0, 0, 0.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.won << "/" << c.games);
        // Start outside the valid range, so that an end left unwritten fails the check.
        double low = -1, high = -1;
        wilsonInterval(c.won, c.games, low, high);
        EXPECT_NEAR(low, c.low, 5e-4);
        EXPECT_NEAR(high, c.high, 5e-4);
    }
}

TEST(GamesCsv, RoundTripAndRefusals) {
    GameRecord g;
    g.level = 13;
    g.policy = BotPolicy::TreeSearch;
    g.seed = 7;
    g.result = "failed";
    g.score = 12345;
    g.frames = 1ull << 40;
    g.hash = "abc";
    // The comma and the quotes survive only if the field is quoted and its inner quotes are
    // escaped.
    g.detail = "tile at 3,4 said \"hello\"";
    g.skillsCast = 4;
    g.wonWithBoosters = true;
    const std::string text = gamesCsvHeader() + gameCsvLine(g);
    std::vector<GameRecord> back;
    std::string error;
    ASSERT_TRUE(parseGamesCsv(text, "games.csv", back, &error)) << error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(gameCsvLine(back[0]), gameCsvLine(g));
    EXPECT_EQ(back[0].detail, g.detail);
    EXPECT_EQ(back[0].frames, g.frames);
    EXPECT_EQ(back[0].skillsCast, 4);
    EXPECT_TRUE(back[0].wonWithBoosters);
    const std::string good = gameCsvLine(g);
    struct Case {
        const char* name;
        std::string text;
    };
    // A full line has 14 columns; the last three are the detail, the skills cast and the boosters
    // flag. The truncated case loses 12 characters, which takes the last two columns and the end
    // of the quoted detail.
    const Case cases[] = {
        {"empty", ""},
        {"other header", "level,seed\n" + good},
        {"short line", gamesCsvHeader() + "13,greedy,7,won\n"},
        {"unknown policy", gamesCsvHeader() + "13,smart,7,won,0,1,1,1,1,1,h,,0,0\n"},
        {"unknown result", gamesCsvHeader() + "13,greedy,7,draw,0,1,1,1,1,1,h,,0,0\n"},
        {"number with text", gamesCsvHeader() + "13,greedy,7x,won,0,1,1,1,1,1,h,,0,0\n"},
        {"open quote", gamesCsvHeader() + "13,greedy,7,won,0,1,1,1,1,1,h,\"oops,0,0\n"},
        {"negative skills", gamesCsvHeader() + "13,greedy,7,won,0,1,1,1,1,1,h,,-1,0\n"},
        {"boosters flag 2", gamesCsvHeader() + "13,greedy,7,lost,0,1,1,1,1,1,h,,0,2\n"},
        {"the older twelve columns", gamesCsvHeader() + "13,greedy,7,won,0,1,1,1,1,1,h,\n"},
        {"truncated", text.substr(0, text.size() - 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three blank records stand for what the caller already had. A parser that cleared the
        // list, or appended to it before failing, would change the count.
        back.assign(3, GameRecord{});
        EXPECT_FALSE(parseGamesCsv(c.text, "games.csv", back, &error));
        EXPECT_NE(error.find("games.csv"), std::string::npos) << error;
        EXPECT_EQ(back.size(), 3u);  // nothing half read is kept
    }
}

// A level passes as long as the interval around its greedy win rate overlaps the target band, so a
// small sample has to miss clearly before it fails.
TEST_F(PlaytestReportTest, VerdictsFollowTheBandAndTheInterval) {
    const PlaytestPlan plan = smallPlan();
    struct Case {
        double target1, target2;
        const char* verdict1;  // greedy on level 1: 9 of 10 won, [59.6-98.2]
        const char* verdict2;  // greedy on level 2: 3 of 10 won, [10.8-60.3]
    };
    // Target 50 has a band up to 60, and the interval starts at 59.6; target 70 has a band from
    // 60, and the interval ends at 60.3. At 45 the band stops at 55, at 71 it starts at 61, and
    // both overlaps are gone. At 0.5 it stops at 10.5, just under 10.8.
    const Case cases[] = {
        {90, 30, "ok", "ok"},
        {50, 70, "ok", "ok"},              // intervals touch the bands
        {45, 71, "too easy", "too hard"},  // and now they do not
        {-1, 0.5, "no target", "too easy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.target1 << " " << c.target2);
        DifficultyTargets t = targets(c.target1, c.target2);
        // Minus one is only this table's mark; the level must be absent from the map to count as
        // having no target.
        if (c.target1 < 0) t.normal.erase(1);
        ReportOutcome outcome;
        std::string error, warning;
        ASSERT_TRUE(writePlaytestReport(path("r"), plan, smallGames(plan), t, "", &outcome, &error, &warning)) << error;
        // One verdict per level and policy, with the policies of a level side by side: 0 and 1 are
        // level 1, 2 and 3 are level 2.
        ASSERT_EQ(outcome.verdicts.size(), 4u);
        EXPECT_EQ(outcome.verdicts[0].verdict, c.verdict1);
        EXPECT_EQ(outcome.verdicts[2].verdict, c.verdict2);
        // The curve is the greedy bot's: the lookahead has no verdict of its own.
        EXPECT_EQ(outcome.verdicts[1].verdict, "-");
        std::size_t failures = 0;
        for (const char* v : {c.verdict1, c.verdict2}) failures += std::string(v) == "too easy" || std::string(v) == "too hard";
        EXPECT_EQ(outcome.failures.size(), failures);
        EXPECT_NEAR(outcome.verdicts[0].rate, 0.9, 1e-9);
        EXPECT_NEAR(outcome.verdicts[2].rate, 0.3, 1e-9);  // a win after an extra offer is not a win
    }
    // A level never won, and a game that hung, fail whatever the target.
    std::vector<GameRecord> games = smallGames(plan);
    for (GameRecord& g : games)
        if (g.level == 2 && g.policy == BotPolicy::Greedy) g.result = "lost";
    // Place 3 is greedy on level 1 with seed 4. Eight plain wins remain out of ten, yet the one
    // hung game decides the verdict.
    games[3].result = "hung";
    ReportOutcome outcome;
    std::string error, warning;
    ASSERT_TRUE(writePlaytestReport(path("r"), plan, games, targets(90, 30), "", &outcome, &error, &warning));
    EXPECT_EQ(outcome.verdicts[0].verdict, "broken");
    EXPECT_EQ(outcome.verdicts[2].verdict, "never won");
    EXPECT_EQ(outcome.failures.size(), 2u);
    const auto f = files(path("r"));
    EXPECT_NE(f.at("summary.txt").find("level 1 greedy: broken"), std::string::npos) << f.at("summary.txt");
    EXPECT_NE(f.at("summary.txt").find("first: seed 4 hung"), std::string::npos) << f.at("summary.txt");
}

TEST_F(PlaytestReportTest, FiguresOfALevel) {
    const PlaytestPlan plan = smallPlan();
    ReportOutcome outcome;
    std::string error, warning;
    ASSERT_TRUE(writePlaytestReport(path("r"), plan, smallGames(plan), targets(90, 30), "", &outcome, &error, &warning));
    const auto f = files(path("r"));
    for (const char* name : {"run.txt", "games.csv", "report.csv", "summary.txt", "plots.gp", "win-rate.dat", "scores.dat"})
        EXPECT_TRUE(f.count(name)) << name;
    const std::string& csv = f.at("report.csv");
    // Level 1 greedy: seeds 2..10 won outright (scores 2100..10100, steps
    // left 2..10); level 2 greedy: seeds 1..3, seed 4 only with an offer.
    EXPECT_NE(csv.find("\n1,greedy,10,9,90.0,59.6,98.2,0,0,0,6.00,6,2100,4100,6100,8100,10100,"), std::string::npos) << csv;
    // Seed 4's score of 4200 is missing from the spread, because its helped win shows only as the
    // 1 after the interval.
    EXPECT_NE(csv.find("\n2,greedy,10,3,30.0,10.8,60.3,1,0,0,2.00,2,1200,1200,2200,3200,3200,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",90.0,80.0,100.0,ok\n"), std::string::npos) << csv;
    EXPECT_NE(f.at("plots.gp").find("\"win-rate.png\""), std::string::npos);
    EXPECT_NE(f.at("plots.gp").find("\"scores.png\""), std::string::npos);
    EXPECT_NE(f.at("win-rate.dat").find("\n2 30.0 20.0 40.0 30.0 10.8 60.3 100.0 "), std::string::npos)
        << f.at("win-rate.dat");
}

// With skills and boosters the report counts the skills cast per game and
// the lost games the boosters won; the summary shows both columns.
TEST_F(PlaytestReportTest, SkillsAndBoostersAreCounted) {
    PlaytestPlan plan = smallPlan();
    plan.skills = true;
    plan.boosters = {7, 9};
    std::vector<GameRecord> games = smallGames(plan);
    for (GameRecord& g : games) {
        g.skillsCast = g.seed;  // 5.5 a game
        // Level 2's greedy games 8..10 are lost, and won with the boosters.
        g.wonWithBoosters = g.result == "lost" && g.seed >= 8;
    }
    std::string error, warning;
    ASSERT_TRUE(writePlaytestReport(path("r"), plan, games, targets(90, 30), "", nullptr, &error, &warning)) << error;
    const auto f = files(path("r"));
    const std::string& csv = f.at("report.csv");
    // The 3 counts the games won back with boosters. The win rate stays at 30.0, as these do not
    // add to it.
    EXPECT_NE(csv.find("\n2,greedy,10,3,30.0,10.8,60.3,1,3,0,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",15.50,5.50,30.0,20.0,40.0,ok\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n1,greedy,10,9,90.0,59.6,98.2,0,0,0,"), std::string::npos) << "level 1 lost one game, not won by boosters";
    const std::string& summary = f.at("summary.txt");
    EXPECT_NE(summary.find("played again with the boosters 7,9"), std::string::npos) << summary;
    EXPECT_NE(summary.find("boost skills"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  30.0   5.50"), std::string::npos) << summary;
    // The run file keeps both, so that shards of such a run merge.
    PlaytestPlan back;
    ASSERT_TRUE(parsePlanText(f.at("run.txt"), back, &error)) << error;
    EXPECT_TRUE(back.skills);
    EXPECT_EQ(back.boosters, plan.boosters);
}

TEST_F(PlaytestReportTest, ShardsMergeIntoTheReportOfOneRun) {
    PlaytestPlan plan = smallPlan();
    const DifficultyTargets t = targets(90, 30);
    std::string error, warning;
    std::vector<GameRecord> games = smallGames(plan);
    ASSERT_TRUE(writePlaytestReport(path("one"), plan, games, t, "", nullptr, &error, &warning)) << error;
    const auto one = files(path("one"));
    // Forty games divide evenly by 2 but not by 3 or 7, so shards of unequal size are covered too.
    for (int n : {2, 3, 7}) {
        SCOPED_TRACE(n);
        std::vector<std::string> dirs;
        std::mt19937 shuffle(static_cast<unsigned>(n));
        for (int k = n; k >= 1; --k) {  // in any order
            PlaytestPlan s = plan;
            s.shard = k;
            s.shards = n;
            std::vector<GameRecord> part;
            for (std::size_t place = 0; place < plan.size(); ++place)
                if (s.inShard(place)) part.push_back(games[place]);
            std::shuffle(part.begin(), part.end(), shuffle);
            dirs.push_back(path(fmt::format("shard-{}-{}", n, k)));
            ASSERT_TRUE(writeShard(dirs.back(), s, part, &error)) << error;
        }
        PlaytestPlan merged;
        std::vector<GameRecord> all;
        ASSERT_TRUE(readShards(dirs, merged, all, &error)) << error;
        // Shuffled again, so the report cannot lean on the order in which readShards returns the
        // games.
        std::shuffle(all.begin(), all.end(), shuffle);
        const std::string out = path(fmt::format("merged-{}", n));
        ASSERT_TRUE(writePlaytestReport(out, merged, all, t, "", nullptr, &error, &warning)) << error;
        EXPECT_EQ(files(out), one);
        // Short of one shard, or with one twice, there is no report.
        std::vector<std::string> cut(dirs.begin() + 1, dirs.end());
        EXPECT_FALSE(readShards(cut, merged, all, &error));
        EXPECT_NE(error.find("missing"), std::string::npos) << error;
        // Shard n - 1 is now listed twice while shard n is still absent; the repeated one is what
        // gets reported.
        cut.push_back(dirs[1]);
        EXPECT_FALSE(readShards(cut, merged, all, &error));
        EXPECT_NE(error.find("twice"), std::string::npos) << error;
    }
    // A shard of another run, and a shard with a game that is not its own.
    PlaytestPlan a = plan, b = plan;
    a.shards = b.shards = 2;
    a.shard = 1;
    b.shard = 2;
    // With one setting changed, b can still be written by itself, and only merging it with a is
    // refused.
    b.addSteps = 0;
    std::vector<GameRecord> partA, partB;
    for (std::size_t place = 0; place < plan.size(); ++place) (a.inShard(place) ? partA : partB).push_back(games[place]);
    ASSERT_TRUE(writeShard(path("a"), a, partA, &error)) << error;
    ASSERT_TRUE(writeShard(path("b"), b, partB, &error)) << error;
    PlaytestPlan merged;
    std::vector<GameRecord> all;
    EXPECT_FALSE(readShards({path("a"), path("b")}, merged, all, &error));
    EXPECT_NE(error.find("not a shard of the same run"), std::string::npos) << error;
    // These games belong to shard 2 and a is shard 1, so the refusal comes at writing, before any
    // merge.
    EXPECT_FALSE(writeShard(path("c"), a, partB, &error));
    EXPECT_NE(error.find("not a game of this run"), std::string::npos) << error;
    // One game short, the report of the whole run is refused.
    games.pop_back();
    EXPECT_FALSE(writePlaytestReport(path("short"), plan, games, t, "", nullptr, &error, &warning));
    EXPECT_NE(error.find("1 of the run's 40 games are missing"), std::string::npos) << error;
    // A corrupt games file names itself.
    std::ofstream(path("a") + "/games.csv", std::ios::app) << "13,greedy\n";
    // The temporary stream above closed at the end of its statement, so the added two-column line
    // is already on disk.
    EXPECT_FALSE(readShards({path("a"), path("b")}, merged, all, &error));
    EXPECT_NE(error.find("games.csv:"), std::string::npos) << error;
}

TEST_F(PlaytestReportTest, APlotThatCannotBeDrawnIsAWarning) {
    const PlaytestPlan plan = smallPlan();
    ReportOutcome outcome;
    std::string error, warning;
    ASSERT_TRUE(writePlaytestReport(path("r"), plan, smallGames(plan), targets(90, 30), "no-such-plotter-here",
                                    &outcome, &error, &warning))
        << error;
    EXPECT_NE(warning.find("not found"), std::string::npos) << warning;
    EXPECT_TRUE(fs::exists(path("r") + "/plots.gp"));
    // A file where the report folder belongs is an error, and nothing is written.
    std::ofstream(path("file")) << "x";
    // The plain file could be made only because the first report had already created the test's
    // folder.
    EXPECT_FALSE(writePlaytestReport(path("file"), plan, smallGames(plan), targets(90, 30), "", &outcome, &error,
                                     &warning));
    EXPECT_NE(error.find("is a file"), std::string::npos) << error;
}

TEST(ProgressBar, Line) {
    struct Case {
        std::size_t done, total;
        double seconds;
        const char* line;
    };
    // The bar is ten wide and rounds down, so 25 of 100 fills two places. 25 games in 5 seconds is
    // 5.0/s, and the other 75 need 15s; 990 games at that rate need 198 seconds, shown as 3m18s.
    // With nothing done there is no rate or time left, and a total of zero shows a full bar.
    const Case cases[] = {
        {0, 100, 0, "[..........] 0/100 games"},
        {25, 100, 5, "[##........] 25/100 games 5.0/s 15s left"},
        {10, 1000, 2, "[..........] 10/1000 games 5.0/s 3m18s left"},
        {100, 100, 20, "[##########] 100/100 games 5.0/s"},
        {0, 0, 1, "[##########] 0/0 games"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressBar::line(c.done, c.total, c.seconds, "games", 10), c.line);
    // Not a terminal: nothing is drawn.
    std::FILE* f = std::tmpfile();
    ProgressBar bar(f, 10, "games");
    EXPECT_FALSE(bar.shown());
    bar.advance(3);
    bar.finish();
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
}

}  // namespace
