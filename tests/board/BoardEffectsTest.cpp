// Lightning, same-colour sweeps, the all-tile clear and combinations.
#include <algorithm>

#include "BoardTestSupport.h"

#include "actions/SyncAction.h"

using namespace larder;

using namespace board_test;

class EffectsTest : public BoardFixture {
protected:
    // The table files must be written before openAllDBC reads them. The index gives
    // combination.dbc the id 2.
    void SetUp() override {
        BoardFixture::SetUp();
        // Combination kinds keyed by typeA * 10 + typeB.
        table("all.dbc", "id:integer,file:string\n2,combination.dbc\n");
        // Row 23,1 means that type 2 swapped with type 3 gives kind 1. Kind 99 stands for one the
        // board has no effect for.
        table("combination.dbc", "id:integer,kind:integer\n23,1\n22,2\n33,3\n52,4\n44,7\n55,8\n26,9\n66,12\n34,99\n");
        DBCManage::getInstance()->openAllDBC("all.dbc");
        MapSpec m;
        m.layers["tile"] = filled(1);
        makeBoard(m, record("level.tmx"));
    }
    // Every cell an ordinary tile in a pattern with no line of three.
    void fill() {
        // The colour steps by one along a row and by two along a column, modulo 4, so no two
        // neighbours share a colour and nothing matches by itself.
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) put({x, y}, T::Ordinary, 1 + (x + 2 * y) % 4);
    }
    int count() const { return static_cast<int>(board->getAllTileLocations().size()); }
};

TEST_F(EffectsTest, CombinationKindsFromTheTable) {
    EXPECT_EQ(MatchThreeChessBoard::getCombineType(T::Horizontal, T::Vertical), 1);
    // The key depends on the order: 23 is in the table, 32 is not, and a missing pair gives 0.
    EXPECT_EQ(MatchThreeChessBoard::getCombineType(T::Vertical, T::Horizontal), 0);
    EXPECT_EQ(MatchThreeChessBoard::getCombineType(T::Lightning, T::Lightning), 12);
}

TEST_F(EffectsTest, LineCombinations) {
    struct Case {
        int kind, typeA, typeB;
        std::vector<int> rows, columns;  // emptied through b = (5, 4)
    };
    // Everything is centred on the second tile, (5, 4). Mixed directions clear a cross, so column
    // 5 goes and column 4 stays, while equal directions clear three lines side by side, such as
    // rows 3 to 5.
    const Case cases[] = {
        {1, T::Horizontal, T::Vertical, {4}, {5}},
        {2, T::Horizontal, T::Horizontal, {3, 4, 5}, {}},
        {3, T::Vertical, T::Vertical, {}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        fill();
        put({4, 4}, c.typeA, 1);
        put({5, 4}, c.typeB, 2);
        // The kind is passed in directly, without the table. The board is read right after the
        // call, with no step between, so these lines must clear at once.
        board->doTwoSpecialTilesEliminate(c.kind, {4, 4}, {5, 4}, 1);
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                const bool hit = std::count(c.rows.begin(), c.rows.end(), y) ||
                                 std::count(c.columns.begin(), c.columns.end(), x);
                EXPECT_EQ(board->tileAt({x, y}) == nullptr, hit) << c.kind << " at " << x << "," << y;
            }
        // Whatever the effect has queued is dropped, so that it cannot act on the board filled for
        // the next case.
        board->getActionList()->removeAllActions();
    }
}

TEST_F(EffectsTest, LineCentreOffTheBoardIsSkipped) {
    fill();
    put({4, 7}, T::Horizontal, 1);
    put({4, 8}, T::Horizontal, 2);
    // With the centre in row 8 the three rows would be 7, 8 and 9. The board ends at row 8, so two
    // are cleared and row 6 stays.
    board->doTwoSpecialTilesEliminate(2, {4, 7}, {4, 8}, 1);
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(board->tileAt({x, 7}), nullptr);
        EXPECT_EQ(board->tileAt({x, 8}), nullptr);
        EXPECT_NE(board->tileAt({x, 6}), nullptr);
    }
}

