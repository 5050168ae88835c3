// Soup: a destroyed stockpot raises it by a row, never past the top of the
// map; under it tiles rise; a level without stockpots has none.
#include <string>
#include <vector>

#include "../BoardTestSupport.h"

using namespace board_test;

namespace {

// Boards are loaded with a stockpot in the top row, and the soup is raised either by calling
// collectSoup() directly or by eliminating through the pot. The direct calls check how many rows
// are covered and where the rise stops; the elimination checks that goal, soup and fall zone
// change together. The last test eliminates beside the pot and expects pot, goal and soup
// unchanged.
constexpr int kStockpotGoalColumn = 18;

class SoupTest : public BoardFixture {
protected:
    // The checker board, its lowest `holes` rows holes, a stockpot at (4, 0).
    void load(int holes, bool stockpot = true) {
        std::vector<std::string> rows = {"121212121", "212121212", "121212121", "212121212", "121212121",
                                         "212121212", "121212121", "212121212", "121212121"};
        // Holes are filled in from the bottom: a count of 2 blanks rows 8 and 7, which leaves row
        // 6 as the lowest one with cells.
        for (int i = 0; i < holes; ++i) rows[static_cast<std::size_t>(8 - i)] = "000000000";
        MapSpec m;
        m.layers["tile"] = colours(rows);
        if (stockpot) {
            Layer tiles = m.layers["tile"];
            std::string r0;
            // Row 0 is respelled in tile ids to fit the pot in: 14 and 15 keep the checker's
            // colours 1 and 2, and only column 4 differs.
            for (int x = 0; x < 9; ++x) r0 += std::string(x ? " " : "") + (x == 4 ? "71" : (x % 2 ? "15" : "14"));
            tiles[0] = r0;
            m.layers["tile"] = tiles;
        }
        larder::LevelRecord r = record("level.tmx", {1, 2, 3});
        r.set(kStockpotGoalColumn, 5);
        ASSERT_NE(makeBoard(m, r), nullptr);
    }
    int soup() const { return board->getSoupRows(); }
};

TEST_F(SoupTest, EachStockpotRaisesTheSoupARowUpToTheTopOfTheMap) {
    struct Case {
        const char* what;
        int holes;  // rows below the map
        int collects;
        int rows;
        int firstInSoup;  // the top row under soup
    };
    // The rows covered are the smaller of the pots and 9 - holes, counted upwards from row 8 -
    // holes. Two holes and two pots cover rows 6 and 5, so row 5 is the first in soup and row 4
    // stays dry.
    const std::vector<Case> cases = {
        {"the map reaches row 8: the first pot covers row 8", 0, 1, 1, 8},
        {"three pots, three rows", 0, 3, 3, 6},
        {"more pots than rows: the whole board, no more", 0, 12, 9, 0},
        {"two rows below the map: at most seven", 2, 12, 7, 0},
        {"two rows below the map, two pots", 2, 2, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.holes);
        for (int i = 0; i < c.collects; ++i) board->collectSoup();
        EXPECT_EQ(soup(), c.rows);
        EXPECT_TRUE(board->inSoup({4, c.firstInSoup}));
        if (c.firstInSoup > 0) EXPECT_FALSE(board->inSoup({4, c.firstInSoup - 1}));
        EXPECT_FALSE(board->inSoup({4, 8 - c.holes + 1})) << "below the map is no cell";
    }
}

TEST_F(SoupTest, ALineThroughAStockpotCountsItAndRaisesTheSoup) {
    load(0);
    ASSERT_TRUE(board->tileAt({4, 0})->isStockpot());
    ASSERT_EQ(soup(), 0);
    // This clears along row 0 and so hits the pot in column 4. No frame is stepped before the
    // checks, so all the effects must be in place when the call returns.
    board->doLinearEliminate({0, 0}, true);
    EXPECT_EQ(board->tileAt({4, 0}), nullptr);
    EXPECT_EQ(board->getRule()->getNumber(larder::CollectStockpot), 4);
    EXPECT_EQ(soup(), 1);
    EXPECT_TRUE(board->inSoup({0, 8}));
    EXPECT_EQ(board->getFallZoneBottom(), 7) << "row 8 is the rising zone";
}

TEST_F(SoupTest, NeighbouringMatchesLeaveAStockpotAlone) {
    load(0);
    // (3, 0) and (5, 0) beside the pot, and the tiles under it.
    board->eliminateNonSpecialTiles({{3, 0}, {3, 1}, {3, 2}}, false);
    board->eliminateNonSpecialTiles({{5, 0}, {5, 1}, {5, 2}}, false);
    EXPECT_TRUE(board->tileAt({4, 0}) && board->tileAt({4, 0})->isStockpot());
    EXPECT_EQ(soup(), 0);
    EXPECT_EQ(board->getRule()->getNumber(larder::CollectStockpot), 5);
}

}  // namespace
