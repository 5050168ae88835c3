// Walls from the map's polylines, the walls around a cell, and which steps
// between cells they allow.
#include "ElementTestSupport.h"

#include "board/elements/BarrierElement.h"
#include "board/elements/BarrierGrid.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "tools/LevelChecks.h"

using namespace element_test;
using larder::BarrierGrid;
using larder::BarrierObjectData;

namespace {

// The first object of the "barriers" group, read by the engine's map reader.
eng::ValueMap readObject(const Polyline& line) {
    // The object goes through map XML instead of being built by hand, so parse is tested on the
    // keys and value types the reader really produces.
    MapSpec m;
    m.layers["tile"] = filled(2);
    std::string xml = tmxOf(m);
    // Inserting before the last closing tag makes the group a child of the map element.
    xml.insert(xml.rfind("</map>"), barrierGroup({line}));
    // The reference keeps the map alive while group, a plain pointer, is in use. The checks are
    // EXPECT with an early return because ASSERT cannot be used in a function that returns a
    // value.
    eng::RefPtr<eng::TMXMapInfo> info(eng::TMXMapInfo::createWithXML(xml, ""));
    EXPECT_TRUE(info);
    if (!info) return {};
    const eng::TMXObjectGroup* group = info->getObjectGroup("barriers");
    EXPECT_TRUE(group);
    return group ? group->getObjects().front().asValueMap() : eng::ValueMap{};
}

// The map readers hand out autoreleased objects: the pool goes after each case.
class BarrierParse : public ::testing::Test {
protected:
    void TearDown() override { eng::AutoreleasePool::current().clear(); }
};

}  // namespace

// Each polyline is turned into a start cell, extents in cells and a direction, whichever end it
// was drawn from.
TEST_F(BarrierParse, PolylinesBecomeRunsOfEdges) {
    struct Case {
        const char* name;
        Polyline line;
        // What parse should return; when it is false the fields after it are not compared.
        bool ok;
        int x, y, width, height;
        larder::BarrierDirection direction;
    };
    // Drawn upwards, the line runs from y = 400 to 160 at x = 320: the start is the smaller
    // corner, 320 / 80 = 4 and 160 / 80 = 2, and the height is 240 / 80 = 3. A width other than 0
    // makes the run horizontal, even on the diagonal; without one it is vertical, which is why a
    // single point comes out as a vertical run of no length.
    const Case cases[] = {
        {"vertical, column 4 from row 2, three cells", vertical(4, 2, 3), true, 4, 2, 0, 3, larder::BarrierVertical},
        {"horizontal, row 5 from column 1, four cells", horizontal(1, 5, 4), true, 1, 5, 4, 0,
         larder::BarrierHorizontal},
        {"drawn upwards from its lower end", {320, 400, "0,0 0,-240"}, true, 4, 2, 0, 3, larder::BarrierVertical},
        {"drawn leftwards from its right end", {400, 160, "0,0 -320,0"}, true, 1, 2, 4, 0,
         larder::BarrierHorizontal},
        {"along the board's bottom border", horizontal(0, 9, 9), true, 0, 9, 9, 0, larder::BarrierHorizontal},
        {"both extents: horizontal along the diagonal", {80, 80, "0,0 160,160"}, true, 1, 1, 2, 2,
         larder::BarrierHorizontal},
        {"a single point", {80, 80, "0,0"}, true, 1, 1, 0, 0, larder::BarrierVertical},
        {"no polyline", {80, 80, ""}, false, 0, 0, 0, 0, larder::BarrierVertical},
    };
    for (const Case& c : cases) {
        BarrierObjectData d;
        const bool ok = BarrierGrid::parse(readObject(c.line), 9, 80, 80, d);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (!ok) continue;
        EXPECT_EQ(d.kind, 1) << c.name;
        EXPECT_EQ(d.x, c.x) << c.name;
        EXPECT_EQ(d.y, c.y) << c.name;
        EXPECT_EQ(d.width, c.width) << c.name;
        EXPECT_EQ(d.height, c.height) << c.name;
        EXPECT_EQ(d.direction, c.direction) << c.name;
    }
}

