// The designed levels built by the board from the shipped package: each
// record is accepted, its map read in full, and the board starts fresh
// (no ready line, a move to make) without falling back to its last-resort
// colouring, for several seeds.
#include <gtest/gtest.h>

#include "archive/MPQFileUtils.h"
#include "board/LevelRecord.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "data/DBCManage.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"

#include <string>
#include <vector>

using namespace larder;

namespace {

using larder::LevelRecord;
using larder::MapLocation;
using larder::MatchThreeChessBoard;

// Builds a board for 30 level records with ten seeds each, 300 boards in all, and checks the state
// each one starts in. SetUp mounts the archive before it opens the tables, then starts a scene
// that every board is attached to in turn. TearDown resets the director first and releases the
// tables and the archive after it.
class LevelBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string package = std::string(LARDER_BINARY_DIR) + "/package/";
        eng::FileUtils::getInstance()->setPackagePath(package);
        // A fatal failure here ends SetUp and makes gtest skip the test body, while TearDown still
        // runs.
        ASSERT_TRUE(MPQFileUtils::initMPQFileUtils(package + "data.mpq"));
        for (const std::string& p : MPQFileUtils::gameSearchPaths()) eng::FileUtils::getInstance()->addSearchPath(p);
        DBCManage::getInstance()->openAllDBC("all.dbc");
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        eng::Director::reset();
        DBCManage::release();
        MPQFileUtils::uninstall();
        eng::FileUtils::setInstance(nullptr);
    }
    eng::Scene* scene = nullptr;
};

TEST_F(LevelBoardTest, EveryDesignedLevelBuildsAFreshBoard) {
    const DBC* levels = DBCManage::getInstance()->getDataBase(4);
    ASSERT_NE(levels, nullptr);
    // The first chapter and the whole special stage.
    std::vector<int> ids;
    for (int id = 1; id <= 15; ++id) ids.push_back(id);
    for (int id = 10001; id <= 10015; ++id) ids.push_back(id);
    for (int id : ids) {
        LevelRecord record;
        std::string error;
        // Ends the whole test at the first unreadable record, since no board can be built without
        // one.
        ASSERT_TRUE(LevelRecord::fromTable(*levels, id, record, &error)) << error;
        int goals = 0;
        // isSet() adds 0 or 1 for each of the 24 columns from 18 to 41. A record with three of
        // them set must give a board with exactly three rules.
        for (int c = 18; c <= 41; ++c) goals += record.isSet(c);
        for (int seed : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
            // Adds the level and seed to any failure in this pass, including the checks below that
            // print no message of their own.
            SCOPED_TRACE(testing::Message() << "level " << id << " seed " << seed);
            MatchThreeChessBoard* board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record, seed);
            ASSERT_NE(board, nullptr) << MatchThreeChessBoard::getLastError();
            scene->addChild(board);
            EXPECT_EQ(board->getMapError(), "");
            EXPECT_TRUE(board->isFreshBoard());
            EXPECT_FALSE(board->isComplete());
            EXPECT_EQ(static_cast<int>(board->getRule()->getRules().size()), goals);
            int cells = 0;
            // Walks all 81 places of the 9 by 9 grid. Places outside the level's shape are
            // skipped, and every valid one must hold a tile at the start.
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y)
                    if (board->isValidLocation({x, y})) {
                        ++cells;
                        EXPECT_NE(board->tileAt({x, y}), nullptr) << x << "," << y;
                    }
            // At least 45 of the 81 places must be playable, a little over half the grid.
            EXPECT_GE(cells, 45);
            // Takes the board out before the next one is added, so the scene does not pile up 300
            // of them.
            board->removeFromParent();
        }
    }
}

}  // namespace
