// Crabs: placement from the "lock" layer, hits through their tiles,
// healing, and the crab step's walks.
#include "ElementTestSupport.h"

#include <set>

#include "board/elements/MatchThreeCrab.h"

using namespace element_test;
using larder::MatchThreeCrab;

class CrabTest : public ElementFixture {
protected:
    // A field of the given "tile" rows (no spawn points) with crabs from
    // the "lock" rows; a blue goal keeps the level going.
    void crabBoard(const Layer& tiles, const Layer& lock, int seed = 7) {
        MapSpec m;
        m.layers["tile"] = tiles;
        m.layers["lock"] = lock;
        makeElementBoard(m, withGoals({{30, 50}}), {}, seed);
        ASSERT_NE(board, nullptr);
        // A field this small has no move: the start ends the level at once,
        // which these cases set aside to watch the crabs.
        board->setComplete(false);
    }
    MapLocation cellOf(const MatchThreeCrab* crab) const {
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (board->tileAt({x, y}) && board->tileAt({x, y}) == crab->tile) return {x, y};
        return MapLocation::NullLocation;
    }
    void crabStep() {
        board->processCrabs();
        settle();
    }
};

TEST_F(CrabTest, PlacedOnTilesOnlyInMapOrder) {
    crabBoard({"2 2 0 1 2 2 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 2 0 0 0 0"},
              {"50 49 49 49 12 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 49 0 0 0 0"});
    const std::vector<MatchThreeCrab*> crabs = board->getCrabs();
    ASSERT_EQ(crabs.size(), 3u);  // none on the hole at (2,0) or the empty cell at (3,0)
    EXPECT_EQ(cellOf(crabs[0]), (MapLocation{0, 0}));
    EXPECT_EQ(crabs[0]->maxLevel, 2);
    EXPECT_EQ(crabs[0]->level, 2);
    EXPECT_EQ(cellOf(crabs[1]), (MapLocation{1, 0}));
    EXPECT_EQ(crabs[1]->maxLevel, 1);
    EXPECT_EQ(cellOf(crabs[2]), (MapLocation{4, 2}));
    EXPECT_EQ(board->tileAt({4, 0})->getLockLevel(), 1);
    const T* held = board->tileAt({0, 0});
    EXPECT_TRUE(held->isLocked());
    EXPECT_FALSE(held->canFallDown());
    EXPECT_FALSE(held->canTouch());
    EXPECT_FALSE(held->canConvert());
    EXPECT_FALSE(held->isMatch(board->tileAt({5, 0})));
    ASSERT_NE(held->getAttachment(T::TagCrab), nullptr);
    EXPECT_EQ(held->getAttachment(T::TagCrab)->animation, "daiji_da_1");
    EXPECT_EQ(board->tileAt({1, 0})->getAttachment(T::TagCrab)->animation, "daiji_x1");
}

TEST_F(CrabTest, AHeldTileDoesNotFall) {
    crabBoard({"0 0 0 0 2 0 0 0 0", "0 0 0 0 1 0 0 0 0", "0 0 0 0 1 0 0 0 0"},
              {"0 0 0 0 49 0 0 0 0"});
    const T* held = board->tileAt({4, 0});
    board->getActionList()->pushBack(board->getActionAdjustTiles());
    settle();
    EXPECT_EQ(board->tileAt({4, 0}), held);
}

TEST_F(CrabTest, ASmallCrabInALineDiesAndFreesItsTile) {
    crabBoard(filled(1), {});
    for (int x = 0; x < 9; ++x) put({x, 4}, T::Ordinary, 1 + x % 3);
    T* held = board->tileAt({6, 4});
    held->setCrabLevel(1);
    board->setIceLevel({6, 4}, 2);
    put({2, 4}, T::Horizontal, 2);
    board->doLinearEliminate({2, 4}, true);
    EXPECT_EQ(board->tileAt({6, 4}), held);
    EXPECT_FALSE(held->hasCrab());
    EXPECT_TRUE(held->canTouch());
    EXPECT_TRUE(board->getCrabs().empty());
    EXPECT_EQ(held->getAttachment(T::TagCrab), nullptr);
    EXPECT_EQ(board->getIceLevel({6, 4}), 2);  // no ice goal on this level
}

TEST_F(CrabTest, ABigCrabHealsAtTheSecondCrabStepAfterItsHit) {
    // Boxed in by holes, so it only heals.
    crabBoard({"0 0 0 0 0 0 0 0 0", "0 0 0 0 2 0 0 0 0"}, {"0 0 0 0 0 0 0 0 0", "0 0 0 0 50 0 0 0 0"});
    MatchThreeCrab* crab = board->getCrabs().front();
    board->setRound(4);
    board->eliminateTile({4, 1}, false, true, false);
    EXPECT_EQ(crab->level, 1);
    EXPECT_EQ(crab->lastHitRound, 4);
    EXPECT_EQ(board->tileAt({4, 1})->getAttachment(T::TagCrab)->animation, "daiji_da_2");
    board->setRound(5);
    crabStep();
    EXPECT_EQ(crab->level, 1);
    board->setRound(6);
    crabStep();
    EXPECT_EQ(crab->level, 2);
    EXPECT_EQ(board->tileAt({4, 1})->getAttachment(T::TagCrab)->animation, "daiji_da_1");
    board->setRound(9);
    crabStep();
    EXPECT_EQ(crab->level, 2);  // never above its size
}

