// Match groups and the special tile each group makes.
#include "BoardTestSupport.h"

using namespace board_test;

// Paints small patterns on a board whose cells are open but empty, then checks the groups found in
// them. The group that getMatchTiles collects around a cell goes on to the functions that choose a
// special tile and its place. Further tests cover looking ahead at a swap, the order in which
// specials are released and the search for a remaining move. A pattern starts at cell (0,0), with
// one string for each row.
class MatchingTest : public BoardFixture {
protected:
    // Fills the empty board from rows of characters: '1'..'6' ordinary of
    // that colour, 'b' soybean, '.' nothing.
    void paint(const std::vector<std::string>& rows) {
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()); ++x) {
                const char ch = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                // A dot skips the cell and does not clear it, so painting twice lays one pattern
                // over another.
                if (ch >= '1' && ch <= '6') put({x, y}, T::Ordinary, ch - '0');
                if (ch == 'b') put({x, y}, T::Soybean, 0);
            }
    }
};

TEST_F(MatchingTest, GroupShapesAndTheirSpecials) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        MapLocation probe;
        std::size_t size;
        int special;
    };
    // Shape decides before size. A straight five gives SameColor even inside a cross, lines in
    // both directions without a five give Square, and a plain four gives the special that runs
    // across it: a row makes Vertical, a column Horizontal. Cells shared by two lines count once,
    // so the cross has 5 + 3 - 1 = 7.
    const std::vector<Case> cases = {
        {"row of 3", {"111"}, {0, 0}, 3, 0},
        {"row of 4", {"1111"}, {2, 0}, 4, T::Vertical},
        {"column of 4", {"1", "1", "1", "1"}, {0, 3}, 4, T::Horizontal},
        {"row of 5", {"11111"}, {4, 0}, 5, T::SameColor},
        {"L 3+3", {"1..", "1..", "111"}, {2, 2}, 5, T::Square},
        {"T 3+3", {"111", ".1.", ".1."}, {1, 2}, 5, T::Square},
        {"cross 5+3", {"..1..", "11111", "..1.."}, {0, 1}, 7, T::SameColor},
        {"two rows joined by a column", {"111", "1..", "111"}, {2, 2}, 7, T::Square},
        {"row of 2", {"11"}, {0, 0}, 0, 0},
        {"no neighbour", {"121"}, {1, 0}, 0, 0},
        {"soybeans", {"bbb"}, {1, 0}, 3, 0},
        {"mixed colours", {"112"}, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        makeBoard(filled(1));
        paint(c.rows);
        std::vector<MapLocation> group;
        board->getMatchTiles(group, c.probe);
        EXPECT_EQ(group.size(), c.size) << c.name;
        // Sorted groups, row by row, let other tests compare them with a fixed list.
        EXPECT_TRUE(std::is_sorted(group.begin(), group.end())) << c.name;
        if (c.size >= 4) {
            EXPECT_EQ(MatchThreeChessBoard::getGenerateSpecialTileType(group), c.special) << c.name;
        }
        if (c.size == 3) {
            // A copy is needed because generateSpecialTile writes to its argument: three tiles
            // earn no special, and the location is set to NullLocation.
            MapLocation at = c.probe;
            EXPECT_EQ(board->generateSpecialTile(group, at), nullptr) << c.name;
            EXPECT_EQ(at, MapLocation::NullLocation) << c.name;
        }
        scene->removeChild(board);
    }
}

TEST_F(MatchingTest, CrabsBreakLinesLocksDoNot) {
    makeBoard(filled(1));
    paint({"111", "222"});
    board->tileAt({1, 0})->setCrabLevel(1);
    board->tileAt({1, 1})->setLockLevel(2);
    std::vector<MapLocation> top, bottom;
    board->getMatchTiles(top, {0, 0});
    board->getMatchTiles(bottom, {0, 1});
    EXPECT_TRUE(top.empty());
    EXPECT_EQ(bottom.size(), 3u);
}

TEST_F(MatchingTest, WaterNeverJoins) {
    makeBoard(filled(1));
    paint({"1.1"});
    put({1, 0}, T::Water, 1);
    std::vector<MapLocation> g;
    board->getMatchTiles(g, {0, 0});
    EXPECT_TRUE(g.empty());
    // But a water block is a blue origin that blue neighbours match.
    board->getMatchTiles(g, {1, 0});
    // Joining depends on where the search starts: from (0,0) the water ends the line, from the
    // water itself both neighbours are taken.
    EXPECT_EQ(g.size(), 3u);
}

