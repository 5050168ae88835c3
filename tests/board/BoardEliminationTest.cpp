// Hits on tiles, hits on neighbours, lines and squares.
#include "BoardTestSupport.h"

using namespace board_test;

// Checks what a single hit does to a tile, its ice and its neighbours, and then what lines,
// squares and the clearing of specials do with many hits. The fixture builds a board with goals
// set; the tests place tiles by hand, give them lock, crab or ice levels, call the board directly
// and read back cells, score and goal counts. Such a call changes the grid at once, but a special
// tile hit by another one is released through the action list, so those tests run frames before
// their last checks. Neighbour hits also leave a flag on the tile, which lasts until
// resetTilesFlag().
class EliminationTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        larder::LevelRecord r = record("level.tmx");
        // Goals for every obstacle kind; with the ice goal, eliminations demote ice.
        for (int c : {18, 20, 21, 22, 24, 28, 29}) r.set(c, 50);
        MapSpec m;
        m.layers["tile"] = filled(1);
        makeBoard(m, r);
    }
};

// Every row hits the same cell, which has ice level 3. A hit is used up by the outermost layer: a
// lock or crab drops one level and shields both tile and ice, so "lock 2" ends with lock 1, ice 3
// and no score.
TEST_F(EliminationTest, DirectHits) {
    struct Case {
        const char* name;
        int type, value, lock, crab;
        bool removed;
        int wantLevel, wantLock, wantCrab, wantScore;
        bool iceDemoted;
    };
    // The ice does not simply follow removal: a wooden or bamboo tile at level 1 goes but leaves
    // the ice at 3, while a square in its first stage stays and still lowers it to 2. The injector
    // counts up, from 1 to 2.
    const Case cases[] = {
        {"ordinary", T::Ordinary, 2, 0, 0, true, 0, 0, 0, 100, true},
        {"lock 1", T::Ordinary, 2, 1, 0, false, 0, 0, 0, 0, false},
        {"lock 2", T::Ordinary, 2, 2, 0, false, 0, 1, 0, 0, false},
        {"crab", T::Ordinary, 2, 0, 2, false, 0, 0, 1, 0, false},
        {"square first stage", T::Square, 3, 0, 0, false, 0, 0, 0, 0, true},
        {"wooden 2", T::Wooden, 2, 0, 0, false, 1, 0, 0, 0, false},
        {"wooden 1", T::Wooden, 1, 0, 0, true, 0, 0, 0, 0, false},
        {"pepper", T::Pepper, 0, 0, 0, false, 0, 0, 0, 0, false},
        {"water", T::Water, 1, 0, 0, true, 0, 0, 0, 0, true},
        {"injector", T::ShrimpInjector, 1, 0, 0, false, 2, 0, 0, 0, false},
        {"bamboo 1", T::Bamboo, 1, 0, 0, true, 0, 0, 0, 0, false},
        {"stockpot", T::Stockpot, 0, 0, 0, true, 0, 0, 0, 0, true},
        {"tofu", T::Tofu, 0, 0, 0, true, 0, 0, 0, 0, true},
    };
    const MapLocation at{4, 4};
    for (const Case& c : cases) {
        T* t = put(at, c.type, c.value);
        t->setLockLevel(c.lock);
        t->setCrabLevel(c.crab);
        // The cell is shared by the rows, so its ice must be set back to 3 before the next hit.
        board->setIceLevel(at, 3);
        const int score = board->eliminateTile(at, false, true, false);
        EXPECT_EQ(score, c.wantScore) << c.name;
        EXPECT_EQ(board->getIceLevel(at), c.iceDemoted ? 2 : 3) << c.name;
        // Once the tile has left the board, t is not read again; the wanted levels in these rows
        // are just filler.
        if (c.removed) {
            EXPECT_EQ(board->tileAt(at), nullptr) << c.name;
            continue;
        }
        // Comparing pointers shows that the same tile survived, not that another one took its
        // place.
        ASSERT_EQ(board->tileAt(at), t) << c.name;
        EXPECT_EQ(t->getTileLevel(), c.wantLevel) << c.name;
        EXPECT_EQ(t->getLockLevel(), c.wantLock) << c.name;
        EXPECT_EQ(t->getCrabLevel(), c.wantCrab) << c.name;
    }
}

