// Flamers and fire: the "fire" objects that make flamers, their counters,
// the cells a flame reaches, burning and burning out, fire goals, and the
// maps the board refuses.
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "../view/BoardFxSupport.h"
#include "board/elements/FireElement.h"
#include "board/elements/FlamerElement.h"

using namespace board_test;
using larder::FireElement;
using larder::FlamerElement;

namespace {

// A flamer's gid is this base plus 4 plus its direction, so Right (3) gives 59 and the eight
// directions cover 56 to 63.
constexpr int kTiles2 = 52;
constexpr int kRed = 3;
constexpr int kRedGoalColumn = 32;
constexpr int kRedFireGoalColumn = 38;
// The values are added to a gid and compared with the board's own direction numbers, so their
// order must not change.
enum Dir { Up = 0, Down = 1, Left = 2, Right = 3, UpLeft = 4, UpRight = 5, DownLeft = 6, DownRight = 7 };

// One "fire" object: its cell, the direction its tile names and its name
// (the moves before the first shot). A gid given as is overrides the direction.
struct FlamerSpec {
    int x, y;
    int direction;
    std::string name = "1";
    // Zero means that the gid is worked out from the direction. Any other value goes into the map
    // unchanged, which lets a test write a tile that names no direction.
    int gid = 0;
};

// Adds an object group named "fire" to a finished map text and returns the result. Object ids
// count up from 300, so no two flamers share one. The y written is the lower edge of the cell, (y
// + 1) * 80, because a tile object in a TMX map is placed by its bottom left corner: cell (2,3)
// becomes x 160, y 320.
std::string withFlamers(std::string tmx, const std::vector<FlamerSpec>& flamers) {
    std::string group = " <objectgroup name=\"fire\">\n";
    int id = 300;
    for (const FlamerSpec& f : flamers)
        group += "  <object id=\"" + std::to_string(id++) + "\" name=\"" + f.name + "\" gid=\"" +
                 std::to_string(f.gid ? f.gid : kTiles2 + 4 + f.direction) + "\" x=\"" + std::to_string(f.x * 80) +
                 "\" y=\"" + std::to_string((f.y + 1) * 80) + "\" width=\"80\" height=\"80\"/>\n";
    group += " </objectgroup>\n";
    // The group must stand inside the map element, so it goes in just before the closing tag. The
    // text must contain that tag, or insert would throw.
    tmx.insert(tmx.rfind("</map>"), group);
    return tmx;
}

// A checkerboard of blue and yellow (it has moves, and no lines).
Layer checkerboard() {
    // In each row 1 is blue and 2 is yellow. Neighbouring rows are shifted by one, so no two equal
    // tiles touch along a row or a column.
    return colours({"121212121", "212121212", "121212121", "212121212", "121212121", "212121212", "121212121",
                    "212121212", "121212121"});
}

// A level that goes on (a complete level's flamers stand still).
larder::LevelRecord withGoal() {
    larder::LevelRecord r = record("level.tmx", {1, 2, 3});
    r.set(30, 500);
    return r;
}

class FlamerTest : public BoardFixture {
protected:
    // Settling runs the start sequence, so a flamer whose counter is 0 has already fired when this
    // returns. Returns null for a refused map, with the reason in getLastError().
    MatchThreeChessBoard* load(const std::vector<FlamerSpec>& flamers, Layer tiles = checkerboard(),
                               larder::LevelRecord r = withGoal(), bool settleStart = true) {
        MapSpec m;
        m.layers["tile"] = std::move(tiles);
        writeFile("level.tmx", withFlamers(tmxOf(m), flamers));
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, 7);
        if (!board) return nullptr;
        scene->addChild(board);
        if (settleStart) settle();
        return board;
    }
    FlamerElement& flamers() { return *board->elements().get<FlamerElement>(); }
    FireElement& fire() { return *board->elements().get<FireElement>(); }
    // The fire of row y as text: '.' none, '1' burning, '2' burning out.
    std::string fireRow(int y) {
        std::string s;
        // Each stage becomes one digit character, which works because the stages are single digits
        // from 0 to 2.
        for (int x = 0; x < 9; ++x) s += static_cast<char>('0' + fire().stageAt({x, y}));
        for (char& c : s)
            if (c == '0') c = '.';
        return s;
    }
    // One move's flamer work without a swap: the counters, the shots, the burn-out.
    void flamerMove() {
        // The order matters: the counters go down first, so a flamer at 1 reaches 0 and fires in
        // the same move. The shots must have settled before the burn-out looks for cells to put
        // out. Nothing settles after the burn-out, so a test sees the board exactly as it left it.
        board->decFlamerColdDown();
        board->processFlamer();
        settle();
        board->processBurn();
    }
};

