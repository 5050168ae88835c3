// The golden replays: recorded games of levels 1-15, of one level per
// board element of 16-30, of the belt and portal levels 31 and 32 and of the
// shrimp and soup levels 44 and 49 (greedy and random, two seeds each; on
// the hero levels 14 and 22 also greedy games casting the heroes' skills)
// played again with the game's tables, each of which must
// end with the result hash committed in tests/data/golden/hashes.txt. The
// same replays built with clang must give the same hashes (the test
// ClangGivesTheSameHashes, in CMake). Record them anew with
// `larder-bot golden --record tests/data/golden`, and say in the commit why
// a hash moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "tools/GameTables.h"
#include "tools/GoldenReplays.h"

namespace {

using namespace larder;

const std::string kGolden = std::string(LARDER_SOURCE_DIR) + "/tests/data/golden";

// 1-15, then walls, ice, locks, wooden boxes, bamboo and crabs, then belts
// and portals, then shrimps and soup.
std::vector<int> goldenLevels() {
    std::vector<int> levels;
    for (int n = 1; n <= 15; ++n) levels.push_back(n);
    for (int n : {17, 20, 22, 24, 26, 29, 31, 32, 44, 49}) levels.push_back(n);
    return levels;
}

class GoldenReplayTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(openGameData(std::string(LARDER_BINARY_DIR) + "/content-stage", "", &error)) << error;
    }
    void TearDown() override {
        eng::Director::reset();
        closeGameData();
        eng::FileUtils::setInstance(nullptr);
    }
};

TEST(GoldenReplays, EveryDesignedLevelHasGreedyAndRandomGames) {
    std::vector<GoldenReplay> list;
    std::string error;
    ASSERT_TRUE(loadGoldenReplays(kGolden, list, &error)) << error;
    for (int level : goldenLevels()) {
        int greedy = 0, random = 0;
        for (const GoldenReplay& g : list) {
            if (g.level != level) continue;
            greedy += g.file.find("-greedy-") != std::string::npos ? 1 : 0;
            random += g.file.find("-random-") != std::string::npos ? 1 : 0;
        }
        EXPECT_GE(greedy, 2) << "level " << level;
        EXPECT_GE(random, 2) << "level " << level;
    }
    // Hero levels also have games whose bot casts the skills by tapping
    // the skill buttons, so that the replays carry the casts.
    for (int level : {14, 22}) {
        int skills = 0;
        for (const GoldenReplay& g : list) skills += g.level == level && g.file.find("-skills-") != std::string::npos;
        EXPECT_GE(skills, 2) << "level " << level;
    }
}

TEST_P(GoldenReplayTest, ReplaysEndWithTheirCommittedHashes) {
    std::vector<GoldenReplay> list;
    std::string error;
    ASSERT_TRUE(loadGoldenReplays(kGolden, list, &error)) << error;
    GameData::getInstance()->spMode = false;
    GameData::getInstance()->currentLevelId = GetParam();
    int played = 0;
    for (const GoldenReplay& g : list) {
        if (g.level != GetParam()) continue;
        EXPECT_EQ(checkGoldenReplay(kGolden, g), "");
        ++played;
    }
    EXPECT_GT(played, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, GoldenReplayTest, ::testing::ValuesIn(goldenLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

}  // namespace