// The second argument is the force flag: without it the pepper stays and scores 0, with it the
// same call removes the tile.
TEST_F(EliminationTest, ForceRemovesSolidTiles) {
    put({2, 2}, T::Pepper, 0);
    EXPECT_EQ(board->eliminateTile({2, 2}, false, true, false), 0);
    EXPECT_NE(board->tileAt({2, 2}), nullptr);
    board->eliminateTile({2, 2}, true, true, false);
    EXPECT_EQ(board->tileAt({2, 2}), nullptr);
}

// The hit goes to the ordinary tile at (4,4), and the checks look at its right-hand neighbour. An
// ordinary neighbour is left alone, and a locked wooden one keeps its level.
TEST_F(EliminationTest, NeighbourHits) {
    struct Case {
        const char* name;
        int type, value, lock;
        bool removed;
        int wantLevel;
        int goalKind;  // -1: no goal counted
    };
    const Case cases[] = {
        {"wooden 2", T::Wooden, 2, 0, false, 1, -1},
        {"wooden 1", T::Wooden, 1, 0, true, 0, larder::ClearWooden},
        {"locked wooden", T::Wooden, 1, 1, false, 1, -1},
        {"water", T::Water, 1, 0, true, 0, larder::ClearWater},
        {"shrimp", T::Shrimp, 0, 0, true, 0, larder::CollectShrimp},
        {"injector", T::ShrimpInjector, 1, 0, false, 2, -1},
        {"bamboo 1", T::Bamboo, 1, 0, true, 0, larder::ClearBamboo},
        {"ordinary", T::Ordinary, 3, 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        put({4, 4}, T::Ordinary, 2);
        T* n = put({5, 4}, c.type, c.value);
        n->setLockLevel(c.lock);
        // Read just before the hit, so the row checks a drop of exactly one, whatever the count
        // was.
        const int before = c.goalKind >= 0 ? board->getRule()->getNumber(c.goalKind) : 0;
        board->eliminateTile({4, 4}, false, true, false);
        // Without the reset, a neighbour flag from this row could swallow the hit of a later one.
        board->resetTilesFlag();
        EXPECT_EQ(board->tileAt({5, 4}) == nullptr, c.removed) << c.name;
        if (!c.removed) {
            EXPECT_EQ(n->getTileLevel(), c.wantLevel) << c.name;
        }
        if (c.goalKind >= 0) {
            EXPECT_EQ(board->getRule()->getNumber(c.goalKind), before - 1) << c.name;
        }
    }
}

// Two neighbours vanish in the same turn, yet the box goes from 3 to 2, not to 1. After the flags
// are reset, the next neighbour takes it to 1.
TEST_F(EliminationTest, OneHitPerTurnOnAWoodenBox) {
    put({4, 4}, T::Wooden, 3);
    put({3, 4}, T::Ordinary, 1);
    put({5, 4}, T::Ordinary, 2);
    board->eliminateTile({3, 4}, false, true, false);
    board->eliminateTile({5, 4}, false, true, false);
    EXPECT_EQ(board->tileAt({4, 4})->getTileLevel(), 2);
    board->resetTilesFlag();
    put({3, 4}, T::Ordinary, 1);
    board->eliminateTile({3, 4}, false, true, false);
    EXPECT_EQ(board->tileAt({4, 4})->getTileLevel(), 1);
}

// Of three cells, one tile is removed, which gives the score of 100. The locked tile loses its
// lock and stays, and the horizontal special is passed over.
TEST_F(EliminationTest, GroupSparesUnlockedSpecialsAndHitsLocks) {
    put({0, 0}, T::Ordinary, 1);
    put({1, 0}, T::Ordinary, 1)->setLockLevel(1);
    put({2, 0}, T::Horizontal, 1);
    board->setIceLevel({1, 0}, 2);
    const int score = board->eliminateNonSpecialTiles({{0, 0}, {1, 0}, {2, 0}}, true);
    EXPECT_EQ(score, 100);
    EXPECT_EQ(board->tileAt({0, 0}), nullptr);
    ASSERT_NE(board->tileAt({1, 0}), nullptr);
    EXPECT_EQ(board->tileAt({1, 0})->getLockLevel(), 0);
    EXPECT_EQ(board->getIceLevel({1, 0}), 2);  // the lock took the hit
    EXPECT_NE(board->tileAt({2, 0}), nullptr);
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::ShowCombo));
}