TEST_F(FlamerTest, AFlameReachesTheCellsUpToTheEdgeOrTheFirstBlockingTile) {
    struct Case {
        const char* what;
        FlamerSpec flamer;
        // Placed after the board is loaded. T::None empties the cell instead, which is not the
        // same as a hole: a flame reaches an empty cell but only passes over a hole.
        std::vector<std::pair<MapLocation, int>> put;  // tiles placed (type), Wooden etc.
        std::vector<MapLocation> holes;
        std::vector<MapLocation> reached;
        bool blocked;
        // For a blocked flame this is the last reached cell that holds a tile, or the flamer's own
        // cell if there is none. An unblocked flame has NullLocation.
        MapLocation impact;
        // Counts cells from the flamer to the end of the flame, including holes. Over the hole at
        // (3,4) the flame reaches seven cells but is eight long.
        int length;
    };
    // The last case puts an empty cell at (3,4) and a box at (4,4). The flame reaches (1,4), (2,4)
    // and (3,4), so its length is 3, but (3,4) has no tile to take the impact and it falls back to
    // (2,4).
    const std::vector<Case> cases = {
        {"right from (0,4) to a box at (5,4)", {0, 4, Right}, {{{5, 4}, T::Wooden}}, {},
         {{1, 4}, {2, 4}, {3, 4}, {4, 4}}, true, {4, 4}, 4},
        {"right from (0,4) to the edge", {0, 4, Right}, {}, {},
         {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}, false, MapLocation::NullLocation, 8},
        {"over a hole at (3,4)", {0, 4, Right}, {}, {{3, 4}},
         {{1, 4}, {2, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}, false, MapLocation::NullLocation, 8},
        {"up from (4,8) to bamboo at (4,6)", {4, 8, Up}, {{{4, 6}, T::Bamboo}}, {}, {{4, 7}}, true, {4, 7}, 1},
        {"blocked next to the flamer: the impact is on the flamer", {4, 4, Left}, {{{3, 4}, T::Wooden}}, {}, {}, true,
         {4, 4}, 0},
        {"down-right from (0,0)", {0, 0, DownRight}, {}, {},
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}, false, MapLocation::NullLocation, 8},
        {"up-left from (2,2)", {2, 2, UpLeft}, {}, {}, {{1, 1}, {0, 0}}, false, MapLocation::NullLocation, 2},
        {"an empty cell is reached, the last tile takes the impact", {0, 4, Right},
         {{{3, 4}, T::None}, {{4, 4}, T::Wooden}}, {}, {{1, 4}, {2, 4}, {3, 4}}, true, {2, 4}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layer tiles = checkerboard();
        MapSpec holes;
        for (const MapLocation& h : c.holes) {
            // Splits the row's text into its codes, replaces the one at column x with 0, which is
            // a hole, and joins the codes again with single spaces.
            std::istringstream in(tiles[static_cast<std::size_t>(h.y)]);
            // The extra parentheses around the first iterator are needed: without them C++ reads
            // this line as the declaration of a function.
            std::vector<std::string> codes((std::istream_iterator<std::string>(in)), std::istream_iterator<std::string>());
            codes[static_cast<std::size_t>(h.x)] = "0";
            std::string row;
            for (const std::string& code : codes) row += (row.empty() ? "" : " ") + code;
            tiles[static_cast<std::size_t>(h.y)] = row;
        }
        ASSERT_NE(load({c.flamer}, tiles), nullptr) << MatchThreeChessBoard::getLastError();
        for (const auto& [cell, type] : c.put) {
            if (type == T::None)
                clearCell(cell);
            else
                put(cell, type, 1);
        }
        // Asks for the line without firing, so no cell starts to burn and the tiles placed above
        // stay as they are.
        const FlamerElement::FlameLine line = flamers().flameLine({c.flamer.x, c.flamer.y}, c.flamer.direction);
        EXPECT_EQ(line.reached, c.reached);
        EXPECT_EQ(line.blocked, c.blocked);
        EXPECT_EQ(line.impact, c.impact);
        EXPECT_EQ(line.length, c.length) << "the flame's picture is 0.125 x this wide";
    }
}

TEST_F(FlamerTest, FireObjectsMakeFlamersInTheirCells) {
    // The cell (2,3) gets two objects, Right with 2 and Down with 1, and must still become a
    // single flamer.
    ASSERT_NE(load({{2, 3, Right, "2"}, {2, 3, Down, "1"}, {6, 6, UpLeft, "0"}}), nullptr)
        << MatchThreeChessBoard::getLastError();
    const T* pair = board->tileAt({2, 3});
    const T* single = board->tileAt({6, 6});
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(pair->isFlamer());
    // The directions come back in rising order, Down (1) before Right (3), although the map lists
    // Right first.
    EXPECT_EQ(pair->getFlamerDirs(), (std::vector<int>{Down, Right})) << "objects on one cell combine";
    EXPECT_EQ(pair->getFlamerColdDown(), 3) << "their start values too, bit by bit (2 | 1)";
    EXPECT_EQ(single->getFlamerDirs(), (std::vector<int>{UpLeft}));
    EXPECT_EQ(flamers().flamers(), (std::vector<MapLocation>{{2, 3}, {6, 6}})) << "column by column";
    EXPECT_FALSE(board->canTouchTile({2, 3}));
    EXPECT_EQ(board->getCellCode({2, 3}), 5);
}

TEST_F(FlamerTest, TheTurretShowsItsDirectionsAndItsCounter) {
    // The counters 2 and 1 are still as the map gave them, while the two objects at (5,5) combine
    // to 0 | 0 = 0, so that flamer fires while load() settles.
    ASSERT_NE(load({{1, 1, Right, "2"}, {3, 3, DownLeft, "1"}, {5, 5, Up, "0"}, {5, 5, Right, "0"}}), nullptr)
        << MatchThreeChessBoard::getLastError();
    struct Case {
        MapLocation cell;
        const char* turret;
        bool loops;
        float rotation;
        const char* digits;  // "" for none
    };
    // A flamer at 1, the move before its shot, loops its picture; those at 2 do not. The pair has
    // one picture for both of its directions, turned as a whole.
    const std::vector<Case> cases = {
        {{1, 1}, "paotai_shang", false, larder::getRotationAngle(Right), "shuzi_2"},
        {{3, 3}, "paotai_xie_yubei", true, larder::getRotationAngle(DownLeft), "shuzi_1"},
        // Shot in the start sequence: back at 2, a pair with up turned by 90.
        {{5, 5}, "paotai_shuang", false, 90, "shuzi_2"},
    };
    // As read, and again after a turn's end redraws every flamer.
    for (int pass = 0; pass < 2; ++pass) {
        // Redraws the flamers without changing their counters, so the second pass must find the
        // same pictures, turns and digits.
        if (pass == 1) board->cleanTileFlag();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " flamer " << c.cell.x << "," << c.cell.y);
            const T* t = board->tileAt(c.cell);
            ASSERT_NE(t, nullptr);
            const T::Attachment* turret = t->getAttachment(T::TagFlamerTurret);
            ASSERT_NE(turret, nullptr);
            EXPECT_EQ(turret->animation, c.turret);
            EXPECT_EQ(turret->loop, c.loops);
            EXPECT_FLOAT_EQ(turret->rotation, c.rotation);
            const T::Attachment* digits = t->getAttachment(T::TagFlamerDigits);
            // A missing digit attachment reads as an empty text, so the comparison fails with a
            // message and does not follow a null pointer.
            EXPECT_EQ(digits ? digits->animation : "", c.digits);
        }
    }
}