// lay returns how many edges of a run fell outside the grid, and segments lists the ones that were
// laid.
TEST_F(BarrierParse, RunsLayTheirEdgesAndDropWhatLeavesTheGrid) {
    struct Case {
        const char* name;
        BarrierObjectData data;
        std::vector<std::pair<int, int>> laid;  // top-left cells of the laid edges
        int outside;
    };
    const auto V = larder::BarrierVertical;
    const auto H = larder::BarrierHorizontal;
    // The data reads kind, x, y, width, height, direction. Index 9 is still inside, as nine cells
    // have ten border lines: a run from x = 8 of width 4 covers 8, 9, 10 and 11, keeps the first
    // two and drops two. A start at y = -2 loses -2 and -1 and keeps 0. Extents of zero or less
    // lay nothing and count nothing as dropped.
    const Case cases[] = {
        {"vertical three", {1, 4, 2, 0, 3, V}, {{4, 2}, {4, 3}, {4, 4}}, 0},
        {"horizontal to the right border", {1, 7, 0, 3, 0, H}, {{7, 0}, {8, 0}, {9, 0}}, 0},
        {"past the right border", {1, 8, 3, 4, 0, H}, {{8, 3}, {9, 3}}, 2},
        {"past the bottom", {1, 2, 8, 0, 5, V}, {{2, 8}, {2, 9}}, 3},
        {"starting above the board", {1, 3, -2, 0, 3, V}, {{3, 0}}, 2},
        {"far outside", {1, 250, 250, 0, 4, V}, {}, 4},
        {"no length", {1, 4, 4, 0, 0, V}, {}, 0},
        {"negative extents (no points)", {1, 130, 125, -250, -250, V}, {}, 0},
    };
    for (const Case& c : cases) {
        // A new grid for each case, so that segments holds the edges of this run alone.
        BarrierGrid grid;
        EXPECT_EQ(grid.lay(c.data), c.outside) << c.name;
        const std::vector<larder::BarrierSegment> laid = grid.segments();
        // This has to stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(laid.size(), c.laid.size()) << c.name;
        for (std::size_t i = 0; i < laid.size(); ++i) {
            EXPECT_EQ(laid[i].location, (MapLocation{c.laid[i].first, c.laid[i].second})) << c.name;
            EXPECT_EQ(laid[i].direction, c.data.direction) << c.name;
        }
    }
}