TEST_F(MatchingTest, SwapLooksAheadWithoutChangingTheGrid) {
    makeBoard(filled(1));
    paint({"1121", "2213"});
    std::vector<MapLocation> a, b;
    const T* before = board->tileAt({2, 0});
    // Exchanging the 2 at (2,0) with the 1 below it would turn the rows into 1111 and 2223, hence
    // a group of four and one of three.
    board->getSwapMatchTiles(board->getGrid(), a, {2, 0}, b, {2, 1});
    EXPECT_EQ(a, (std::vector<MapLocation>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(b, (std::vector<MapLocation>{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(board->tileAt({2, 0}), before);
}

TEST_F(MatchingTest, SpecialAppearsOnTheSwappedCellOrARandomOtherOne) {
    makeBoard(filled(1));
    paint({"1111"});
    std::vector<MapLocation> g;
    board->getMatchTiles(g, {0, 0});
    MapLocation at{2, 0};
    larder::ActionBase* a = board->generateSpecialTile(g, at);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(at, (MapLocation{2, 0}));
    // A special on the swapped cell moves the new one to another cell.
    put({2, 0}, T::Horizontal, 1);
    at = {2, 0};
    a = board->generateSpecialTile(g, at);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(at, (MapLocation{2, 0}));
    EXPECT_TRUE(larder::inMapLocationList(g, at));
    // The new tile is placed by the action, so it has to run for a step before the cell is read.
    board->getActionList()->pushBack(a);
    step();
    // The group is a row of four, which makes a Vertical in the group's colour.
    EXPECT_EQ(board->tileAt(at)->getTileType(), T::Vertical);
    EXPECT_EQ(board->tileAt(at)->getTileColor(), 1);
    // Nothing but specials left to stand on: no cell.
    for (const MapLocation& l : g) put(l, T::Square, 1);
    EXPECT_EQ(board->findSpecialTileGenLocation(g, MapLocation::NullLocation), MapLocation::NullLocation);
}

TEST_F(MatchingTest, SpecialsToReleaseInTheirOrder) {
    makeBoard(filled(1));
    put({0, 0}, T::SameColor, 0);
    put({1, 0}, T::Lightning, 2);
    put({2, 0}, T::Horizontal, 2);
    put({3, 0}, T::Square, 2);
    put({4, 0}, T::Vertical, 2);
    put({5, 0}, T::Ordinary, 2);
    // The locked Vertical and the Square already triggered must both be left out, as must the
    // Ordinary tile.
    board->tileAt({4, 0})->setLockLevel(1);
    board->tileAt({3, 0})->triggered = true;
    const std::vector<MapLocation> group{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    // The order follows the kind of special and not the place in the group: Horizontal, Lightning,
    // SameColor. Naming (2,0) as the second argument takes the Horizontal out.
    EXPECT_EQ(board->getSpecialTileLocations(group, {2, 0}, MapLocation::NullLocation),
              (std::vector<MapLocation>{{1, 0}, {0, 0}}));
    EXPECT_EQ(board->getSpecialTileLocations(group, MapLocation::NullLocation, MapLocation::NullLocation),
              (std::vector<MapLocation>{{2, 0}, {1, 0}, {0, 0}}));
}

TEST_F(MatchingTest, DeadLock) {
    makeBoard(filled(1));
    // Whichever neighbours change places in this square, no more than two equal tiles can stand in
    // line.
    paint({"12", "21"});
    EXPECT_TRUE(board->isDeadLock());
    paint({"12", "21", "11"});
    EXPECT_FALSE(board->isDeadLock());  // swapping (0,1)/(1,1) lines up 1s in column 0... or row 2
    makeBoard(filled(1));
    paint({"3"});
    // A SameColor can be swapped with an ordinary neighbour without any line, so this pair is a
    // move.
    put({1, 0}, T::SameColor, 0);
    EXPECT_FALSE(board->isDeadLock());
    makeBoard(filled(1));
    // Two specials side by side are a move even in different colours.
    put({0, 0}, T::Horizontal, 1);
    put({1, 0}, T::Square, 2);
    EXPECT_FALSE(board->isDeadLock());
    // The barrier mask has one bit for each direction. Closing the right side of (0,0) cuts the
    // only link between the two tiles.
    board->setAroundBarriers({0, 0}, 1 << larder::DirRight);
    EXPECT_TRUE(board->isDeadLock());
}