TEST_F(FlamerTest, AFlamerTakesItsCellWithoutLosingTheTileThatStoodThere) {
    ASSERT_NE(load({{4, 4, Right}, {0, 0, Down}}), nullptr) << MatchThreeChessBoard::getLastError();
    int inGrid = 0;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) inGrid += board->tileAt({x, y}) ? 1 : 0;
    EXPECT_EQ(inGrid, 81);
    // Every tile handed out stands in a cell: the map's tiles under the
    // flamers went back to the pool.
    EXPECT_EQ(board->getTilePool()->getUsedNodes().size(), static_cast<std::size_t>(inGrid));
}

TEST_F(FlamerTest, AFlamerOnAHoleMakesTheCellPartOfTheField) {
    Layer tiles = checkerboard();
    // The first code is 0, so the map itself has a hole at (0,0). The rest of the row keeps the
    // checkerboard's pattern.
    tiles[0] = "0 15 14 15 14 15 14 15 14";
    ASSERT_NE(load({{0, 0, Down}}, tiles), nullptr) << MatchThreeChessBoard::getLastError();
    EXPECT_TRUE(board->isValidLocation({0, 0}));
    ASSERT_NE(board->tileAt({0, 0}), nullptr);
    EXPECT_TRUE(board->tileAt({0, 0})->isFlamer());
}

