// Peppers and tofu, the two collectables a swap can finish: a pepper swapped
// onto its exit leaves at once and counts; three soybeans make one tofu, on
// the swapped cell or, in a cascade, on a cell of their group.
#include <string>
#include <vector>

#include "../BoardTestSupport.h"

using namespace board_test;

namespace {

constexpr int kPepperGoalColumn = 23;

class PepperTofuTest : public BoardFixture {
protected:
    void load(bool pepperExit) {
        MapSpec m;
        m.layers["tile"] = colours({"121212121", "212121212", "121212121", "212121212", "121212121", "212121212",
                                    "121212121", "212121212", "121212121"});
        if (pepperExit) {
            Layer spawn = filled(0);
            spawn[0] = "3 3 3 3 3 3 3 3 3";
            spawn[8] = "0 0 0 0 48 0 0 0 0";
            m.layers["spawn"] = spawn;
        }
        larder::LevelRecord r = record("level.tmx", {1, 2, 3});
        r.set(kPepperGoalColumn, 2);
        ASSERT_NE(makeBoard(m, r), nullptr);
    }
    int count(int type) const {
        int n = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (const T* t = board->tileAt({x, y}); t && t->getTileType() == type) ++n;
        return n;
    }
    void finishTurn() {
        for (int i = 0; i < 2000 && board->isMoving(); ++i) step();
        ASSERT_FALSE(board->isMoving());
    }
};

TEST_F(PepperTofuTest, APepperSwappedOntoItsExitLeavesAndCounts) {
    load(true);
    ASSERT_TRUE(board->isPepperExit({4, 8}));
    // The pepper above the exit; the exit's tile (colour 3) lines up in row 7
    // with (2, 7) and (3, 7) when it takes the pepper's place.
    put({4, 7}, T::Pepper, 0);
    put({4, 8}, T::Ordinary, 3);
    put({2, 7}, T::Ordinary, 3);
    put({3, 7}, T::Ordinary, 3);
    ASSERT_TRUE(board->tryMatch({4, 7}, {4, 8}));
    finishTurn();
    EXPECT_EQ(board->getRule()->getNumber(larder::CollectPepper), 1) << "counted once";
    EXPECT_EQ(count(T::Pepper), 0);
    EXPECT_GE(board->events().count(larder::BoardEventKind::CollectPepper), 1);
}

TEST_F(PepperTofuTest, ThreeSoybeansMakeOneTofu) {
    using K = larder::BoardEventKind;
    struct Case {
        const char* what;
        bool swap;
    };
    for (const Case& c : std::vector<Case>{{"by a swap: on the swapped cell", true}, {"in a cascade: on a cell of the group", false}}) {
        SCOPED_TRACE(c.what);
        load(true);
        put({0, 8}, T::Soybean, 0);
        put({1, 8}, T::Soybean, 0);
        if (c.swap) {
            put({3, 8}, T::Soybean, 0);
            ASSERT_TRUE(board->tryMatch({2, 8}, {3, 8}));
        } else {
            put({2, 8}, T::Soybean, 0);
            board->setMoving(true);
            board->getActionList()->pushBack(board->getActionAdjustTiles());
        }
        // Looked at in the frame it is made: later waves may clear it again.
        for (int i = 0; i < 400 && !board->events().has(K::GenerateTofuTile); ++i) step();
        ASSERT_EQ(board->events().count(K::GenerateTofuTile), 1);
        const MapLocation at = board->events().first(K::GenerateTofuTile)->cell;
        if (c.swap)
            EXPECT_EQ(at, (MapLocation{2, 8}));
        else
            EXPECT_TRUE(at.y == 8 && at.x <= 2) << at.x << "," << at.y;
        ASSERT_NE(board->tileAt(at), nullptr);
        EXPECT_EQ(board->tileAt(at)->getTileType(), T::Tofu);
        EXPECT_EQ(count(T::Soybean), 0);
        EXPECT_EQ(count(T::Tofu), 1);
        EXPECT_EQ(board->events().count(K::PlayEffect, 56), 1);
        if (c.swap)
            finishTurn();
        else
            settle();
    }
}

}  // namespace
