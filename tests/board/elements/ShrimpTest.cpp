// Shrimp injectors and shrimps: where a shrimp may land, how an injector
// charges and shoots, that a turn waits for the shot, and the shrimps'
// jumps after each move.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "board/elements/ShrimpElement.h"

using namespace board_test;

namespace {

constexpr int kShrimpGoalColumn = 22;
using K = larder::BoardEventKind;

class ShrimpTest : public BoardFixture {
protected:
    // Two colours in a checker pattern: no line, and a move everywhere.
    void load() {
        MapSpec m;
        m.layers["tile"] = colours({"121212121", "212121212", "121212121", "212121212", "121212121", "212121212",
                                    "121212121", "212121212", "121212121"});
        larder::LevelRecord r = record("level.tmx", {1, 2, 3});
        r.set(kShrimpGoalColumn, 10);
        ASSERT_NE(makeBoard(m, r), nullptr);
    }
    std::vector<MapLocation> shrimps() const {
        std::vector<MapLocation> out;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (const T* t = board->tileAt({x, y}); t && t->isShrimp()) out.push_back({x, y});
        return out;
    }
    // Every cell within reach of `from` gets a wooden box, except `keep`.
    void boxAround(const MapLocation& from, const std::vector<MapLocation>& keep) {
        for (int x = from.x - 4; x <= from.x + 4; ++x)
            for (int y = from.y - 4; y <= from.y + 4; ++y) {
                const MapLocation l{x, y};
                if (!MatchThreeChessBoard::isValid(l) || l == from || inMapLocationList(keep, l)) continue;
                if (std::abs(x - from.x) <= 1 && std::abs(y - from.y) <= 1) continue;
                put(l, T::Wooden, 1);
            }
    }
    static bool inReach(const MapLocation& from, const MapLocation& to) {
        const int dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
        return dx <= 4 && dy <= 4 && std::max(dx, dy) >= 2;
    }
};

TEST_F(ShrimpTest, JumpTargetsLieTwoToFourCellsAwayOnOrdinaryUnlockedTiles) {
    struct Case {
        const char* what;
        MapLocation from;
        std::size_t count;
    };
    const std::vector<Case> cases = {
        {"top-left corner: a 5 x 5 block less the 2 x 2 around it", {0, 0}, 21},
        {"the middle: the whole board less the 3 x 3 around it", {4, 4}, 72},
        {"bottom edge, one in from the right: 6 x 5 less 3 x 2", {7, 8}, 24},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MapLocation> out;
        board->getCanShrimpJumpLocations(out, c.from.x, c.from.y);
        EXPECT_EQ(out.size(), c.count);
        for (const MapLocation& l : out) EXPECT_TRUE(inReach(c.from, l)) << l.x << "," << l.y;
        // i outer, j inner, both ascending: column by column, top to bottom.
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](const MapLocation& a, const MapLocation& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        }));
    }
    // A locked tile, a special and an obstacle are no targets.
    put({2, 0}, T::Horizontal, 1);
    put({0, 2}, T::Wooden, 1);
    board->tileAt({3, 3})->setLockLevel(1);
    std::vector<MapLocation> out;
    board->getCanShrimpJumpLocations(out, 0, 0);
    EXPECT_EQ(out.size(), 18u);
    for (const MapLocation& l : std::vector<MapLocation>{{2, 0}, {0, 2}, {3, 3}})
        EXPECT_FALSE(inMapLocationList(out, l)) << l.x << "," << l.y;
}

