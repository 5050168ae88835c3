// Portals read from the map's object group: pairs by number, an exit's
// source and an entrance's target, tiles falling out of an entrance into
// its exit, and the maps the board refuses.
#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "MapObjectFixture.h"
#include "board/elements/PortalElement.h"

using namespace board_test;
using larder::PortalObjectData;

namespace {

// Each test writes a level file whose portal objects carry the pair number as their name and the
// end as their tile id, then has the board read it back. The link test asks for the portals
// straight after loading, the falling test settles the board and follows two tiles through it, and
// the refusal test expects no board but a message. They all share one narrow map with two columns
// of cells.
constexpr int kExit = 0, kEntrance = 1;
// Object ids count from here, so an exit is written as gid 90 and an entrance as 91.
constexpr int kPortalGid = 90;

class PortalTest : public BoardFixture {
protected:
    MatchThreeChessBoard* load(const std::vector<test_objects::Piece>& portals, Layer tiles) {
        MapSpec m;
        m.layers["tile"] = std::move(tiles);
        writeFile("level.tmx", test_objects::withGroup(tmxOf(m), "portal", kPortalGid, portals));
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record("level.tmx", {1, 2, 3}), 7);
        // A refused map leaves no board to attach; the reason is then read from getLastError().
        if (!board) return nullptr;
        scene->addChild(board);
        return board;
    }
    // Column 2 ends at row 3 with colours 1, 2, 1, 2 from the top, so its tiles form no line and
    // can reach column 6 only through a portal.
    static Layer column2And6() {
        // Column 2 holds three tiles down to (2,3); column 6 is empty.
        return colours({"001000_00", "002000_00", "001000_00", "002000_00", "000000_00", "000000_00",
                        "000000_00", "000000_00", "000000_00"});
    }
};

TEST_F(PortalTest, APairByNumberLinksTheEntranceToTheExit) {
    ASSERT_NE(load({{"1", kEntrance, 2, 3}, {"1", kExit, 6, 0}, {"2", kEntrance, 6, 4}}, column2And6()), nullptr)
        << MatchThreeChessBoard::getLastError();
    const PortalObjectData* in = board->hasPortalAt({2, 3});
    const PortalObjectData* out = board->hasPortalAt({6, 0});
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->kind, PortalObjectData::kEntrance);
    EXPECT_EQ(in->target, (MapLocation{6, 0}));
    EXPECT_EQ(out->kind, PortalObjectData::kExit);
    EXPECT_EQ(out->source, (MapLocation{2, 3}));
    // A number with one end links nothing.
    EXPECT_EQ(board->hasPortalAt({6, 4}), nullptr);
}

TEST_F(PortalTest, ATileFallingOutOfTheEntranceComesInAtTheExitsTopEdge) {
    ASSERT_NE(load({{"1", kEntrance, 2, 3}, {"1", kExit, 6, 0}}, column2And6()), nullptr)
        << MatchThreeChessBoard::getLastError();
    // Held as pointers, so the checks after settling show that the same tiles travelled and kept
    // their order: the lowest leaves first and lands lowest.
    T* bottom = board->tileAt({2, 3});
    T* next = board->tileAt({2, 2});
    settle();
    // The column empties through the portal and stacks up in column 6.
    EXPECT_EQ(board->tileAt({6, 8}), bottom);
    EXPECT_EQ(board->tileAt({6, 7}), next);
    for (int y = 0; y <= 3; ++y) EXPECT_EQ(board->tileAt({2, y}), nullptr) << y;
    EXPECT_EQ(bottom->getPosition(), MatchThreeChessBoard::positionForMapLoction({6, 8}));
    int tiles = 0;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) tiles += board->tileAt({x, y}) ? 1 : 0;
    EXPECT_EQ(tiles, 4);
}

TEST_F(PortalTest, PortalMapsThatCannotPlayAreRefused) {
    struct Case {
        const char* what;
        std::vector<test_objects::Piece> portals;
        const char* message;
    };
    // In the first case a tile leaving at (6, 5) would come in at (6, 1) and fall to (6, 5) again,
    // without end. In the last one the entrance lies on (0, 0), which the map spells '0'.
    const std::vector<Case> cases = {
        {"an exit above its own entrance", {{"1", kEntrance, 6, 5}, {"1", kExit, 6, 1}}, "above its own entrance"},
        {"two entrances with one number",
         {{"1", kEntrance, 2, 3}, {"1", kEntrance, 2, 2}, {"1", kExit, 6, 0}},
         "two portal entrances numbered 1"},
        {"two exits with one number",
         {{"1", kEntrance, 2, 3}, {"1", kExit, 6, 0}, {"1", kExit, 6, 1}},
         "two portal exits numbered 1"},
        {"a portal on a hole", {{"1", kEntrance, 0, 0}, {"1", kExit, 6, 0}}, "not on a board cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.portals, column2And6()), nullptr);
        EXPECT_NE(MatchThreeChessBoard::getLastError().find(c.message), std::string::npos)
            << MatchThreeChessBoard::getLastError();
    }
}

}  // namespace
