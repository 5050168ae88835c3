// Conveyor belts read from the map's object group: circuits, start and end
// pieces paired by number, one step per move (empty cells move along too),
// and the maps the board refuses because a belt would lose or double tiles.
#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "board/elements/ConveyorBeltElement.h"
#include "MapObjectFixture.h"

using namespace board_test;
using larder::ConveyorBeltElement;

namespace {

// Local ids of the belt tileset as the game's belt table gives them.
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
constexpr int kBeltGid = 72;
constexpr int kBlueGoalColumn = 30;

// A test first calls load(), which writes a map with the given pieces and creates a board from it,
// and then reads the belts or moves them with beltStep(). SetUp has to come first, because the
// pieces are checked against the belt table it opens.
class ConveyorBeltTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The index names the two table files, so all three must be written before openAllDBC
        // reads them at the end of SetUp.
        table("all.dbc", "id:integer,file:string\n1,conveyor_belt.dbc\n3,parameter.dbc\n");
        // Rows 0 to 3 give each belt id the direction of the same number. Row 9 exists only to
        // carry direction 7, which no belt has, and id 5 has no row at all; the refusal test uses
        // both.
        table("conveyor_belt.dbc",
              "id:integer,shape:integer,direction:integer,frame:string\n0,1,0,belt_up.png\n1,1,1,belt_down.png\n"
              "2,1,2,belt_left.png\n3,1,3,belt_right.png\n9,1,7,belt_bad.png\n");
        table("parameter.dbc", "id:integer,a:real,b:real,belt:real\n0,0.15,0.2,0.3\n");
        DBCManage::getInstance()->openAllDBC("all.dbc");
    }

    // The given belt pieces on a board (by default fullBoard()).
    MatchThreeChessBoard* load(const std::vector<test_objects::Piece>& pieces, Layer tiles = fullBoard()) {
        MapSpec m;
        m.layers["tile"] = std::move(tiles);
        // Every load writes the same level.tmx again, so a test may load several maps one after
        // another.
        writeFile("level.tmx", test_objects::withGroup(tmxOf(m), "conveyor_belt", kBeltGid, pieces));
        larder::LevelRecord r = record("level.tmx", {1, 2, 3});
        r.set(kBlueGoalColumn, 500);  // a goal the test never reaches: the level stays in play
        // A refused map gives null here. The function then returns before the board is added to
        // the scene, and the caller reads the reason from getLastError().
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, 7);
        if (!board) return nullptr;
        scene->addChild(board);
        settle();
        return board;
    }
    // A full board dealt at random (with a move, without a line), no
    // spawn point.
    static Layer fullBoard() { return filled(2); }
    // Dereferences the looked-up family without a check, so it may be called only after a load
    // that returned a board.
    ConveyorBeltElement& belts() { return *board->elements().get<ConveyorBeltElement>(); }
    // Runs the belts' turn step directly, with no swap needed, and settles so that the tiles'
    // positions can be compared afterwards.
    void beltStep() {
        belts().runTurnStep();
        settle();
    }
};

// The four-cell ring (2,2) -> (3,2) -> (3,3) -> (2,3) -> (2,2).
const std::vector<test_objects::Piece> kRing = {
    {"", kRight, 2, 2}, {"", kDown, 3, 2}, {"", kLeft, 3, 3}, {"", kUp, 2, 3}};

TEST_F(ConveyorBeltTest, RingRotatesItsTilesAndItsEmptyCellOneStepPerMove) {
    ASSERT_NE(load(kRing), nullptr) << MatchThreeChessBoard::getLastError();
    ASSERT_EQ(belts().belts().size(), 4u);
    // Leaves three tiles and one empty cell on the ring. One step then moves a from (2,2) to
    // (3,2), b from (3,2) to (3,3), the empty cell from (3,3) to (2,3), and d from (2,3) to (2,2).
    clearCell({3, 3});
    T* a = board->tileAt({2, 2});
    T* b = board->tileAt({3, 2});
    T* d = board->tileAt({2, 3});
    // This tile stands right beside the ring, at the cell where the piece at (2,2) would lead if a
    // tile went one cell too far.
    const T* outside = board->tileAt({4, 2});
    beltStep();
    EXPECT_EQ(board->tileAt({3, 2}), a);
    EXPECT_EQ(board->tileAt({3, 3}), b);
    EXPECT_EQ(board->tileAt({2, 3}), nullptr);  // the empty cell moved along
    EXPECT_EQ(board->tileAt({2, 2}), d);
    EXPECT_EQ(board->tileAt({4, 2}), outside);
    // The grid entry and the tile's place on screen are separate, so both are checked after a
    // step.
    EXPECT_EQ(a->getPosition(), MatchThreeChessBoard::positionForMapLoction({3, 2}));
    // Four steps bring every tile home.
    for (int i = 0; i < 3; ++i) beltStep();
    // One step above and three in the loop make four, the length of the ring.
    EXPECT_EQ(board->tileAt({2, 2}), a);
    EXPECT_EQ(board->tileAt({3, 2}), b);
    EXPECT_EQ(board->tileAt({3, 3}), nullptr);
    EXPECT_EQ(board->tileAt({2, 3}), d);
    EXPECT_EQ(d->getPosition(), MatchThreeChessBoard::positionForMapLoction({2, 3}));
}

