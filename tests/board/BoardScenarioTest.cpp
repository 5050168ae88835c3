// A scripted turn stepped frame by frame: the grid, score and goals after
// every wave are what the rules predict.
#include "BoardTestSupport.h"

using namespace board_test;

namespace {
// Three columns of fixed colours on a field of holes; no line anywhere.
const std::vector<std::string> kRows = {
    "123000000",  //
    "134000000",  //
    "232000000",  // the row the script clears
    "145000000",  //
    "251000000",  //
    "000000000", "000000000", "000000000", "000000000",
};
}  // namespace

class ScenarioTest : public BoardFixture {};

TEST_F(ScenarioTest, ClearingARowCascadesIntoAColumn) {
    MapSpec m;
    m.layers["tile"] = colours(kRows);
    larder::LevelRecord r = record("level.tmx");
    r.set(30, 10);  // blue
    r.set(31, 5);   // yellow
    makeBoard(m, r);
    ASSERT_EQ(grid().substr(0, 9 * 3 - 1), "o1 o2 o3 .. .. .. .. .. ..");

    board->eliminateNonSpecialTiles({{0, 2}, {1, 2}, {2, 2}}, true);
    EXPECT_EQ(board->getRule()->getScore(), 300);
    EXPECT_EQ(board->getRule()->getNumber(13), 3);  // two yellow tiles went
    board->adjustTiles();

    // The paths are computed once the 0.22 s wait is over, not before.
    step(1);
    EXPECT_EQ(cell({0, 2}), "__");
    step(2);
    EXPECT_EQ(cell({0, 0}), "__");
    EXPECT_EQ(cell({0, 1}), "o1");
    EXPECT_EQ(cell({0, 2}), "o1");
    EXPECT_EQ(cell({0, 3}), "o1");  // a blue column of three: the cascade's group

    settle();
    // Column 0 empties down to its last tile; with nothing left to fall into
    // it from above, (1,2) slides into (0,3) and (1,1) drops after it.
    const std::string expected =
        "__ __ __ .. .. .. .. .. ..\n"
        "__ __ o3 .. .. .. .. .. ..\n"
        "__ o2 o4 .. .. .. .. .. ..\n"
        "o3 o4 o5 .. .. .. .. .. ..\n"
        "o2 o5 o1 .. .. .. .. .. ..\n";
    EXPECT_EQ(grid().substr(0, expected.size()), expected);
    EXPECT_EQ(board->getRule()->getScore(), 600);
    EXPECT_EQ(board->getRule()->getNumber(12), 7);
    EXPECT_EQ(board->getRule()->getNumber(13), 3);
    EXPECT_FALSE(board->isComplete());
    EXPECT_EQ(board->getTurnScore(), 0);  // reset by the last fall step
}

TEST_F(ScenarioTest, FourInAColumnLeavesALineSpecial) {
    // Clearing the middle of column 0 drops three blues onto a fourth.
    MapSpec m;
    m.layers["tile"] = colours({"100", "100", "200", "100", "120", "0", "0", "0", "0"});
    makeBoard(m, record("level.tmx"), 11);
    board->eliminateNonSpecialTiles({{0, 2}}, false);
    board->adjustTiles();
    settle();
    int horizontals = 0;
    for (const MapLocation& l : board->getAllTileLocations())
        horizontals += board->tileAt(l)->getTileType() == T::Horizontal ? 1 : 0;
    // Four in a column make a horizontal line, placed on a random cell of
    // the group; with no other tile in its row it stays on the board.
    EXPECT_EQ(horizontals, 1);
    // The cleared tile, the tile the special replaces and the other three.
    EXPECT_EQ(board->getRule()->getScore(), 500);
}