TEST_F(CrabTest, ASecondHitBeforeHealingKillsABigCrab) {
    crabBoard({"0 0 0 0 0 0 0 0 0", "0 0 0 0 2 0 0 0 0"}, {"0 0 0 0 0 0 0 0 0", "0 0 0 0 50 0 0 0 0"});
    board->setRound(4);
    board->eliminateTile({4, 1}, false, true, false);
    board->setRound(5);
    crabStep();
    board->eliminateTile({4, 1}, false, true, false);
    EXPECT_TRUE(board->getCrabs().empty());
    ASSERT_NE(board->tileAt({4, 1}), nullptr);
    EXPECT_FALSE(board->tileAt({4, 1})->hasCrab());
}

TEST_F(CrabTest, WhereACrabMayWalk) {
    struct Case {
        const char* name;
        int type, value, lock;
        bool walks;
    };
    const Case cases[] = {
        {"an ordinary tile", T::Ordinary, 2, 0, true},
        {"a special tile", T::Horizontal, 2, 0, true},
        {"a soybean", T::Soybean, 0, 0, true},
        {"a pepper", T::Pepper, 0, 0, false},
        {"a shrimp", T::Shrimp, 0, 0, false},
        {"a locked tile", T::Ordinary, 2, 1, false},
        {"a wooden box", T::Wooden, 2, 0, false},
        {"bamboo", T::Bamboo, 2, 0, false},
        {"water", T::Water, 1, 0, false},
        {"an empty cell", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A crab at (4,4) whose only neighbouring cell is (5,4).
        crabBoard({"0", "0", "0", "0", "0 0 0 0 2 1 0 0 0"}, {"0", "0", "0", "0", "0 0 0 0 49 0 0 0 0"});
        if (c.type != 0) put({5, 4}, c.type, c.value)->setLockLevel(c.lock);
        MatchThreeCrab* crab = board->getCrabs().front();
        crabStep();
        EXPECT_EQ(cellOf(crab), c.walks ? (MapLocation{5, 4}) : (MapLocation{4, 4})) << c.name;
        TearDown();
        SetUp();
    }
}

TEST_F(CrabTest, CrabsInARowWalkIntoCellsLeftInTheSameStep) {
    // A corridor (0,0)..(2,0): the first crab is boxed in until the second
    // has moved on, and then takes the cell it left.
    crabBoard({"2 2 2 0 0 0 0 0 0"}, {"49 49 0 0 0 0 0 0 0"});
    const std::vector<MatchThreeCrab*> crabs = board->getCrabs();
    ASSERT_EQ(crabs.size(), 2u);
    crabStep();
    EXPECT_EQ(cellOf(crabs[0]), (MapLocation{1, 0}));
    EXPECT_EQ(cellOf(crabs[1]), (MapLocation{2, 0}));
    EXPECT_FALSE(board->tileAt({0, 0})->hasCrab());
    // The next step: the second crab is cornered, the first walks back.
    crabStep();
    EXPECT_EQ(cellOf(crabs[0]), (MapLocation{0, 0}));
    EXPECT_EQ(cellOf(crabs[1]), (MapLocation{1, 0}));
}

TEST_F(CrabTest, ABoxedInCrabStays) {
    // Board edges, another crab, a hole, a wooden box.
    crabBoard({"2 2 0", "44 0 0"}, {"49 49 0"});
    const std::vector<MatchThreeCrab*> crabs = board->getCrabs();
    crabStep();
    EXPECT_EQ(cellOf(crabs[0]), (MapLocation{0, 0}));
    EXPECT_EQ(cellOf(crabs[1]), (MapLocation{1, 0}));
}

TEST_F(CrabTest, NothingMovesOrHealsOnceTheLevelIsComplete) {
    crabBoard(filled(2), {"0", "0", "0", "0", "0 0 0 0 50 0 0 0 0"});
    MatchThreeCrab* crab = board->getCrabs().front();
    board->setRound(1);
    board->eliminateTile({4, 4}, false, true, false);
    ASSERT_EQ(crab->level, 1);
    board->setRound(8);
    board->setComplete(true);
    crabStep();
    EXPECT_EQ(cellOf(crab), (MapLocation{4, 4}));
    EXPECT_EQ(crab->level, 1);
    board->setComplete(false);
    crabStep();
    EXPECT_NE(cellOf(crab), (MapLocation{4, 4}));
    EXPECT_EQ(crab->level, 2);
}

TEST_F(CrabTest, WalksFollowTheBoardsSeed) {
    // Several crabs for several steps: the same seed walks the same paths,
    // and over the steps the crabs go every way.
    auto walk = [this](int seed) {
        crabBoard(filled(2), {"0", "0 49 0 0 0 0 0 49", "0", "0", "0 0 0 0 50", "0", "0", "0 49 0 0 0 0 0 49"}, seed);
        std::vector<MapLocation> path;
        for (int i = 0; i < 12; ++i) {
            crabStep();
            for (const MatchThreeCrab* c : board->getCrabs()) path.push_back(cellOf(c));
        }
        TearDown();
        SetUp();
        return path;
    };
    const std::vector<MapLocation> first = walk(11);
    EXPECT_EQ(walk(11), first);
    EXPECT_NE(walk(12), first);
    std::set<int> directions;
    for (std::size_t i = 5; i < first.size(); ++i)
        directions.insert(larder::getDirectionByLocations(first[i - 5], first[i]));
    for (int d = 0; d < 4; ++d) EXPECT_TRUE(directions.count(d)) << "direction " << d;
}