TEST_F(ConveyorBeltTest, StraightBeltWrapsFromItsStartPieceToItsPartner) {
    std::vector<test_objects::Piece> row;
    // All nine pieces point right. The piece at x 8 is named s1 and the one at x 0 is named e1, so
    // the tile that would leave the board at the right is handed to the left edge of the same row.
    for (int x = 0; x < 9; ++x) row.push_back({x == 0 ? "e1" : x == 8 ? "s1" : "", kRight, x, 4});
    ASSERT_NE(load(row), nullptr) << MatchThreeChessBoard::getLastError();
    const auto* last = belts().beltAt({8, 4});
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isStart);
    EXPECT_EQ(last->matchId, 1);
    EXPECT_EQ(last->next, (MapLocation{0, 4}));
    EXPECT_EQ(belts().beltAt({3, 4})->next, (MapLocation{4, 4}));

    std::vector<T*> before;
    for (int x = 0; x < 9; ++x) before.push_back(board->tileAt({x, 4}));
    // Nine cells give nine transfers. Eight go to the neighbour on the right, and the one from
    // (8,4) to (0,4) is the jump, which stands last in the list.
    const auto transfers = belts().transfers();
    ASSERT_EQ(transfers.size(), 9u);
    int jumps = 0;
    for (const auto& t : transfers) jumps += t.jump ? 1 : 0;
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(transfers.back().jump);
    EXPECT_EQ(transfers.back().to, (MapLocation{0, 4}));

    beltStep();
    EXPECT_EQ(board->tileAt({0, 4}), before[8]);
    // Each tile from x 0 to 7 is now one cell further right, so cell x holds what stood at x - 1.
    for (int x = 1; x < 9; ++x) EXPECT_EQ(board->tileAt({x, 4}), before[static_cast<std::size_t>(x - 1)]) << x;
    // The wrapped tile arrives whole in its new cell.
    EXPECT_EQ(before[8]->getPosition(), MatchThreeChessBoard::positionForMapLoction({0, 4}));
    // A tile left clipped or hidden after the jump would hold the right grid cell and still not be
    // drawn whole.
    EXPECT_FALSE(before[8]->isClippingEnabled());
    EXPECT_TRUE(before[8]->isVisible());
}

TEST_F(ConveyorBeltTest, AWonLevelLeavesTheBeltsStill) {
    ASSERT_NE(load(kRing), nullptr) << MatchThreeChessBoard::getLastError();
    T* a = board->tileAt({2, 2});
    board->setComplete(true);
    // The step is called directly, so the belts themselves must notice that the level is complete.
    beltStep();
    EXPECT_EQ(board->tileAt({2, 2}), a);
}

TEST_F(ConveyorBeltTest, MapsWhoseBeltsWouldLoseOrDoubleTilesAreRefused) {
    struct Case {
        const char* what;
        std::vector<test_objects::Piece> pieces;
        const char* message;
    };
    // The pieces are written as name, belt id, x and y. In the first case (7,0) leads to (8,0),
    // which points on to x 9, off the board. In the third, (0,0) and (1,0) form a sound two-cell
    // circuit, so only the piece at (4,4) can cause the refusal.
    const std::vector<Case> cases = {
        {"an open belt pointing off the board",
         {{"", kRight, 7, 0}, {"", kRight, 8, 0}},
         "hands its tile nowhere"},
        {"a start piece without its partner",
         {{"s1", kRight, 0, 0}, {"", kLeft, 1, 0}},
         "hands its tile nowhere"},
        {"a piece pointing at a cell that is no belt",
         {{"", kRight, 0, 0}, {"", kLeft, 1, 0}, {"", kDown, 4, 4}},
         "which is not a belt cell"},
        {"two end pieces with one number",
         {{"s1", kRight, 2, 0}, {"e1", kRight, 0, 0}, {"e1", kRight, 1, 0}},
         "two belt end pieces numbered 1"},
        {"two pieces handing their tiles to one cell",
         {{"", kRight, 0, 0}, {"", kLeft, 2, 0}, {"", kDown, 1, 0}, {"", kUp, 1, 1}},
         "both hand their tiles to 1,0"},
        {"a piece on a hole", {{"", kRight, 0, 0}, {"", kLeft, 1, 0}, {"", kUp, 5, 5}}, "not on a board cell"},
        {"a piece without a belt table row", {{"", 5, 0, 0}}, "no belt table row"},
        {"a piece with a direction no belt has", {{"", 9, 0, 0}}, "direction 7"},
    };
    Layer tiles = fullBoard();
    // Makes (5,5) a hole on the map of every case; only the case with a piece on a hole puts a
    // piece there.
    tiles[5] = "2 2 2 2 2 0 2 2 2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.pieces, tiles), nullptr);
        EXPECT_NE(MatchThreeChessBoard::getLastError().find(c.message), std::string::npos)
            << MatchThreeChessBoard::getLastError();
        EXPECT_NE(MatchThreeChessBoard::getLastError().find("conveyor belt"), std::string::npos);
    }
}

TEST_F(ConveyorBeltTest, AMapWithoutBeltsHasNone) {
    ASSERT_NE(load({}), nullptr);
    EXPECT_TRUE(belts().empty());
    // The step a family reports depends on the map: without belts it is None.
    EXPECT_EQ(belts().turnStep(), larder::ElementStep::None);
}

}  // namespace