TEST_F(EffectsTest, DoubleSquareIsASuperSquare) {
    fill();
    put({3, 4}, T::Square, 1);
    put({4, 4}, T::Square, 2);
    board->doTwoSpecialTilesEliminate(7, {3, 4}, {4, 4}, 1);
    for (int x = 2; x <= 6; ++x)
        for (int y = 2; y <= 6; ++y) {
            // The centre is left out of the sweep because the super square stays there.
            if (x == 4 && y == 4) continue;
            EXPECT_EQ(board->tileAt({x, y}), nullptr) << x << "," << y;
        }
    ASSERT_NE(board->tileAt({4, 4}), nullptr);
    EXPECT_TRUE(board->tileAt({4, 4})->superSquare);
    EXPECT_NE(board->tileAt({1, 4}), nullptr);
    // The area of 5 by 5 around (4, 4) holds 25 tiles, and all but the centre are gone.
    EXPECT_EQ(count(), 81 - 24);
}

TEST_F(EffectsTest, UnknownKindRemovesTheSelectedTileOnly) {
    fill();
    put({3, 4}, T::Vertical, 1);
    put({4, 4}, T::Square, 2);
    // This call goes through the table: vertical with square has the key 34, which gives the
    // unknown kind 99.
    board->elminateTwoSpecialTiles({3, 4}, {4, 4});
    step(2);
    EXPECT_EQ(board->tileAt({3, 4}), nullptr);
    EXPECT_EQ(count(), 80);
    ASSERT_NE(board->tileAt({4, 4}), nullptr);
    EXPECT_EQ(board->tileAt({4, 4})->getTileType(), T::Square);
}

TEST_F(EffectsTest, AllTileClear) {
    fill();
    put({3, 4}, T::SameColor, 0);
    put({4, 4}, T::SameColor, 0);
    board->doTwoSpecialTilesEliminate(8, {3, 4}, {4, 4}, 0);
    // Only the two swapped tiles are gone at once; the other 79 follow while the board settles.
    EXPECT_EQ(count(), 79);
    settle();
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::PlayEffect, 66));
}

TEST_F(EffectsTest, LightningOnFifteen) {
    fill();
    put({3, 4}, T::Lightning, 1);
    put({4, 4}, T::Lightning, 2);
    board->doTwoSpecialTilesEliminate(12, {3, 4}, {4, 4}, 1);
    EXPECT_EQ(count(), 80);  // a goes at once; the strikes follow 0.1 s apart
    settle();
    // Fifteen struck tiles and the two lightning tiles themselves make 17.
    EXPECT_EQ(count(), 81 - 17);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 61), 15);
}

TEST_F(EffectsTest, LightningTargetsSpreadOut) {
    fill();
    const auto targets = board->getLightningAffectLocations({0, 0}, MapLocation::NullLocation, 5,
                                                            MatchThreeChessBoard::Eliminate);
    ASSERT_EQ(targets.size(), 5u);
    // Each target lies more than two cells from the one before it, counted as columns plus rows.
    for (std::size_t i = 1; i < targets.size(); ++i)
        EXPECT_GT(std::abs(targets[i].x - targets[i - 1].x) + std::abs(targets[i].y - targets[i - 1].y), 2);
    EXPECT_FALSE(larder::inMapLocationList(targets, {0, 0}));
}

TEST_F(EffectsTest, LightningWithFewTargetsStrikesThemAll) {
    put({0, 0}, T::Lightning, 3);
    put({8, 8}, T::Ordinary, 1);
    put({4, 0}, T::Soybean, 0);
    put({0, 6}, T::Wooden, 1);  // not a lightning target
    put({2, 2}, T::Ordinary, 2);
    board->doSpecialTileEliminate(T::Lightning, {0, 0}, 0);
    settle();
    // The lightning, the two ordinary tiles and the soybean are gone, so the wooden box is the
    // only tile left, still in its place.
    EXPECT_EQ(board->getAllTileLocations(), (std::vector<MapLocation>{{0, 6}}));  // boxes do not fall
}