TEST_F(ScenarioTest, FixedSeedLevelIsPinned) {
    // A checked-in level with random cells, spawn points and a lock: the same
    // seed gives the same board on every run and every machine.
    const std::string src = std::string(LARDER_TEST_DATA) + "/board/level_mixed.tmx";
    std::ifstream in(src);
    ASSERT_TRUE(in) << src;
    std::stringstream text;
    text << in.rdbuf();
    writeFile("level_mixed.tmx", text.str());
    board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record("level_mixed.tmx", {1, 2, 3, 4, 5}), 2024);
    ASSERT_NE(board, nullptr);
    scene->addChild(board);
    const std::string first = grid();
    board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record("level_mixed.tmx", {1, 2, 3, 4, 5}), 2024);
    scene->addChild(board);
    EXPECT_EQ(grid(), first);
    EXPECT_TRUE(board->isFreshBoard());
    EXPECT_EQ(board->tileAt({4, 4})->getLockLevel(), 1);
    EXPECT_EQ(cell({0, 0}), "..");
    EXPECT_EQ(first,
              ".. o5 o3 o5 o3 o4 o2 o1 ..\n"
              "o3 o4 o3 o3 o4 o5 o4 o5 o4\n"
              "o3 o3 o1 o5 o3 o5 o2 o3 o3\n"
              "o1 o5 o2 o1 w1 o1 o2 o3 o2\n"
              "o1 o2 o1 o3 o2 o4 o4 o1 o1\n"
              "o4 h1 o3 o1 o2 o4 o1 v2 o5\n"
              "o1 o3 o3 o1 o4 o3 o2 o5 o5\n"
              "o5 o2 o4 p0 o1 o1 o3 o2 o4\n"
              "o3 o1 o5 o1 o1 o5 o3 o5 o2\n");
}

TEST_F(ScenarioTest, RefillWithAFixedSeedRepeats) {
    const std::string src = std::string(LARDER_TEST_DATA) + "/board/level_mixed.tmx";
    std::ifstream in(src);
    std::stringstream text;
    text << in.rdbuf();
    writeFile("level_mixed.tmx", text.str());
    auto play = [&] {
        larder::LevelRecord r = record("level_mixed.tmx", {1, 2, 3, 4, 5});
        r.set(23, 1);  // the pepper
        r.set(29, 1);  // ice
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, 77);
        scene->addChild(board);
        settle();
        // A line through row 6 (over the ice) that sets off a column line
        // through the pepper's column, then the cascade they cause.
        put({2, 6}, T::Horizontal, 1);
        put({3, 6}, T::Vertical, 2);
        board->eliminateSpecialTiles({{2, 6}});
        settle();
        std::string out = grid();
        out += std::to_string(board->getRule()->getScore()) + " ice " +
               std::to_string(board->getRule()->getNumber(larder::ClearIce)) + " pepper " +
               std::to_string(board->getRule()->getNumber(larder::CollectPepper));
        scene->removeChild(board);
        return out;
    };
    const std::string first = play();
    // Pinned: a change in the order of random draws or in any rule shows here
    // (the prompt search of the fresh board draws too).
    EXPECT_EQ(first,
              ".. o5 o2 o3 o5 o2 o5 o4 ..\n"
              "o3 o3 o1 o5 o5 o4 o1 o2 o1\n"
              "o2 o1 o4 o3 o2 o2 o4 o2 o5\n"
              "o5 o3 o2 o1 o5 o4 o2 o4 o1\n"
              "o4 o1 o1 o5 o5 o1 o2 o5 o4\n"
              "o4 o4 o5 o4 o1 o3 o1 o3 o4\n"
              "o3 o3 o2 o1 o4 o4 o5 o5 o1\n"
              "o2 o4 o1 o5 o1 o3 o2 o4 o1\n"
              "o2 o5 o3 o1 o5 o2 o1 o3 o2\n"
              "8500 ice 0 pepper 0");
    EXPECT_EQ(play(), first);
    // The pepper on (3,7) fell onto its exit once the column went, and left.
    EXPECT_NE(first.find("pepper 0"), std::string::npos) << first;
    EXPECT_NE(first.find("ice 0"), std::string::npos) << first;
    EXPECT_EQ(first.find("__"), std::string::npos) << first;  // every cell refilled
}
