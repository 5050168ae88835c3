// Oil: an elimination touching an oiled cell covers every cell of it, each
// newly covered cell counts for the oil goal, and locked tiles neither
// start a spread nor receive oil.
#include <string>
#include <vector>

#include "../BoardTestSupport.h"

using namespace board_test;

namespace {

constexpr int kOilGoalColumn = 19;

class OilTest : public BoardFixture {
protected:
    // Rows 0 and 1 spell the cells the cases use; oil on the cells marked
    // 'o' of `oil`, a lock on those marked 'l' of `lock` (both row 0).
    void load(const std::string& oil, const std::string& lock) {
        MapSpec m;
        m.layers["tile"] = colours({"121212121", "212121212", "121212121", "212121212", "121212121", "212121212",
                                    "121212121", "212121212", "121212121"});
        Layer ice = filled(0), locks = filled(0);
        std::string i0, l0;
        for (std::size_t x = 0; x < 9; ++x) {
            i0 += std::string(x ? " " : "") + (oil[x] == 'o' ? "52" : "0");
            l0 += std::string(x ? " " : "") + (lock[x] == 'l' ? "12" : "0");
        }
        ice[0] = i0;
        locks[0] = l0;
        m.layers["ice"] = ice;
        m.layers["lock"] = locks;
        larder::LevelRecord r = record("level.tmx", {1, 2, 3});
        r.set(kOilGoalColumn, 10);
        makeBoard(m, r);
    }
    std::string oiled() const {
        std::string out;
        for (int x = 0; x < 9; ++x) out += board->inOil(MapLocation{x, 0}) ? 'o' : '.';
        return out;
    }
};

TEST_F(OilTest, AnEliminationTouchingOilCoversAllItsCells) {
    struct Case {
        const char* what;
        const char* oil;
        const char* lock;
        std::vector<int> group;  // columns of row 0
        const char* after;
        int goalLeft;
    };
    const std::vector<Case> cases = {
        {"the middle cell oiled", "..o......", ".........", {1, 2, 3}, ".ooo.....", 8},
        {"no oil in the group", "o........", ".........", {3, 4, 5}, "o........", 10},
        {"every cell oiled already", ".ooo.....", ".........", {1, 2, 3}, ".ooo.....", 10},
        {"the oiled cell's tile is locked: no spread", "..o......", "..l......", {1, 2, 3}, ".........", 10},
        {"a locked cell in the group gets none", "..o......", "...l.....", {1, 2, 3}, ".oo......", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.oil, c.lock);
        std::vector<MapLocation> cells;
        for (int x : c.group) cells.push_back({x, 0});
        board->collectOils(cells);
        EXPECT_EQ(oiled(), c.after);
        EXPECT_EQ(board->getRule()->getNumber(larder::ClearOil), c.goalLeft);
    }
}

TEST_F(OilTest, OilOnAnEmptyCellStillSpreads) {
    load("..o......", ".........");
    clearCell({2, 0});
    EXPECT_TRUE(board->inOil(MapLocation{2, 0}));
    board->collectOils({{2, 0}, {3, 0}});
    EXPECT_EQ(oiled(), "..oo.....");
    EXPECT_EQ(board->getRule()->getNumber(larder::ClearOil), 9);
}

}  // namespace