TEST_F(FlamerTest, FlamerMapsThatCannotPlayAreRefused) {
    struct Case {
        const char* what;
        std::vector<FlamerSpec> flamers;
        const char* message;
    };
    // The gids tried are 64, 55 and 72, just above, just below and well outside the valid 56 to
    // 63. One bad object refuses the map even when a good one shares its cell. Column 9 lies off
    // the board because the columns run from 0 to 8.
    const std::vector<Case> cases = {
        {"a tile that names no direction", {{3, 3, 0, "1", kTiles2 + 12}}, "flamer at 3,3 has no valid direction (gid 64"},
        {"a tile below the directions", {{3, 3, 0, "1", kTiles2 + 3}}, "has no valid direction"},
        {"one good and one bad object on a cell", {{3, 3, Right}, {3, 3, 0, "1", kTiles2 + 20}}, "no valid direction"},
        {"off the board", {{9, 3, Left}}, "flamer at 9,3 is off the board"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.flamers), nullptr);
        EXPECT_NE(MatchThreeChessBoard::getLastError().find(c.message), std::string::npos)
            << MatchThreeChessBoard::getLastError();
        EXPECT_NE(MatchThreeChessBoard::getLastError().find("refused: flamer:"), std::string::npos);
    }
}

TEST_F(FlamerTest, AFlamerFiresWhenItsCounterReachesZeroAndEveryTwoMovesAfter) {
    ASSERT_NE(load({{0, 4, Right, "2"}}), nullptr) << MatchThreeChessBoard::getLastError();
    // The flamer stays in its cell through all five moves, so the same pointer can be read after
    // each one.
    const T* flamer = board->tileAt({0, 4});
    std::vector<int> counters;
    std::vector<std::string> rows;
    for (int move = 0; move < 5; ++move) {
        flamerMove();
        counters.push_back(flamer->getFlamerColdDown());
        rows.push_back(fireRow(4));
    }
    // From 2 the counter goes to 1, then to 0, where it fires and goes back to 2 within the same
    // move. That is why the list never shows 0.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 1, 2, 1}));
    // Fired at moves 2 and 4: burning after the first shot; the second
    // burns the cells out and the burn-out puts them out at once.
    EXPECT_EQ(rows, (std::vector<std::string>{".........", ".11111111", ".11111111", ".........", "........."}));
}

