// Ice, locks, wooden boxes and bamboo: what a hit does to each, what
// counts for their goals, and bamboo growing back.
#include "ElementTestSupport.h"

using namespace element_test;

namespace {
constexpr int kIceGoal = 29, kWoodenGoal = 28, kBambooGoal = 21;
}

class ObstacleTest : public ElementFixture {
protected:
    // An empty field (no tiles, no spawn points) with the given goals.
    void emptyBoard(std::vector<std::pair<int, int>> goals, Layer ice = {}) {
        MapSpec m;
        m.layers["tile"] = filled(1);
        if (!ice.empty()) m.layers["ice"] = ice;
        makeElementBoard(m, withGoals(std::move(goals)));
        ASSERT_NE(board, nullptr);
    }
    int goal(int kind) const { return board->getRule()->getNumber(kind); }
};

// An ice level is the map's code minus 8: 9, 10 and 11 give 1, 2 and 3, while 5 and 1 give none.
// Code 52 on the second row gives no ice either, but makes inOil true for its cell.
TEST_F(ObstacleTest, IceCodesAndTheIceGoal) {
    // Codes 1..8 come out at level 0 or below: no ice, and nothing to count.
    emptyBoard({{kIceGoal, 99}}, {"9 10 11 5 8 1 0 0 0", "52 0 0 0 0 0 0 0 0"});
    struct Case {
        MapLocation cell;
        int level;
    };
    const Case cases[] = {{{0, 0}, 1}, {{1, 0}, 2}, {{2, 0}, 3}, {{3, 0}, 0}, {{4, 0}, 0}, {{5, 0}, 0}, {{0, 1}, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(board->getIceLevel(c.cell), c.level) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(board->hasIceAt(c.cell), c.level > 0) << c.cell.x << "," << c.cell.y;
    }
    // The level asks for 99, but the goal becomes the number of cells that hold ice, here three,
    // whatever their levels.
    EXPECT_EQ(goal(larder::ClearIce), 3);
    EXPECT_TRUE(board->inOil({0, 1}));
}

// Ice under an ordinary tile or a first-stage square goes from 2 to 1. A lock, a crab, a box or
// bamboo takes the hit itself and shields the ice, and a box or bamboo does so even on the hit
// that removes it.
TEST_F(ObstacleTest, WhatDemotesIce) {
    emptyBoard({{kIceGoal, 1}, {30, 50}});
    struct Case {
        const char* name;
        int type, value, lock, crab;
        int wantIce;  // from 2
    };
    const Case cases[] = {
        {"an ordinary tile removed", T::Ordinary, 1, 0, 0, 1},
        {"a lock that takes the hit", T::Ordinary, 1, 1, 0, 2},
        {"a crab that takes the hit", T::Ordinary, 1, 0, 1, 2},
        {"a wooden box that loses a level", T::Wooden, 2, 0, 0, 2},
        {"a wooden box on its last hit", T::Wooden, 1, 0, 0, 2},
        {"bamboo on its last hit", T::Bamboo, 1, 0, 0, 2},
        {"a square's first stage", T::Square, 1, 0, 0, 1},
    };
    const MapLocation at{4, 4};
    for (const Case& c : cases) {
        T* t = put(at, c.type, c.value);
        t->setLockLevel(c.lock);
        t->setCrabLevel(c.crab);
        board->setIceLevel(at, 2);
        board->eliminateTile(at, false, true, false);
        EXPECT_EQ(board->getIceLevel(at), c.wantIce) << c.name;
        board->resetTilesFlag();
    }
    // An elimination that reaches an empty cell demotes its ice.
    clearCell(at);
    board->setIceLevel(at, 2);
    board->eliminateNonSpecialTiles({at}, false);
    EXPECT_EQ(board->getIceLevel(at), 1);
}

// With the square at {4,4} and {3,3} as a corner, the area spans columns 3 to 5, so {6,4} is the
// nearest cell outside it on that row and keeps its 2 levels.
TEST_F(ObstacleTest, IceOnAnEmptyCellInASquareExplosionLosesOneLevel) {
    emptyBoard({{kIceGoal, 5}});
    put({4, 4}, T::Square, 2);
    board->setIceLevel({3, 3}, 2);  // empty cell, corner of the area
    board->setIceLevel({4, 4}, 3);  // under the square itself
    board->setIceLevel({6, 4}, 2);  // outside the area
    board->doSquareEliminate({4, 4});
    EXPECT_EQ(board->getIceLevel({3, 3}), 1);
    EXPECT_EQ(board->getIceLevel({6, 4}), 2);
    // The square stays for its second stage: its own cell is hit once, as
    // the origin, and the area passes over the special still standing there.
    EXPECT_EQ(board->getIceLevel({4, 4}), 2);
}

TEST_F(ObstacleTest, LastIceLevelCountsForTheGoal) {
    // Code 10 is ice at level 2, so the cell needs two hits. Only the hit that takes it from 1 to
    // 0 counts for the goal, and that also completes the level.
    emptyBoard({{kIceGoal, 1}}, {"10 0 0 0 0 0 0 0 0"});
    ASSERT_EQ(goal(larder::ClearIce), 1);
    board->eliminateNonSpecialTiles({{0, 0}}, false);
    EXPECT_EQ(board->getIceLevel({0, 0}), 1);
    EXPECT_EQ(goal(larder::ClearIce), 1);
    board->eliminateNonSpecialTiles({{0, 0}}, false);
    EXPECT_EQ(board->getIceLevel({0, 0}), 0);
    EXPECT_EQ(goal(larder::ClearIce), 0);
    EXPECT_TRUE(board->isComplete());
    // Nothing is left to demote.
    board->eliminateNonSpecialTiles({{0, 0}}, false);
    EXPECT_EQ(goal(larder::ClearIce), 0);
}

TEST_F(ObstacleTest, WithoutAnIceGoalIceIsNeverDemoted) {
    // Code 11 is ice at level 3. One cell gets a tile and the other stays empty, so both ways of
    // reaching ice are tried.
    emptyBoard({{30, 10}}, {"11 11 0 0 0 0 0 0 0"});
    put({0, 0}, T::Ordinary, 2);
    board->eliminateTile({0, 0}, false, true, false);
    board->eliminateNonSpecialTiles({{1, 0}}, false);
    // The direct call shows that the goal is checked in demoteIce or below it, not just by its
    // callers.
    board->demoteIce({1, 0});
    EXPECT_EQ(board->getIceLevel({0, 0}), 3);
    EXPECT_EQ(board->getIceLevel({1, 0}), 3);
}

// Three hits in all: the first takes the lock from 2 to 1, the second from 1 to 0, and only the
// third removes the tile and the ice under it. Until then the ice keeps its level, since the lock
// takes the hits.
TEST_F(ObstacleTest, ALevelTwoLockTakesTwoHitsAndHoldsItsTile) {
    emptyBoard({{kIceGoal, 1}, {30, 50}});
    T* t = put({4, 2}, T::Ordinary, 1);
    t->setLockLevel(2);
    board->setIceLevel({4, 2}, 1);
    ASSERT_NE(t->getAttachment(T::TagLock), nullptr);
    EXPECT_EQ(t->getAttachment(T::TagLock)->animation, "suo_2");
    // Queues one round of falling and runs it to the end, so a tile that could move would have
    // left its cell.
    auto fallOnce = [this] {
        board->getActionList()->pushBack(board->getActionAdjustTiles());
        settle();
    };

    board->eliminateNonSpecialTiles({{4, 2}}, false);
    EXPECT_EQ(board->tileAt({4, 2}), t);
    EXPECT_EQ(t->getLockLevel(), 1);
    ASSERT_NE(t->getAttachment(T::TagLock), nullptr);
    EXPECT_EQ(t->getAttachment(T::TagLock)->animation, "suo_2_kai");
    EXPECT_EQ(t->getAttachment(T::TagLock)->then, "suo_1");
    EXPECT_FALSE(t->canFallDown());
    EXPECT_FALSE(t->canTouch());
    fallOnce();  // the cells below are empty
    EXPECT_EQ(board->tileAt({4, 2}), t);
    EXPECT_EQ(board->getIceLevel({4, 2}), 1);

    board->resetTilesFlag();
    board->eliminateNonSpecialTiles({{4, 2}}, false);
    EXPECT_EQ(board->tileAt({4, 2}), t);
    EXPECT_EQ(t->getLockLevel(), 0);
    step(20);  // the opened lock leaves once its animation has played (at once when nothing is drawn)
    EXPECT_EQ(t->getAttachment(T::TagLock), nullptr);
    EXPECT_EQ(board->getIceLevel({4, 2}), 1);
    EXPECT_TRUE(t->canFallDown());

    // An open lock shields nothing: this hit reaches the tile, with no resetTilesFlag since the
    // last one.
    board->eliminateNonSpecialTiles({{4, 2}}, false);
    EXPECT_EQ(board->tileAt({4, 2}), nullptr);
    EXPECT_EQ(board->getIceLevel({4, 2}), 0);
}

// A direct hit and a neighbour's removal must do the same: one level off, or the tile removed at
// level 1. The goal moves only on removal, so a box at 3 needs three hits to count once.
TEST_F(ObstacleTest, WoodenAndBambooHits) {
    emptyBoard({{kWoodenGoal, 10}, {kBambooGoal, 10}});
    struct Case {
        const char* name;
        int type, level;
        bool neighbour;  // else a direct hit
        std::string once, then;
        int wantLevel;
        bool removed;
    };
    const Case cases[] = {
        {"wooden 3, direct", T::Wooden, 3, false, "tu_kai_3", "tu_2", 2, false},
        {"wooden 2, neighbour", T::Wooden, 2, true, "tu_kai_2", "tu_1", 1, false},
        {"wooden 1, direct", T::Wooden, 1, false, "", "", 0, true},
        {"wooden 1, neighbour", T::Wooden, 1, true, "", "", 0, true},
        {"bamboo 3, direct", T::Bamboo, 3, false, "sun_shang3", "sun_2", 2, false},
        {"bamboo 2, neighbour", T::Bamboo, 2, true, "sun_shang2", "sun_1", 1, false},
        {"bamboo 1, neighbour", T::Bamboo, 1, true, "", "", 0, true},
    };
    const MapLocation at{4, 4}, next{3, 4};
    for (const Case& c : cases) {
        board->setRound(6);
        T* t = put(at, c.type, c.level);
        step(40);  // the last case's removals have played
        const int kind = c.type == T::Wooden ? larder::ClearWooden : larder::ClearBamboo;
        const int before = goal(kind);
        // Counted with the box or bamboo in place but before the neighbour is put. The neighbour
        // is added and removed within the case, so a removal must end exactly one below this
        // count; a copy still in use would show up as one more.
        const std::size_t tilesInUse = board->getTilePool()->getUsedNodes().size();
        if (c.neighbour) {
            put(next, T::Ordinary, 2);
            board->eliminateTile(next, false, true, false);
        } else {
            board->eliminateTile(at, false, true, false);
        }
        board->resetTilesFlag();
        if (c.removed) {
            EXPECT_EQ(board->tileAt(at), nullptr) << c.name;
            EXPECT_EQ(goal(kind), before - 1) << c.name;
            // The copy that played the break is back in the pool once it has played.
            step(40);
            EXPECT_EQ(board->getTilePool()->getUsedNodes().size(), tilesInUse - 1) << c.name;
            continue;
        }
        ASSERT_EQ(board->tileAt(at), t) << c.name;
        EXPECT_EQ(t->getTileLevel(), c.wantLevel) << c.name;
        EXPECT_EQ(t->roundStamp, 6) << c.name;
        EXPECT_EQ(goal(kind), before) << c.name;
        const int tag = c.type == T::Wooden ? T::TagWooden : T::TagBamboo;
        ASSERT_NE(t->getAttachment(tag), nullptr) << c.name;
        EXPECT_EQ(t->getAttachment(tag)->animation, c.once) << c.name;
        EXPECT_EQ(t->getAttachment(tag)->then, c.then) << c.name;
    }
}

TEST_F(ObstacleTest, AWoodenBoxIsHitOnceByOneElimination) {
    emptyBoard({{kWoodenGoal, 10}, {30, 50}});
    T* box = put({4, 4}, T::Wooden, 3);
    for (const MapLocation& l : {MapLocation{3, 4}, MapLocation{5, 4}, MapLocation{4, 3}})
        put(l, T::Ordinary, 1);
    // The box touches all three removed cells, yet drops from 3 to 2 and not to 0: within one turn
    // it takes a single hit.
    board->eliminateNonSpecialTiles({{3, 4}, {4, 3}, {5, 4}}, false);
    EXPECT_EQ(box->getTileLevel(), 2);
    board->resetTilesFlag();  // the next turn
    put({3, 4}, T::Ordinary, 1);
    board->eliminateNonSpecialTiles({{3, 4}}, false);
    EXPECT_EQ(box->getTileLevel(), 1);
}

TEST_F(ObstacleTest, BambooGrowsBackTwoRoundsAfterItsLastChange) {
    emptyBoard({{kBambooGoal, 10}, {30, 50}});
    T* bamboo = put({2, 2}, T::Bamboo, 2);
    // The hit in round 3 sets the clock: round 4 is too early, round 5 (3 + 2) grows level 1 to 2,
    // and that growth restarts the wait, so round 6 does nothing and round 7 gives 3. Rounds 9 and
    // 12 show the cap at 3.
    board->setRound(3);
    put({2, 3}, T::Ordinary, 1);
    board->eliminateTile({2, 3}, false, true, false);  // hit in round 3
    ASSERT_EQ(bamboo->getTileLevel(), 1);
    struct Step {
        int round;
        int wantLevel;
    };
    // Regrows at the end of round 5 at the earliest, then every second round, up to 3.
    const Step steps[] = {{4, 1}, {5, 2}, {6, 2}, {7, 3}, {9, 3}, {12, 3}};
    for (const Step& s : steps) {
        board->setRound(s.round);
        board->processBambooRecover();
        EXPECT_EQ(bamboo->getTileLevel(), s.wantLevel) << "round " << s.round;
    }
    ASSERT_NE(bamboo->getAttachment(T::TagBamboo), nullptr);
    // Left from the growth from 2 to 3 in round 7: no frames are stepped in the loop, and the
    // later calls at the cap play nothing new.
    EXPECT_EQ(bamboo->getAttachment(T::TagBamboo)->animation, "sun_xia2");
    EXPECT_EQ(bamboo->getAttachment(T::TagBamboo)->then, "sun_3");
}

TEST_F(ObstacleTest, BambooDoesNotGrowOnceTheLevelIsComplete) {
    emptyBoard({{kBambooGoal, 10}});
    T* bamboo = put({2, 2}, T::Bamboo, 1);
    board->setRound(10);
    // Round 10 is late enough for growth, so completion alone holds it back. Once the flag is
    // cleared the same round grows it from 1 to 2, so the refused call did not use up its turn.
    board->setComplete(true);
    board->processBambooRecover();
    EXPECT_EQ(bamboo->getTileLevel(), 1);
    board->setComplete(false);
    board->processBambooRecover();
    EXPECT_EQ(bamboo->getTileLevel(), 2);
}
