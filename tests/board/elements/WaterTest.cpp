// Water: jets wrap a neighbouring tile every move, groups fed by a jet grow
// by one cell, both stop while the board keeps too few ordinary tiles, and
// a water tile broken by a match counts for the water goal.
#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "board/elements/WaterElement.h"

using namespace board_test;

namespace {

// Levels are spelled as letter maps or changed cell by cell after loading, and the two water steps
// are then called by hand to play the part of a move. The group step lets water that is joined to
// a jet grow, the jet step wraps a tile beside the jet, and both depend on how many ordinary tiles
// are left for the level's number of colours. The tests check the limit alone, each step, both
// steps over several moves, and finally how water is broken.
constexpr int kWater = 53;  // "tiles_2" local id 2
constexpr int kJet = 54;    // local id 3
constexpr int kWaterGoalColumn = 20;

// Rows of letters: 'w' water, 'j' jet, '_' empty, '0' hole, 1..6 colours.
Layer waterMap(const std::vector<std::string>& rows) {
    Layer out;
    for (const std::string& r : rows) {
        std::string line;
        for (char ch : r) {
            // A digit d becomes tile id 13 + d, so '1' gives 14. '0' has to be caught before that
            // sum, or a hole would come out as tile 13.
            const int code = ch == 'w' ? kWater : ch == 'j' ? kJet : ch == '_' ? 1 : ch == '0' ? 0 : 13 + (ch - '0');
            line += (line.empty() ? "" : " ") + std::to_string(code);
        }
        out.push_back(line);
    }
    return out;
}

class WaterTest : public BoardFixture {
protected:
    // The number of colours sets the limit for spreading: with the default four, water spreads
    // only while more than 9 ordinary tiles are left.
    MatchThreeChessBoard* load(const std::vector<std::string>& rows, std::vector<int> colours = {1, 2, 3, 4}) {
        MapSpec m;
        m.layers["tile"] = waterMap(rows);
        larder::LevelRecord r = record("level.tmx", colours);
        r.set(kWaterGoalColumn, 50);
        return makeBoard(m, r);
    }
    // Jets are not included, so a board with a lone jet gives 0.
    int waterTiles() const {
        int n = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (const T* t = board->tileAt({x, y})) n += t->isWater() ? 1 : 0;
        return n;
    }
    bool water(const MapLocation& l) const {
        const T* t = board->tileAt(l);
        return t && t->isWater();
    }
};

// A checkerboard of blue and yellow: moves, no lines.
const std::vector<std::string> kFull = {"121212121", "212121212", "121212121", "212121212", "121212121",
                                        "212121212", "121212121", "212121212", "121212121"};

TEST_F(WaterTest, WaterSpreadsOnlyWhileTheBoardKeepsEnoughOrdinaryTiles) {
    struct Case {
        int colours;
        int tiles;
        bool spreads;
    };
    // More than 2 x colours + 1.
    const std::vector<Case> cases = {{4, 9, false}, {4, 10, true}, {3, 7, false}, {3, 8, true}, {6, 13, false},
                                     {6, 14, true}, {4, 0, false}};
    // The tile number is passed in, so the full board's own 81 tiles play no part. The board is
    // rebuilt for each case because the limit follows the level's colours: four give 2 x 4 + 1 =
    // 9, so 9 tiles stop the water and 10 let it spread.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, " << c.tiles << " tiles");
        std::vector<int> colours;
        for (int i = 1; i <= c.colours; ++i) colours.push_back(i);
        ASSERT_NE(load(kFull, colours), nullptr) << MatchThreeChessBoard::getLastError();
        EXPECT_EQ(board->canWaterPervade(c.tiles), c.spreads);
    }
}

TEST_F(WaterTest, AMapsWaterAndJetsAreReadAndTheStartLetsTheJetsWrap) {
    std::vector<std::string> rows = kFull;
    rows[4][4] = 'j';
    rows[0][0] = 'w';
    ASSERT_NE(load(rows), nullptr) << MatchThreeChessBoard::getLastError();
    ASSERT_NE(board->tileAt({4, 4}), nullptr);
    EXPECT_TRUE(board->tileAt({4, 4})->isWaterJet());
    EXPECT_TRUE(water({0, 0}));
    // One of the two is the map's own water at (0, 0), the other was wrapped while the board was
    // being loaded; no water step is called here.
    EXPECT_EQ(waterTiles(), 2) << "the jet wrapped one neighbour before the first move";
    int around = 0;
    for (const MapLocation& n : {MapLocation{4, 3}, MapLocation{4, 5}, MapLocation{3, 4}, MapLocation{5, 4}})
        around += water(n) ? 1 : 0;
    EXPECT_EQ(around, 1);
    EXPECT_FALSE(board->isMoving());
}