TEST_F(FlamerTest, ASecondFlameBurnsTilesToCharcoalThatTheBurnOutRemoves) {
    ASSERT_NE(load({{0, 4, Right, "1"}}), nullptr) << MatchThreeChessBoard::getLastError();
    // The pepper stands in the flame's way but does not stop it: the whole row up to x 8 burns
    // after the first shot.
    put({3, 4}, T::Pepper, 0);
    put({5, 4}, T::Ordinary, kRed);
    const int score = board->getRule()->getScore();
    flamerMove();  // fires: every cell of row 4 burns
    EXPECT_EQ(fireRow(4), ".11111111");
    EXPECT_NE(board->tileAt({2, 4}), nullptr) << "one flame only sets a cell burning";
    // The first shot set the counter back to 2. This extra count brings it to 1, so the next
    // flamerMove() reaches 0 and fires at once.
    board->decFlamerColdDown();
    flamerMove();  // fires again
    EXPECT_EQ(fireRow(4), ".........") << "burnt-out cells are put out";
    for (int x = 1; x < 9; ++x) {
        SCOPED_TRACE(x);
        if (x == 3) {
            ASSERT_NE(board->tileAt({3, 4}), nullptr);
            EXPECT_TRUE(board->tileAt({3, 4})->isPepper()) << "a pepper does not burn";
        } else {
            // Read straight after the burn-out, before the board settles again.
            EXPECT_EQ(board->tileAt({x, 4}), nullptr) << "charcoal leaves the cell empty";
        }
    }
    EXPECT_EQ(board->getRule()->getScore(), score) << "charcoal scores nothing";
    // The flame crosses eight cells, x 1 to 8, and the pepper at x 3 is not charred, which leaves
    // seven sounds.
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 70), 7) << "one charring sound per tile";
}

TEST_F(FlamerTest, AWoodenBoxInTheFireStaysButTheFireGoes) {
    ASSERT_NE(load({{0, 4, Right, "1"}}), nullptr) << MatchThreeChessBoard::getLastError();
    // A flame stops in front of a box and would never reach this cell, so the fire is set by hand.
    // This is the first stage; addFireAt below raises it to the second.
    fire().setFire({6, 4}, true);
    put({6, 4}, T::Wooden, 1);
    // False tells that no tile was charred, yet the fire itself still moves on to burning out, and
    // the next processBurn() clears it.
    EXPECT_FALSE(board->addFireAt({6, 4})) << "a box is not charred";
    EXPECT_EQ(fire().stageAt({6, 4}), FireElement::kBurningOut);
    board->processBurn();
    EXPECT_FALSE(board->hasFireAt({6, 4}));
    ASSERT_NE(board->tileAt({6, 4}), nullptr);
    EXPECT_TRUE(board->tileAt({6, 4})->isWooden());
}