TEST_F(EffectsTest, LightningConversion) {
    fill();
    put({3, 4}, T::Horizontal, 1);
    put({4, 4}, T::Lightning, 2);
    board->doTwoSpecialTilesEliminate(9, {3, 4}, {4, 4}, 1);
    step(7);  // the strikes convert their targets; the release waits 1 s
    EXPECT_EQ(board->events().count(larder::BoardEventKind::ConvertGlow), 5);
    int lines = 0;
    for (const MapLocation& l : board->getAllTileLocations()) {
        const int t = board->tileAt(l)->getTileType();
        // The tile at (3, 4) was placed as a line tile and not converted, so it is left out of the
        // count.
        lines += (t == T::Horizontal || t == T::Vertical) && l != MapLocation{3, 4} ? 1 : 0;
    }
    EXPECT_EQ(lines, 5);
    settle();
    // The five converted tiles and the two swapped ones already make 7. The converted lines clear
    // other tiles as they go off, so fewer than 74 must remain.
    EXPECT_LT(count(), 81 - 5 - 2);
}

TEST_F(EffectsTest, SameColourConversionReleasesEveryConvertedTile) {
    fill();
    put({3, 4}, T::SameColor, 0);
    put({4, 4}, T::Horizontal, 2);
    // Counted before the call, while the colours are still as placed. One is taken off for (4, 4),
    // which has colour 2 itself but is part of the swap and not converted.
    const int yellow = static_cast<int>(board->getSameColorEliminateLocations({3, 4}, 2).size()) - 1;
    board->doTwoSpecialTilesEliminate(4, {3, 4}, {4, 4}, 2);
    settle();
    EXPECT_EQ(board->events().count(larder::BoardEventKind::ConvertGlow), yellow);
    for (const MapLocation& l : board->getAllTileLocations()) EXPECT_NE(board->tileAt(l)->getTileColor(), 2);
    EXPECT_EQ(board->tileAt({3, 4}), nullptr);
}

TEST_F(EffectsTest, SweepTakesTheSwappedColour) {
    fill();
    put({3, 4}, T::SameColor, 0);
    const int blues = static_cast<int>(board->getSameColorEliminateLocations({3, 4}, 1).size());
    ASSERT_GT(blues, 5);
    board->elminateSameColorTile({3, 4}, {4, 4});
    // Works out to 1 + 12 % 4 = 1, the colour counted as blues above.
    const int colour = 1 + (4 + 8) % 4;  // the colour of (4, 4)
    settle();
    for (const MapLocation& l : board->getAllTileLocations()) EXPECT_NE(board->tileAt(l)->getTileColor(), colour);
    EXPECT_EQ(board->tileAt({3, 4}), nullptr);
}

TEST_F(EffectsTest, SweepWithSoybeansAndTofu) {
    // On the bottom row, apart: the tofu they become cannot line up.
    for (int x : {5, 8}) put({x, 8}, T::Soybean, 0);
    put({1, 8}, T::SameColor, 0);
    put({2, 8}, T::Soybean, 0);
    board->elminateSameColorTile({1, 8}, {2, 8});
    settle();
    EXPECT_TRUE(board->getSameTypeLocations(T::Soybean).empty());
    // The swapped soybean is turned into tofu as well, together with the two at columns 5 and 8.
    EXPECT_EQ(board->getSameTypeLocations(T::Tofu).size(), 3u);
    // Swapped with tofu, a sweep clears every tofu.
    const auto tofu = board->getSameTypeLocations(T::Tofu);
    put({0, 0}, T::SameColor, 0);
    // The two cells need not be neighbours for this call.
    board->elminateSameColorTile({0, 0}, tofu.front());
    settle();
    EXPECT_TRUE(board->getSameTypeLocations(T::Tofu).empty());
}

