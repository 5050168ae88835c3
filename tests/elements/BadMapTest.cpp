// Maps with faults in the element layers: the board loads what it can,
// reads and writes nothing outside its grid, and the checker names each
// problem.
#include "ElementTestSupport.h"

#include "board/elements/BarrierGrid.h"
#include "board/elements/OilElement.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "tools/LevelChecks.h"

using namespace element_test;

namespace {

class BadMapTest : public ElementFixture {
protected:
    larder::LevelErrors check(const MapSpec& m, const std::vector<Polyline>& walls = {}) {
        std::string xml = tmxOf(m);
        if (!walls.empty()) xml.insert(xml.rfind("</map>"), barrierGroup(walls));
        std::string error;
        eng::TMXMapInfo* info = eng::TMXMapInfo::createWithXML(xml, "", &error);
        EXPECT_NE(info, nullptr) << error;
        return info ? larder::checkLevelMap(*info) : larder::LevelErrors{};
    }
};

}  // namespace

TEST_F(BadMapTest, LocksAndCrabsOffTilesAndUnknownCodes) {
    MapSpec m;
    m.layers["tile"] = {"0 1 2 2 44 2 3 2 2", "2 2 2 2 2 2 2 2 2"};
    // (0,0) hole, (1,0) empty cell, (6,0) code 3 makes an empty cell too;
    // 44 (a wooden box) is a tile, so a lock there is read.
    m.layers["lock"] = {"49 12 50 13 12 14 49 0 0", "0 0 0 0 0 0 0 0 51"};
    m.layers["ice"] = {"9 10 5 60 0 0 0 0 0"};
    m.layers["spawn"] = {"0 0 3 3 0 3 0 3 3", "3 3"};
    const larder::LevelErrors errors = check(m);
    ASSERT_TRUE(errors.count("lock"));
    const std::vector<std::string> wantLock = {
        "err gid at x = 5, y = 0",
        "err gid at x = 8, y = 1",
        "err crab on a cell without a tile at x = 0, y = 0",
        "err lock on a cell without a tile at x = 1, y = 0",
        "err crab on a cell without a tile at x = 6, y = 0",
    };
    EXPECT_EQ(errors.at("lock"), wantLock);
    ASSERT_TRUE(errors.count("ice"));
    EXPECT_EQ(errors.at("ice"), std::vector<std::string>{"err gid at x = 2, y = 0"});

    larder::LevelRecord r = withGoals({{29, 9}, {30, 20}});
    makeElementBoard(m, r);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getCrabs().size(), 1u);  // only the big crab on (2,0)
    EXPECT_EQ(board->tileAt({2, 0})->getCrabLevel(), 2);
    EXPECT_EQ(board->tileAt({3, 0})->getLockLevel(), 2);
    EXPECT_EQ(board->tileAt({4, 0})->getLockLevel(), 1);
    EXPECT_FALSE(board->tileAt({5, 0})->isLocked());
    EXPECT_EQ(board->getIceLevel({0, 0}), 1);  // ice is read on holes and empty cells too
    EXPECT_EQ(board->getIceLevel({1, 0}), 2);
    EXPECT_EQ(board->getIceLevel({2, 0}), 0);
    EXPECT_EQ(board->getRule()->getNumber(larder::ClearIce), 2);
    // The oil is read under the locked tile, which holds it back until it is free.
    EXPECT_TRUE(board->elements().get<larder::OilElement>()->covers({3, 0}));
    EXPECT_FALSE(board->inOil({3, 0}));
}

TEST_F(BadMapTest, WallsOnTheBordersAndBeyond) {
    MapSpec m;
    m.layers["tile"] = filled(2);
    m.layers["spawn"] = {"3 3 3 3 3 3 3 3 3"};
    // The right and bottom borders are in the grid; one step past them is not.
    const std::vector<Polyline> walls = {vertical(9, 0, 9), horizontal(0, 9, 9), vertical(10, 0, 2),
                                         horizontal(0, 10, 1), {-80, 80, "0,0 160,0"}};
    const larder::LevelErrors errors = check(m, walls);
    ASSERT_TRUE(errors.count("barrier"));
    const std::vector<std::string> want = {
        "err barrier 3 outside the grid at x = 10, y = 0", "err barrier 3 outside the grid at x = 10, y = 1",
        "err barrier 4 outside the grid at x = 0, y = 10", "err barrier 5 outside the grid at x = -1, y = 1"};
    EXPECT_EQ(errors.at("barrier"), want);
    makeElementBoard(m, record("level.tmx"), walls);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getBarriersOutside(), 4);
    bool around[4];
    board->getAroundBarriers({8, 8}, around);
    EXPECT_TRUE(around[2]);  // bottom
    EXPECT_TRUE(around[3]);  // right
    board->getAroundBarriers({0, 1}, around);
    EXPECT_TRUE(around[0]);  // the part of run 5 inside the grid: the top of (0,1)
    EXPECT_TRUE(board->getBarrierGrid().has(0, 1, larder::BarrierHorizontal));
    EXPECT_EQ(board->getBarrierGrid().segments().size(), 9u + 9u + 1u);
}