TEST_F(ShrimpTest, ThreeHitsFillAnInjectorThatShootsOnceAndSettlesBack) {
    struct Case {
        const char* what;
        int hits;
        int keep;  // ordinary tiles left in reach (-1: all of them)
        std::size_t shrimps;
    };
    const std::vector<Case> cases = {
        {"two hits: not full", 2, -1, 0},
        {"three hits: full, three shrimps", 3, -1, 3},
        {"five hits in one go: still one shot", 5, -1, 3},
        {"only two tiles in reach: two shrimps", 3, 2, 2},
        {"no tile in reach: no shrimp", 3, 0, 0},
    };
    // In a corner, so that the board beyond its reach keeps its moves.
    const MapLocation at{0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        T* injector = put(at, T::ShrimpInjector, 1);
        const std::vector<MapLocation> keep = {{2, 2}, {4, 3}};
        if (c.keep >= 0) boxAround(at, std::vector<MapLocation>(keep.begin(), keep.begin() + c.keep));
        for (int i = 0; i < c.hits; ++i) board->chargeShrimpInjector(injector);
        EXPECT_EQ(injector->getTileLevel(), std::min(1 + c.hits, 4));
        // Full between turns: the shot is a turn of its own.
        EXPECT_EQ(board->isMoving(), c.hits >= 3);
        EXPECT_EQ(board->getActionList()->isExist(larder::ShrimpElement::kIdInjectorSpawn), c.hits >= 3);
        settle();
        EXPECT_FALSE(board->isMoving());
        const std::vector<MapLocation> landed = shrimps();
        EXPECT_EQ(landed.size(), c.shrimps);
        const std::set<MapLocation> distinct(landed.begin(), landed.end());
        EXPECT_EQ(distinct.size(), landed.size());
        for (const MapLocation& l : landed) {
            EXPECT_TRUE(inReach(at, l)) << l.x << "," << l.y;
            if (c.keep >= 0) EXPECT_TRUE(inMapLocationList(keep, l)) << l.x << "," << l.y;
        }
        EXPECT_EQ(injector->getTileLevel(), c.hits >= 3 ? 1 : 1 + c.hits);
        EXPECT_EQ(board->tileAt(at), injector) << "an injector never moves";
    }
}

TEST_F(ShrimpTest, TheTurnThatFillsAnInjectorWaitsForItsShot) {
    load();
    const MapLocation at{4, 4};
    T* injector = put(at, T::ShrimpInjector, 1);
    injector->setTileLevel(3);
    // Columns 2 and 3 line up in rows 3..5; (3, 4) stands next to the injector.
    ASSERT_TRUE(board->tryMatch({2, 4}, {3, 4}));
    int frames = 0;
    while (board->isMoving() && frames < 2000) {
        step();
        ++frames;
    }
    ASSERT_FALSE(board->isMoving());
    EXPECT_FALSE(board->getActionList()->isExist(larder::ShrimpElement::kIdInjectorSpawn));
    const larder::BoardEvents& events = board->events();
    int shot = -1, turnEnd = -1;
    for (std::size_t i = 0; i < events.all().size(); ++i) {
        const larder::BoardEvent& e = events.all()[i];
        if (shot < 0 && e.kind == K::PlayEffect && e.value == 52) shot = static_cast<int>(i);
        if (e.kind == K::StepGuide) turnEnd = static_cast<int>(i);
    }
    ASSERT_GE(shot, 0) << "the shrimps jumped";
    EXPECT_LT(shot, turnEnd) << "the turn ended after the shot";
    // Three shrimps came out: on the board, or collected by a later wave.
    const int collected = 10 - board->getRule()->getNumber(larder::CollectShrimp);
    EXPECT_EQ(static_cast<int>(shrimps().size()) + collected, 3);
}

TEST_F(ShrimpTest, EveryShrimpJumpsAfterAMoveToATileOfItsOwn) {
    load();
    const std::vector<MapLocation> from = {{0, 0}, {1, 1}, {8, 8}};
    for (const MapLocation& l : from) put(l, T::Shrimp, 0);
    board->setMoving(true);
    board->processShrimp();
    settle();
    const std::vector<MapLocation> now = shrimps();
    ASSERT_EQ(now.size(), from.size()) << "no shrimp lost or doubled";
    for (const MapLocation& l : now) EXPECT_FALSE(inMapLocationList(from, l)) << "it jumped";
    const std::set<MapLocation> distinct(now.begin(), now.end());
    EXPECT_EQ(distinct.size(), now.size()) << "two shrimps never aim at one tile";
    for (const MapLocation& l : now)
        EXPECT_TRUE(std::any_of(from.begin(), from.end(), [&](const MapLocation& f) { return inReach(f, l); }));
    for (const MapLocation& l : from) EXPECT_EQ(board->tileAt(l), nullptr) << "the cells they left are empty";

    // A shrimp that landed in this turn stays; a won level keeps them all.
    T* fresh = board->tileAt(now.front());
    fresh->shrimpJump = true;
    board->processShrimp();
    settle();
    EXPECT_EQ(board->tileAt(now.front()), fresh);
    board->setComplete(true);
    board->processShrimp();
    EXPECT_TRUE(board->getActionList()->isEmpty());
}

}  // namespace