TEST_F(EffectsTest, SweepWithoutFiveOfAColourWaits) {
    put({0, 0}, T::SameColor, 0);
    for (int x : {2, 4, 6, 8}) put({x, 8}, T::Ordinary, 3);
    // Four red tiles are one too few, and 0 means that no colour qualifies.
    EXPECT_EQ(board->getLargestNumberColor(), 0);
    // Colour 0 leaves the choice to the board, which finds none, so the sweep tile stays and
    // remains active as the mark of a waiting sweep.
    board->doSpecialTileEliminate(T::SameColor, {0, 0}, 0);
    settle();
    ASSERT_NE(board->tileAt({0, 0}), nullptr);
    EXPECT_EQ(board->tileAt({0, 0})->getTileType(), T::SameColor);
    EXPECT_TRUE(board->tileAt({0, 0})->isActive());
    // A fifth red tile: the next fall step releases the waiting sweep.
    put({1, 8}, T::Ordinary, 3);
    board->adjustTiles();
    settle();
    EXPECT_TRUE(board->getSameTypeLocations(T::SameColor).empty());
    // Five red tiles and the sweep were all that was on the board, so nothing may be left.
    EXPECT_TRUE(board->getAllTileLocations().empty());
}

TEST_F(EffectsTest, SecondSweepOfAWaveWaits) {
    put({0, 0}, T::SameColor, 0);
    put({1, 0}, T::SameColor, 0);
    board->getActionList()->pushBack(larder::SyncAction::create());
    board->doSpecialTileEliminate(T::SameColor, {0, 0}, 1);
    board->doSpecialTileEliminate(T::SameColor, {1, 0}, 1);
    // The first sweep has started and its tile is no longer active; the second keeps its active
    // mark and adds no sweep action of its own.
    EXPECT_FALSE(board->tileAt({0, 0})->isActive());
    EXPECT_TRUE(board->tileAt({1, 0})->isActive());
    int sweeps = 0;
    for (larder::ActionBase* a = board->getActionList()->getFirst(); a; a = board->getActionList()->getNext(a))
        sweeps += a->getId() == MatchThreeChessBoard::kIdSameColor ? 1 : 0;
    EXPECT_EQ(sweeps, 1);
}

TEST_F(EffectsTest, LargestColourPrefersTheSmallestOnTies) {
    for (int x = 0; x < 5; ++x) {
        put({x, 0}, T::Ordinary, 4);
        put({x, 1}, T::Ordinary, 2);
    }
    put({0, 2}, T::Ordinary, 2);
    // Counted, this tile would give colour 2 six against five and there would be no tie to test.
    board->tileAt({0, 2})->active();  // active tiles do not count
    EXPECT_EQ(board->getLargestNumberColor(), 2);
    // The colours come back in ascending order, although colour 4 was placed first.
    EXPECT_EQ(board->getCurrentColors(), (std::vector<int>{2, 4}));
}

// The conversion's start delay c (the pulse, 0.3 s, and 0.08 s per target)
// is counted once: the conversions begin at e + 0.3 s with e = the longest
// flight (pulse and distance at 1200 units a second) + c. Counted twice,
// 15 targets came about 2 s late.
TEST_F(EffectsTest, SameColourConversionCountsItsStartDelayOnce) {
    fill();
    const MapLocation origin{4, 4};
    put(origin, T::SameColor, 0);
    std::vector<MapLocation> targets = board->getSameColorEliminateLocations(origin, 2);
    ASSERT_GE(targets.size(), 15u);
    // Cutting the list to 15 fixes the part of the delay that grows with the number of targets at
    // 0.08 * 15 = 1.2 s.
    targets.resize(15);
    const float pulse = 0.16f + 0.13f;
    float longest = 0;
    const eng::Vec2 from = MatchThreeChessBoard::positionForMapLoction(origin);
    // A target 600 units away, for example, takes 0.29 + 600 / 1200 = 0.79 s.
    for (const MapLocation& l : targets)
        longest = std::max(longest, pulse + from.distance(MatchThreeChessBoard::positionForMapLoction(l)) / 1200.0f);
    // Comes to 0.29 + 0.3 + 1.2 = 1.79 s.
    const float c = pulse + 0.3f + 0.08f * 15;
    board->doSameColorConvert(origin, targets, T::Horizontal);
    float t = 0;
    // The limit of 10 s ends the loop if no glow ever comes; the comparison below then fails.
    while (t < 10 && board->events().count(larder::BoardEventKind::ConvertGlow) == 0) {
        step();
        t += kDt;
    }
    // Time moves in whole steps, so the glow may be noticed a little late; two steps of tolerance
    // cover that and still tell a delay counted twice.
    EXPECT_NEAR(t, longest + c + 0.3f, 2 * kDt);
}