TEST_F(WaterTest, AJetWrapsOneOrdinaryNeighbourEveryMoveAndItsGroupGrows) {
    ASSERT_NE(load(kFull), nullptr) << MatchThreeChessBoard::getLastError();
    put({4, 4}, T::WaterJet, 0);
    // A jet alone is enough for hasWater(), although the count taken next is still 0.
    EXPECT_TRUE(board->hasWater());
    std::vector<int> counts{waterTiles()};
    for (int move = 0; move < 4; ++move) {
        // The group step goes first, so a tile wrapped by the jet feeds the group only from the
        // next move on. Move 1 therefore adds one tile, as the group has no water yet, and moves 2
        // to 4 add two each: 1, 3, 5, 7.
        board->processWaterGroup();
        board->processWaterJet();
        settle();
        counts.push_back(waterTiles());
    }
    // Each move the jet wraps another of its neighbours while it has one
    // left, and from the second move its group grows by one as well.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 3, 5, 7}));
    int around = 0;
    for (const MapLocation& n : {MapLocation{4, 3}, MapLocation{4, 5}, MapLocation{3, 4}, MapLocation{5, 4}})
        around += water(n) ? 1 : 0;
    EXPECT_EQ(around, 4);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 46), 7) << "one sound per wrapped tile";
}

TEST_F(WaterTest, AGroupGrowsByOneCellNextToItsWaterAndOnlyWithAJet) {
    struct Case {
        const char* what;
        std::vector<std::pair<MapLocation, int>> cells;  // type
        int left, right;                                 // new water cells in columns 0..3 and 5..8
    };
    const std::vector<Case> cases = {
        {"water without a jet", {{{1, 1}, T::Water}, {{2, 1}, T::Water}}, 0, 0},
        {"a jet with its water", {{{0, 0}, T::WaterJet}, {{1, 0}, T::Water}, {{0, 1}, T::Water}}, 1, 0},
        {"a jet without water: only the jet step wraps", {{{0, 0}, T::WaterJet}}, 0, 0},
        {"two groups with jets grow one each",
         {{{0, 0}, T::WaterJet}, {{1, 0}, T::Water}, {{8, 8}, T::WaterJet}, {{7, 8}, T::Water}},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(load(kFull), nullptr) << MatchThreeChessBoard::getLastError();
        for (const auto& [cell, type] : c.cells) put(cell, type, type == T::Water ? 1 : 0);
        // The water placed by the case is noted first, so that only cells absent from this list
        // count as growth. Jets are not in it, so the neighbour check below demands contact with
        // water; touching the jet is not enough.
        std::vector<MapLocation> wet;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (water({x, y})) wet.push_back({x, y});
        // Only the group step runs here, which is why a jet without water must yield nothing.
        board->processWaterGroup();
        // Growth is counted per side, columns 0 to 3 and the rest, so two groups in opposite
        // corners must each add one cell; two from one group would fail.
        int left = 0, right = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                const MapLocation l{x, y};
                if (!water(l) || inMapLocationList(wet, l)) continue;
                (x < 4 ? left : right) += 1;
                bool nextToWater = false;
                for (const MapLocation& n : larder::getAdjacentLocations(l)) nextToWater = nextToWater || inMapLocationList(wet, n);
                EXPECT_TRUE(nextToWater) << l.x << "," << l.y << " is not next to the group's water";
            }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST_F(WaterTest, WaterStopsAtTheLimitOfOrdinaryTiles) {
    // Four colours: the water stops once the board holds 9 ordinary tiles.
    // Eleven to start with, all on the bottom rows.
    std::vector<std::string> rows = {"_________", "_________", "_________", "_________", "_________",
                                     "_________", "_________", "__2_2_2__", "211211212"};
    ASSERT_NE(load(rows), nullptr) << MatchThreeChessBoard::getLastError();
    // The map spells twelve tiles, three in row 7 and nine in row 8; the jet takes the place of
    // the one at (0, 8), which leaves eleven.
    put({0, 8}, T::WaterJet, 0);
    ASSERT_EQ(larder::WaterElement::ordinaryTiles(*board), 11);
    // In move 1 the jet wraps (1, 8), its only neighbour with a tile, leaving 10 ordinary tiles.
    // In move 2 that is still above 9, so the group grows to (2, 8) and leaves 9. The remaining
    // moves must change nothing.
    for (int move = 0; move < 6; ++move) {
        board->processWaterGroup();
        board->processWaterJet();
        settle();
    }
    EXPECT_EQ(larder::WaterElement::ordinaryTiles(*board), 9);
    EXPECT_EQ(waterTiles(), 2);
    EXPECT_TRUE(water({1, 8}));
    EXPECT_TRUE(water({2, 8}));
}

TEST_F(WaterTest, AnEliminationNextToWaterBreaksItAndCountsForTheWaterGoal) {
    ASSERT_NE(load(kFull), nullptr) << MatchThreeChessBoard::getLastError();
    put({4, 1}, T::Water, 1);
    const int goal = board->getRule()->getNumber(larder::ClearWater);
    // (3, 2) touches the water at (4, 1) only by a corner, so this also shows that diagonal
    // contact does not break it.
    board->eliminateNonSpecialTiles({{0, 2}, {1, 2}, {3, 2}}, false);
    EXPECT_EQ(board->getRule()->getNumber(larder::ClearWater), goal) << "no cell next to the water";
    EXPECT_TRUE(water({4, 1}));
    // (4, 2) lies directly under the water. No frame has run since the first elimination, so
    // nothing has fallen and the water is still at (4, 1).
    board->eliminateNonSpecialTiles({{4, 2}}, false);
    EXPECT_EQ(board->getRule()->getNumber(larder::ClearWater), goal - 1);
    EXPECT_FALSE(water({4, 1}));
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 47), 1);
}

}  // namespace