TEST_F(FlamerTest, AFireGoalCountsOnlyTilesRemovedOnBurningCells) {
    struct Case {
        const char* what;
        bool plainGoal;
        bool burning;
        // What each goal has left after one red tile is removed; -1 means that the level has no
        // such goal.
        int plainLeft, fireLeft;
    };
    // The fire goal starts at 2 and the plain one, where set, at 1. A burning cell takes the fire
    // goal to 1. With both goals the plain one goes from 1 to 0 and the fire goal stays at 2, so
    // one tile never counts twice.
    const std::vector<Case> cases = {
        {"a red tile on a burning cell", false, true, -1, 1},
        {"a red tile on a cell without fire", false, false, -1, 2},
        {"with a plain red goal first, it takes the tile even on fire", true, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        larder::LevelRecord r = withGoal();
        r.set(kRedFireGoalColumn, 2);
        if (c.plainGoal) r.set(kRedGoalColumn, 1);
        // The counter of 5 keeps the flamer from firing, so the only fire on the board is the one
        // set by hand.
        ASSERT_NE(load({{0, 0, Down, "5"}}, checkerboard(), r), nullptr) << MatchThreeChessBoard::getLastError();
        put({4, 4}, T::Ordinary, kRed);
        if (c.burning) fire().setFire({4, 4}, true);
        board->eliminateTile({4, 4}, false, false, false);
        // Both start at -1 and are overwritten only if the level has such a goal. The two red
        // goals have the same type and differ only in their fire flag.
        int plain = -1, onFire = -1;
        for (const larder::RuleInfo& g : board->getRule()->getRules())
            if (g.type == larder::CollectRed) (g.fire ? onFire : plain) = g.number;
        EXPECT_EQ(plain, c.plainLeft);
        EXPECT_EQ(onFire, c.fireLeft);
    }
}

TEST_F(FlamerTest, ASwapCountsTheFlamersDownAndTheTurnFiresThem) {
    ASSERT_NE(load({{8, 8, Up, "1"}}), nullptr) << MatchThreeChessBoard::getLastError();
    ASSERT_EQ(board->tileAt({8, 8})->getFlamerColdDown(), 1);
    // (0,1) yellow and (1,1) blue: each lines up in the other's column.
    ASSERT_TRUE(board->tryMatch({0, 1}, {1, 1}));
    settle();
    // The swap took the counter from 1 to 0, the shot in the same turn set it to 2, and it is not
    // counted down again until the next move.
    EXPECT_EQ(board->tileAt({8, 8})->getFlamerColdDown(), 2) << "it fired in the turn and was reset";
    EXPECT_EQ(board->events().count(larder::BoardEventKind::FlamerShot), 1);
    // The flame goes up from (8,8) to the edge, so it covers rows 7 to 0. One flame only sets the
    // cells burning, so the fire is still there.
    for (int y = 0; y < 8; ++y) EXPECT_TRUE(board->hasFireAt({8, y})) << y;
}

TEST_F(FlamerTest, AFlamerAtZeroFiresInTheStartSequence) {
    ASSERT_NE(load({{8, 8, Up, "0"}}), nullptr) << MatchThreeChessBoard::getLastError();
    EXPECT_EQ(board->events().count(larder::BoardEventKind::FlamerShot), 1);
    EXPECT_EQ(board->tileAt({8, 8})->getFlamerColdDown(), 2);
    // The cell at the far end of the flame; fire here shows that the shot ran the full height of
    // the board.
    EXPECT_TRUE(board->hasFireAt({8, 0}));
    EXPECT_FALSE(board->isMoving()) << "the start's end-of-turn check opens the board";
}

TEST_F(FlamerTest, AWonLevelLeavesTheFlamersStill) {
    ASSERT_NE(load({{8, 8, Up, "1"}}), nullptr);
    board->setComplete(true);
    // Without the completed level this move would take the counter from 1 to 0 and fire. The work
    // is called directly, so the flamers' own steps must check for the win.
    flamerMove();
    EXPECT_EQ(board->events().count(larder::BoardEventKind::FlamerShot), 0);
    EXPECT_FALSE(board->hasFireAt({8, 0}));
}

// With the flame skeleton on disk the flames are drawn from a pool made
// with two skeletons per "fire" object; a shot needs more at once.
class FlamePoolTest : public boardfx::BoardFxFixture {};

TEST_F(FlamePoolTest, ThePoolGrowsForAShotThatNeedsMoreThanItStartedWith) {
    // A long charge: it still plays while the flame and the smoke go.
    writeFile("Paotai_huo.json", boardfx::skeletonJson({{"pt_juqi", 2.0f}, {"penhuo_HS", 0.5f}, {"penhuo_X", 0.5f},
                                                         {"peng", 0.35f}, {"yan", 0.6f}}));
    writeFile("Paotai_huo.atlas", "dot.png\nsize: 8,8\nr\nbounds: 0,0,8,8\n");
    MapSpec m;
    m.layers["tile"] = checkerboard();
    // Both skeleton files must be on disk before the board is created. The counter of 0 makes the
    // flamer fire in the start sequence, so no move is needed.
    writeFile("level.tmx", withFlamers(tmxOf(m), {{4, 4, Up, "0"}}));
    board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, withGoal(), 7);
    ASSERT_NE(board, nullptr) << MatchThreeChessBoard::getLastError();
    scene->addChild(board);
    const FlamerElement& f = *board->elements().get<FlamerElement>();
    ASSERT_NE(f.flamePool(), nullptr);
    // Checked before settle(), because the shot that runs there makes the pool larger. One object
    // gives two skeletons.
    EXPECT_EQ(f.flamePool()->getChildrenCount(), 2u) << "two per object";
    settle();
    EXPECT_EQ(board->events().count(larder::BoardEventKind::FlamerShot), 1);
    // The charge plays for 2 seconds while the flame and the smoke need 0.5 and 0.6, so its
    // skeleton is not free again in time. The two from the start are not enough, and a third must
    // be made.
    EXPECT_EQ(f.effectsShown(), 3) << "charge, flame, smoke";
    // A pool that did not grow could still let the shot go through with one effect undrawn, so
    // missing pictures are counted as well.
    EXPECT_EQ(f.effectsMissing(), 0) << "no effect went without its picture";
    EXPECT_EQ(f.flamePool()->getChildrenCount(), 3u) << "the pool made the third";
}

}  // namespace