// The alternating values keep the row free of ready-made groups. The hits should not depend on
// colour, as a line clears what it crosses.
TEST_F(EliminationTest, LineClearsItsRowAndItsIceTwice) {
    for (int x = 0; x < 9; ++x) put({x, 4}, T::Ordinary, 1 + x % 2);
    put({4, 4}, T::Horizontal, 3);
    put({6, 4}, T::Pepper, 0);
    // Level 3 leaves room to tell two hits from one: the cell must end at 1.
    board->setIceLevel({4, 4}, 3);
    board->setIceLevel({1, 4}, 1);
    board->doSpecialTileEliminate(T::Horizontal, {4, 4}, 0);
    for (int x = 0; x < 9; ++x) {
        if (x == 6) {
            EXPECT_NE(board->tileAt({x, 4}), nullptr) << "a pepper is solid";
        } else {
            EXPECT_EQ(board->tileAt({x, 4}), nullptr) << x;
        }
    }
    EXPECT_EQ(board->getIceLevel({4, 4}), 1);
    EXPECT_EQ(board->getIceLevel({1, 4}), 0);
    // Nine cells less the line tile and the pepper leave seven ordinary tiles at 100, on top of
    // 1000 for the special.
    EXPECT_EQ(board->getRule()->getScore(), 1000 + 7 * 100);
}

TEST_F(EliminationTest, LineReleasesTheSpecialsItCrosses) {
    for (int x = 0; x < 9; ++x) put({x, 4}, T::Ordinary, 1 + x % 2);
    for (int y = 0; y < 9; ++y)
        if (y != 4) put({7, y}, T::Ordinary, 4 + y % 2);
    put({1, 4}, T::Horizontal, 3);
    put({7, 4}, T::Vertical, 3);
    board->doSpecialTileEliminate(T::Horizontal, {1, 4}, 0);
    // The vertical is released through the action list.
    EXPECT_NE(board->tileAt({7, 0}), nullptr);
    // At this point the vertical is marked but still stands, and its column is untouched.
    EXPECT_TRUE(board->tileAt({7, 4})->triggered);
    step(2);
    for (int y = 0; y < 9; ++y) EXPECT_EQ(board->tileAt({7, y}), nullptr) << y;
}

// The first blast clears the eight cells around the square and keeps the square itself, active and
// with a count of 1. The second call then takes the tile away.
TEST_F(EliminationTest, SquareExplodesTwice) {
    for (int x = 2; x <= 6; ++x)
        for (int y = 2; y <= 6; ++y) put({x, y}, T::Ordinary, 1 + (x + y) % 3);
    put({4, 4}, T::Square, 2);
    board->setIceLevel({4, 4}, 3);
    board->doSpecialTileEliminate(T::Square, {4, 4}, 0);
    for (int x = 3; x <= 5; ++x)
        for (int y = 3; y <= 5; ++y)
            if (x != 4 || y != 4) {
                EXPECT_EQ(board->tileAt({x, y}), nullptr);
            }
    EXPECT_NE(board->tileAt({2, 2}), nullptr);
    T* sq = board->tileAt({4, 4});
    ASSERT_NE(sq, nullptr);
    EXPECT_EQ(sq->getEliminateCount(), 1);
    EXPECT_TRUE(sq->isActive());
    // The queued wait is what keeps the square pending between its two blasts; here the test
    // triggers the second one itself.
    EXPECT_TRUE(board->getActionList()->isExist(MatchThreeChessBoard::kIdSquareWait));
    EXPECT_EQ(board->getIceLevel({4, 4}), 2);  // the first stage hits the tile only
    board->doSpecialTileEliminate(T::Square, {4, 4}, 0);
    EXPECT_EQ(board->tileAt({4, 4}), nullptr);
    // The last stage removes the tile and hits the empty cell as well.
    EXPECT_EQ(board->getIceLevel({4, 4}), 0);
}

