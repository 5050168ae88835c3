// The difficulty gate of the test run: every designed level played by the
// greedy bot over the gate's few seeds is won, and sits in its band of the
// designed curve (content/levels/target-win-rates.txt). And the report's
// command line: a level off its curve fails the gate, shards run by GNU
// parallel merge into the report of one run, and `play --level N` plays
// the shipped level.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <fmt/format.h>

#include "data/DBC.h"
#include "data/TableCsv.h"

namespace {

namespace fs = std::filesystem;
using namespace larder;

const std::string kBot = std::string(LARDER_BINARY_DIR) + "/bin/larder-bot";

struct Ran {
    int status = -1;
    std::string out;
};

Ran run(const std::string& cmd) {
    Ran r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> folder(const fs::path& d) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(d)) out[e.path().filename().string()] = readFile(e.path());
    return out;
}

// The levels of the content's level table that have a map: the normal
// stage's (1..9999) or the special stage's (10001 and up, by their number).
std::vector<int> designedLevels(bool sp = false) {
    const std::string csv = readFile(std::string(LARDER_SOURCE_DIR) + "/content/tables/level.csv");
    const TableBuildResult built = buildTableFromCsv(csv, "level.csv", false);
    EXPECT_TRUE(built.ok) << built.error;
    DBC table;
    EXPECT_TRUE(table.readDataFromBytes(built.bytes.data(), built.bytes.size()));
    std::vector<int> levels;
    const int base = sp ? 10000 : 0;
    for (int n = 1; n < 10000; ++n)
        if (const DBC::DBC_FIELD* row = table.search(base + n); row && std::string(row[48].toString()) != "-")
            levels.push_back(n);
    return levels;
}

bool have(const char* program) {
    return run(fmt::format("command -v {} >/dev/null", program)).status == 0;
}

class PlaytestCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               fmt::format("larder-gate-{}-{}", ::getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PlaytestCommand, EveryDesignedLevelPassesTheGate) {
    for (const bool sp : {false, true}) {
        SCOPED_TRACE(sp ? "special stage" : "normal stage");
        const std::vector<int> levels = designedLevels(sp);
        ASSERT_FALSE(levels.empty());
        const fs::path out = dir_ / (sp ? "gate-sp" : "gate");
        const Ran r = run(fmt::format("'{}' report --levels all {}--policy greedy --gate --no-plots --no-progress "
                                      "--jobs 4 --out '{}'",
                                      kBot, sp ? "--sp " : "", out.string()));
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(fmt::format("gate: 0 of {} levels and policies fail", levels.size())), std::string::npos)
            << r.out;
        // Every designed level was played, with the gate's seeds.
        const std::string plan = readFile(out / "run.txt");
        EXPECT_NE(plan.find("policies greedy\n"), std::string::npos) << plan;
        EXPECT_NE(plan.find(fmt::format("sp {}\n", sp ? 1 : 0)), std::string::npos) << plan;
        std::string csv = readFile(out / "report.csv");
        for (int n : levels) EXPECT_NE(csv.find(fmt::format("\n{},greedy,", n)), std::string::npos) << "level " << n;
    }
}