// An edge is stored once, as the top or left side of a cell. The bottom of (x, y) is therefore the
// top of (x, y + 1), and its right side is the left of (x + 1, y).
TEST(BarrierGridTest, WallsAroundACell) {
    BarrierGrid grid;
    grid.set(4, 4, larder::BarrierHorizontal, true);  // top of (4,4)
    grid.set(5, 4, larder::BarrierVertical, true);    // right of (4,4)
    // The board's last row is 8, so its bottom border is stored in row 9, and the right border
    // likewise in column 9.
    grid.set(0, 9, larder::BarrierHorizontal, true);  // bottom of (0,8)
    grid.set(9, 8, larder::BarrierVertical, true);    // right of (8,8)
    struct Case {
        MapLocation cell;
        std::array<bool, 4> walls;  // top, left, bottom, right
    };
    // The first three cells look at the same two edges from both sides: the top of (4,4) is the
    // bottom of (4,3), and its right side is the left of (5,4). A cell outside the grid has no
    // walls around it.
    const Case cases[] = {
        {{4, 4}, {true, false, false, true}},  {{4, 3}, {false, false, true, false}},
        {{5, 4}, {false, true, false, false}}, {{0, 8}, {false, false, true, false}},
        {{8, 8}, {false, false, false, true}}, {{-1, -1}, {false, false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.getAroundBarriers(c.cell), c.walls) << c.cell.x << "," << c.cell.y;
}

class BarrierBoardTest : public ElementFixture {};

// One board without walls of its own serves all cases; each case puts up its walls, asks about one
// step and takes them down again.
TEST_F(BarrierBoardTest, WhichStepsTheWallsAllow) {
    MapSpec m;
    m.layers["tile"] = filled(1);
    makeElementBoard(m, record("level.tmx"));
    ASSERT_NE(board, nullptr);
    larder::BarrierElement* walls = board->elements().get<larder::BarrierElement>();
    ASSERT_NE(walls, nullptr);
    // Addressed as in the grid: a vertical wall is on the left side of (x, y), a horizontal one on
    // its top.
    struct Wall {
        int x, y;
        larder::BarrierDirection d;
    };
    const auto V = larder::BarrierVertical;
    const auto H = larder::BarrierHorizontal;
    struct Case {
        const char* name;
        std::vector<Wall> walls;
        MapLocation a, b;
        bool connected;
    };
    // A straight step needs its shared edge free, and cells further apart are never connected. The
    // diagonal (3,3) to (4,4) has two routes: through (4,3), crossing V(4,3) and H(4,4), or
    // through (3,4), crossing H(3,4) and V(4,4). It is refused only when both are cut, so V(4,3)
    // with V(4,4) stops it while V(4,3) alone leaves the second route open.
    const Case cases[] = {
        {"open", {}, {3, 3}, {4, 3}, true},
        {"same cell", {{3, 3, H}, {3, 3, V}}, {3, 3}, {3, 3}, true},
        {"wall on the right of a", {{4, 3, V}}, {3, 3}, {4, 3}, false},
        {"and back", {{4, 3, V}}, {4, 3}, {3, 3}, false},
        {"wall above a", {{3, 3, H}}, {3, 3}, {3, 2}, false},
        {"wall below a", {{3, 4, H}}, {3, 3}, {3, 4}, false},
        {"a wall elsewhere on the cell", {{3, 3, H}}, {3, 3}, {4, 3}, true},
        {"two apart", {}, {3, 3}, {5, 3}, false},
        // diagonal (3,3) -> (4,4)
        {"diagonal open", {}, {3, 3}, {4, 4}, true},
        {"diagonal: one straight vertical wall through the corner", {{4, 3, V}, {4, 4, V}}, {3, 3}, {4, 4}, false},
        {"diagonal: one straight horizontal wall through the corner", {{3, 4, H}, {4, 4, H}}, {3, 3}, {4, 4}, false},
        {"diagonal: both of a's edges at the corner", {{4, 3, V}, {3, 4, H}}, {3, 3}, {4, 4}, false},
        {"diagonal: both of b's edges at the corner", {{4, 4, V}, {4, 4, H}}, {3, 3}, {4, 4}, false},
        {"diagonal: a single wall right of a", {{4, 3, V}}, {3, 3}, {4, 4}, true},
        {"diagonal backwards: the straight horizontal wall", {{4, 4, H}, {3, 4, H}}, {4, 4}, {3, 3}, false},
        {"diagonal up-right with a wall on its one route", {{4, 3, V}}, {3, 4}, {4, 3}, true},
        {"diagonal at the board's corner", {}, {0, 0}, {1, 1}, true},
    };
    for (const Case& c : cases) {
        for (const Wall& w : c.walls) walls->setWall(w.x, w.y, w.d, true);
        EXPECT_EQ(board->isConnect(c.a, c.b), c.connected) << c.name;
        // A wall left standing would change the cases after it. The check above is an EXPECT, so
        // this line runs even when a case fails.
        for (const Wall& w : c.walls) walls->setWall(w.x, w.y, w.d, false);
    }
}


TEST_F(BarrierBoardTest, AMapsWallsStopSwapsAndFallsButNotMatches) {
    MapSpec m;
    m.layers["tile"] = filled(2);
    m.layers["spawn"] = {"3 3 3 3 3 3 3 3 3"};
    // The first wall stands between (1,4) and (2,4), the second lies between (6,5) and (6,6).
    makeElementBoard(m, record("level.tmx", {1, 2, 3, 4, 5}), {vertical(2, 4, 1), horizontal(6, 6, 1)});
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->getBarrierGrid().has(2, 4, larder::BarrierVertical));
    EXPECT_TRUE(board->getBarrierGrid().has(6, 6, larder::BarrierHorizontal));
    EXPECT_FALSE(board->isConnect({1, 4}, {2, 4}));
    EXPECT_FALSE(board->checkMatchMaplocation({1, 4}, {2, 4}));
    EXPECT_TRUE(board->isConnect({2, 4}, {3, 4}));
    bool walls[4];
    // The order is top, left, bottom, right, so index 2 is the bottom of (6,5), stored as the top
    // of (6,6).
    board->getAroundBarriers({6, 5}, walls);
    EXPECT_TRUE(walls[2]);
    // A tile does not fall through the wall under (6,5).
    const T* above = board->tileAt({6, 5});
    // The emptied cell gives the tile above it a reason to fall; the adjusting action is queued
    // and settle lets it play out before the checks.
    clearCell({6, 6});
    board->getActionList()->pushBack(board->getActionAdjustTiles());
    settle();
    // Comparing pointers shows that it is the very same tile, not a new one that took its place.
    EXPECT_EQ(board->tileAt({6, 5}), above);
    EXPECT_NE(board->tileAt({6, 6}), nullptr);  // filled from the side, not from above
    // Three of a kind across the wall still match.
    for (int x = 0; x < 3; ++x) put({x, 4}, T::Ordinary, 1);
    // A different value at (3,4) ends the line there, so the three tiles put down are the whole
    // run in this row.
    put({3, 4}, T::Ordinary, 2);
    std::vector<MapLocation> group;
    // The search starts at (0,4), so finding (2,4) means it went across the wall. The group may be
    // larger than three, as tiles in other rows are not set by this test.
    board->getMatchTiles(group, {0, 4});
    EXPECT_TRUE(larder::inMapLocationList(group, {2, 4}));
    EXPECT_GE(group.size(), 3u);
    EXPECT_EQ(board->getBarriersOutside(), 0);
}

TEST_F(BarrierBoardTest, RunsOutsideTheGridAreDroppedAndNamed) {
    MapSpec m;
    m.layers["tile"] = filled(2);
    m.layers["spawn"] = {"3 3 3 3 3 3 3 3 3"};
    // The first run covers x = 8 to 11 and the second y = 8 to 12. Each keeps the edges at 8 and
    // 9, which makes four laid, and drops two and three. The run without points and the one of a
    // single point add to neither count.
    const std::vector<Polyline> walls = {horizontal(8, 3, 4), vertical(2, 8, 5), {80, 80, ""}, {80, 80, "0,0"}};
    makeElementBoard(m, record("level.tmx"), walls);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getBarriersOutside(), 2 + 3);
    EXPECT_TRUE(board->getBarrierGrid().has(9, 3, larder::BarrierHorizontal));
    EXPECT_TRUE(board->getBarrierGrid().has(2, 9, larder::BarrierVertical));
    EXPECT_EQ(board->getBarrierGrid().segments().size(), 4u);

    // The same map and walls now go to the checker, so its messages can be held against what the
    // board dropped.
    std::string xml = tmxOf(m);
    xml.insert(xml.rfind("</map>"), barrierGroup(walls));
    eng::RefPtr<eng::TMXMapInfo> info(eng::TMXMapInfo::createWithXML(xml, ""));
    ASSERT_TRUE(info);
    const larder::LevelErrors errors = larder::checkLevelMap(*info);
    // This comes before at, which throws when the key is missing.
    ASSERT_TRUE(errors.count("barrier"));
    // Runs are numbered from 1 in map order, and each dropped edge gets its own line. The third
    // and fourth runs are named here although the board does not count them as outside.
    const std::vector<std::string> want = {
        "err barrier 1 outside the grid at x = 10, y = 3", "err barrier 1 outside the grid at x = 11, y = 3",
        "err barrier 2 outside the grid at x = 2, y = 10", "err barrier 2 outside the grid at x = 2, y = 11",
        "err barrier 2 outside the grid at x = 2, y = 12", "err barrier without points : 3",
        "err barrier of no length : 4"};
    EXPECT_EQ(errors.at("barrier"), want);
}