// The order is part of the contract: the origin comes first, then the cells outward on one side up
// to the edge, then the other side.
TEST_F(EliminationTest, TargetLists) {
    EXPECT_EQ(MatchThreeChessBoard::getHorizontalEliminateLocations({2, 5}),
              (std::vector<MapLocation>{{2, 5}, {1, 5}, {0, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}}));
    EXPECT_EQ(MatchThreeChessBoard::getVerticalEliminateLocations({0, 7}).size(), 9u);
    EXPECT_EQ(MatchThreeChessBoard::getVerticalEliminateLocations({0, 7})[1], (MapLocation{0, 6}));
    // In a corner the square is clipped to the board, so radius 1 gives four cells instead of
    // nine.
    EXPECT_EQ(MatchThreeChessBoard::getSquareEliminateLocations({0, 0}, 1),
              (std::vector<MapLocation>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(MatchThreeChessBoard::getSquareEliminateLocations({4, 4}, 2).size(), 25u);
}

// The vertical lies in the row of the horizontal, so it can be reached both ways, but it must
// score once. The ordinary tile at (4,0) falls to the vertical's column.
TEST_F(EliminationTest, ClearAllSpecialTilesUntilNoneIsLeft) {
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) clearCell({x, y});
    put({0, 8}, T::Horizontal, 1);
    put({4, 8}, T::Vertical, 2);
    put({4, 0}, T::Ordinary, 3);
    board->clearAllSpecialTiles();
    settle();
    EXPECT_TRUE(board->getAllTileLocations().empty());
    EXPECT_EQ(board->getRule()->getScore(), 1000 + 1000 + 100);
}

TEST_F(EliminationTest, HarmfulLocationsWeighObstacles) {
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) clearCell({x, y});
    put({0, 0}, T::Ordinary, 1);
    put({1, 0}, T::Wooden, 3);
    put({2, 0}, T::Ordinary, 2)->setLockLevel(2);
    put({3, 0}, T::Water, 1);
    board->setIceLevel({3, 0}, 1);
    board->setIceLevel({5, 5}, 2);
    EXPECT_EQ(board->getHarmfulLocations(true, false), (std::vector<MapLocation>{{0, 0}}));
    // Weight is expressed by repeating a location, once per hit still needed. Water at level 1
    // over ice at level 1 therefore appears twice, and ice counts even on an empty cell such as
    // (5,5).
    const auto all = board->getHarmfulLocations(true, true);
    EXPECT_EQ(std::count(all.begin(), all.end(), MapLocation{1, 0}), 3);
    EXPECT_EQ(std::count(all.begin(), all.end(), MapLocation{2, 0}), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), MapLocation{3, 0}), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), MapLocation{5, 5}), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), MapLocation{0, 0}), 1);
}

// (2,2) touches the start only diagonally and is reached through (1,2); (4,4) matches too but has
// no link to the group.
TEST_F(EliminationTest, FloodFillOverMatchingNeighbours) {
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) clearCell({x, y});
    for (MapLocation l : {MapLocation{1, 1}, MapLocation{1, 2}, MapLocation{2, 2}, MapLocation{4, 4}})
        put(l, T::Water, 1);
    std::vector<MapLocation> out;
    board->collectNeighbouringTiles(out, {1, 1}, [](const T* t) { return t->isWater(); });
    EXPECT_EQ(out, (std::vector<MapLocation>{{1, 1}, {1, 2}, {2, 2}}));
}