TEST_F(PlaytestCommand, ALevelOffItsCurveFailsTheGate) {
    // Level 1 is won nearly always: a target of 10 puts it far off its band.
    std::ofstream(dir_ / "targets.txt") << "band 10\nseeds 200\ngate-seeds 3\n1 10\n2 98\n";
    const Ran r = run(fmt::format("'{}' report --levels 1-2 --policy greedy --gate --no-plots --no-progress "
                                  "--targets '{}' --out '{}'",
                                  kBot, (dir_ / "targets.txt").string(), (dir_ / "r").string()));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("level 1 greedy: too easy"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("level 2 greedy"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("gate: 1 of 2 levels and policies fail"), std::string::npos) << r.out;
    EXPECT_NE(readFile(dir_ / "r" / "summary.txt").find("level 1 greedy: too easy"), std::string::npos);
    // Without --gate the same report is written and the command succeeds.
    EXPECT_EQ(run(fmt::format("'{}' report --levels 1-2 --seeds 3 --no-plots --no-progress --targets '{}' --out '{}'", kBot,
                              (dir_ / "targets.txt").string(), (dir_ / "r2").string()))
                  .status,
              0);
    // A broken targets file or argument is refused before any game.
    std::ofstream(dir_ / "bad.txt") << "band 10\n1 ten\n";
    const Ran bad = run(fmt::format("'{}' report --levels 1 --targets '{}' --out '{}'", kBot,
                                    (dir_ / "bad.txt").string(), (dir_ / "r3").string()));
    EXPECT_EQ(bad.status, 1) << bad.out;
    EXPECT_NE(bad.out.find("bad.txt:2:"), std::string::npos) << bad.out;
    for (const char* args : {"--levels 3-1", "--policy smart", "--shard 4/3", "--seeds 0"}) {
        SCOPED_TRACE(args);
        const Ran refused = run(fmt::format("'{}' report {} --out '{}'", kBot, args, (dir_ / "r4").string()));
        EXPECT_EQ(refused.status, 2) << refused.out;
        EXPECT_FALSE(fs::exists(dir_ / "r4"));
    }
}

// The shards of a run, played by GNU parallel, merge into the very report
// of one run, plots and all.
TEST_F(PlaytestCommand, ShardsRunByGnuParallelMergeIntoOneRun) {
    if (!have("parallel")) GTEST_SKIP() << "GNU parallel is not installed (scripts/packages.txt)";
    const std::string plots = have("gnuplot") ? "" : "--no-plots";
    const std::string args =
        fmt::format("--levels 1-3 --seeds 3 --policy greedy,lookahead --lookahead-moves 3 --no-progress {}", plots);
    const Ran one = run(fmt::format("'{}' report {} --jobs 2 --out '{}'", kBot, args, (dir_ / "one").string()));
    ASSERT_EQ(one.status, 0) << one.out;
    const Ran shards = run(fmt::format("cd '{}' && parallel --will-cite -j 3 '{}' report {} --jobs 1 --shard {{}}/3 "
                                       "--out shard-{{}} ::: 1 2 3",
                                       dir_.string(), kBot, args));
    ASSERT_EQ(shards.status, 0) << shards.out;
    const Ran merged = run(fmt::format("cd '{}' && '{}' merge shard-1 shard-2 shard-3 --out merged {}", dir_.string(),
                                       kBot, plots));
    ASSERT_EQ(merged.status, 0) << merged.out;
    const auto a = folder(dir_ / "one"), b = folder(dir_ / "merged");
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(b.at(name) == bytes) << name << " differs";
    }
    if (plots.empty()) {
        EXPECT_TRUE(a.count("win-rate.png") && a.count("scores.png"));
    }
    // A shard short, there is no report.
    const Ran short_ = run(fmt::format("cd '{}' && '{}' merge shard-1 shard-3 --out merged2", dir_.string(), kBot));
    EXPECT_EQ(short_.status, 1) << short_.out;
    EXPECT_NE(short_.out.find("shards missing: 2/3"), std::string::npos) << short_.out;
}

// `larder-bot play --level N` plays the shipped level N (the table and
// maps of the build's content), the same as naming the content folder;
// a fixture level needs --levels.
TEST_F(PlaytestCommand, PlayDefaultsToTheShippedLevels) {
    const std::string content = std::string(LARDER_SOURCE_DIR) + "/content";
    const Ran plain = run(fmt::format("'{}' play --level 13 --games 2 --dt 0.1", kBot));
    const Ran named = run(fmt::format("'{}' play --level 13 --games 2 --dt 0.1 --content '{}'", kBot, content));
    const Ran fixture = run(fmt::format("'{}' play --level 1 --games 2 --dt 0.1 --levels '{}/bot'", kBot,
                                        LARDER_TEST_DATA));
    const Ran shipped1 = run(fmt::format("'{}' play --level 1 --games 2 --dt 0.1", kBot));
    ASSERT_EQ(plain.status, 0) << plain.out;
    ASSERT_EQ(fixture.status, 0) << fixture.out;
    EXPECT_EQ(plain.out, named.out);
    EXPECT_NE(plain.out.find("game 1: seed 1 "), std::string::npos) << plain.out;
    EXPECT_NE(fixture.out, shipped1.out);
}

}  // namespace
