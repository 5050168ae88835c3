// The designed difficulty curve: the settings file's lines, its refusals
// (with the line that is wrong), and the committed curve itself: a target
// for every level and a saw-tooth per chapter.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/DBC.h"
#include "data/TableCsv.h"
#include "tools/DifficultyTargets.h"

namespace {

using namespace larder;

const std::string kCommitted = std::string(LARDER_SOURCE_DIR) + "/content/levels/target-win-rates.txt";

TEST(DifficultyTargets, SettingsAndTargets) {
    DifficultyTargets t;
    std::string error;
    ASSERT_TRUE(parseDifficultyTargets("# a curve\nband 7.5\nseeds 50\ngate-seeds 3\n\n1 98   # first\n2 90.5\n"
                                       "sp 1 80\n",
                                       "t.txt", t, &error))
        << error;
    EXPECT_DOUBLE_EQ(t.band, 7.5);
    EXPECT_EQ(t.seeds, 50);
    EXPECT_EQ(t.gateSeeds, 3);
    EXPECT_DOUBLE_EQ(t.target(1, false), 98);
    EXPECT_DOUBLE_EQ(t.target(2, false), 90.5);
    EXPECT_DOUBLE_EQ(t.target(1, true), 80);
    EXPECT_LT(t.target(3, false), 0);
    EXPECT_LT(t.target(2, true), 0);
}

TEST(DifficultyTargets, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"band -1", "band"},          {"band 101", "band"},          {"band wide", "band"},
        {"seeds 0", "seeds"},         {"seeds 2.5", "seeds"},        {"gate-seeds", "gate-seeds"},
        {"0 50", "start at 1"},       {"4 120", "percentage"},       {"4", "percentage"},
        {"4 50 60", "after"},         {"level 4 50", "neither"},     {"1 50", "second target"},
        {"sp x 50", "neither"},       {"4 50%", "percentage"},       {"2.5 50", "neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DifficultyTargets t;
        t.band = 3;
        std::string error;
        EXPECT_FALSE(parseDifficultyTargets(std::string("band 10\n1 90\n") + c.line + "\n", "t.txt", t, &error));
        EXPECT_NE(error.find("t.txt:3:"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_DOUBLE_EQ(t.band, 3);  // nothing half read is kept
    }
    DifficultyTargets t;
    std::string error;
    EXPECT_FALSE(loadDifficultyTargets(kCommitted + ".missing", t, &error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

// Every level of the level table has a target, and each chapter (fifteen
// levels, as the chapter table locks them) falls to one hard level and
// rises after it; the hard levels do not get easier chapter by chapter.
TEST(DifficultyTargets, TheCommittedCurveIsASawToothOverEveryLevel) {
    DifficultyTargets t;
    std::string error;
    ASSERT_TRUE(loadDifficultyTargets(kCommitted, t, &error)) << error;
    EXPECT_GE(t.seeds, 200);
    EXPECT_GE(t.gateSeeds, 1);
    EXPECT_LE(t.gateSeeds, 20);  // the gate stays cheap
    std::ifstream in(std::string(LARDER_SOURCE_DIR) + "/content/tables/level.csv");
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TableBuildResult built = buildTableFromCsv(csv, "level.csv", false);
    ASSERT_TRUE(built.ok) << built.error;
    DBC levels;
    ASSERT_TRUE(levels.readDataFromBytes(built.bytes.data(), built.bytes.size()));
    for (int id = 1; levels.search(id); ++id) EXPECT_GE(t.target(id, false), 0) << "level " << id;
    for (int n = 1; n <= 113; ++n) EXPECT_GE(t.target(n, false), 0) << "level " << n;
    for (int n = 1; n <= 15; ++n) EXPECT_GE(t.target(n, true), 0) << "special level " << n;
    double lastHard = 101;
    for (int first = 1; first <= 113; first += 15) {
        const int last = std::min(first + 14, 113);
        int hard = first;
        for (int n = first; n <= last; ++n)
            if (t.target(n, false) < t.target(hard, false)) hard = n;
        SCOPED_TRACE(::testing::Message() << "chapter of levels " << first << "-" << last << ", hard level " << hard);
        for (int n = first; n < hard; ++n) EXPECT_GE(t.target(n, false), t.target(n + 1, false)) << n;
        for (int n = hard; n < last; ++n) EXPECT_LE(t.target(n, false), t.target(n + 1, false)) << n;
        EXPECT_GE(t.target(first, false) - t.target(hard, false), 20);  // a tooth, not a plain
        EXPECT_LE(t.target(hard, false), lastHard);
        lastHard = t.target(hard, false);
    }
}

// The special stage climbs in three teeth of five levels, one per picture of
// its map: each falls to its last level, the next starts easier again, and
// every hard level is harder than the one before.
TEST(DifficultyTargets, TheSpecialStageClimbsInThreeTeeth) {
    DifficultyTargets t;
    std::string error;
    ASSERT_TRUE(loadDifficultyTargets(kCommitted, t, &error)) << error;
    double lastHard = 101;
    for (int first = 1; first <= 15; first += 5) {
        SCOPED_TRACE(::testing::Message() << "special levels " << first << "-" << first + 4);
        for (int n = first; n < first + 4; ++n) EXPECT_GT(t.target(n, true), t.target(n + 1, true)) << n;
        if (first > 1) EXPECT_GT(t.target(first, true), t.target(first - 1, true) + 10);
        EXPECT_LT(t.target(first + 4, true), lastHard);
        lastHard = t.target(first + 4, true);
    }
}

}  // namespace
