// Level records and maps becoming a board.
#include "BoardTestSupport.h"

#include "board/CustomProduceManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"
#include "tools/LevelFixture.h"

using namespace larder;

using namespace board_test;

// Builds boards from level records and text maps, then checks what loading made of them: tiles,
// locks, ice, spawn points, field bounds, goals and the start sequence. A map layer is nine
// strings of nine codes, so the index in the layer is y and the place in the string is x. Tests
// usually pass a map and a record to makeBoard, which fills the fixture's board; a test that goes
// on to another board takes the old one out of the scene first. A bad record gives no board and
// leaves its reason in getLastError, while a bad map still gives a board and leaves its reason in
// getMapError. GameData is shared by the whole process, so tests that choose a level there set it
// back at the end.
class LoadingTest : public BoardFixture {};

TEST_F(LoadingTest, TileCodesBecomeTiles) {
    // code, type, colour-or-level (-1: any enabled colour), cell exists
    struct Case {
        int code, type, value;
        bool exists;
    };
    // Fixed codes are sampled at the edges of their runs: 14 is Ordinary colour 1 and 19 colour 6,
    // 20 is Horizontal colour 1, 31 Vertical colour 6. Type 0 with an existing cell, as for 3, 60
    // or 999, means the cell opens but holds no tile. Code 0 is the one hole in the table.
    const Case cases[] = {
        {0, 0, 0, false},         {1, 0, 0, true},          {2, T::Ordinary, -1, true},
        {3, 0, 0, true},          {4, T::Horizontal, -1, true}, {5, T::Vertical, -1, true},
        {6, T::Square, -1, true}, {7, T::SameColor, 0, true}, {8, T::Lightning, -1, true},
        {9, 0, 0, true},          {13, 0, 0, true},         {14, T::Ordinary, 1, true},
        {19, T::Ordinary, 6, true}, {20, T::Horizontal, 1, true}, {31, T::Vertical, 6, true},
        {32, T::Square, 1, true}, {43, T::Lightning, 6, true}, {44, T::Wooden, 1, true},
        {46, T::Wooden, 3, true}, {47, T::Pepper, 0, true},  {49, 0, 0, true},
        {53, T::Water, 1, true},  {54, T::WaterJet, 0, true}, {64, T::Bamboo, 1, true},
        {66, T::Bamboo, 3, true}, {67, T::Soybean, 0, true}, {68, T::Tofu, 0, true},
        {69, T::Shrimp, 0, true}, {70, T::ShrimpInjector, 1, true}, {71, T::Stockpot, 0, true},
        {60, 0, 0, true},         {999, 0, 0, true},
    };
    // One case per map, in the middle of a field of holes (no lines possible).
    for (const Case& c : cases) {
        Layer tiles = filled(0);
        // Entry 4 is row y = 4 and the fifth code in it is x = 4, so the code under test lands on
        // cell (4,4).
        tiles[4] = "0 0 0 0 " + std::to_string(c.code) + " 0 0 0 0";
        makeBoard(tiles);
        const T* t = board->tileAt({4, 4});
        EXPECT_EQ(board->isValidLocation({4, 4}), c.exists) << c.code;
        // A missing tile counts as type 0, which lets one table column cover both a tile type and
        // no tile.
        EXPECT_EQ(t ? t->getTileType() : 0, c.type) << c.code;
        if (t && c.value >= 0) {
            // The value column is a level or a colour, and the tile's own type decides which: 46
            // is compared as Wooden level 3, 19 as Ordinary colour 6.
            EXPECT_EQ(t->isGetTypeLevel() ? t->getTileLevel() : t->getTileColor(), c.value) << c.code;
        }
        // With -1 the colour comes from the deal, so the range is checked and not an exact value.
        if (t && c.value < 0) {
            EXPECT_TRUE(t->getTileColor() >= 1 && t->getTileColor() <= 6) << c.code;
        }
        // The raw map code stays readable on the cell even when it made no tile, as with 999.
        EXPECT_EQ(board->getCellCode({4, 4}), c.code);
        scene->removeChild(board);
    }
}

TEST_F(LoadingTest, LocksSpawnsIceAndOil) {
    MapSpec m;
    // The checkerboard of colours 1 and 2 has no line, so nothing is cleared before the checks.
    // Row 8 stays without tiles to show what locks and ice do there.
    m.layers["tile"] = colours({"121212121", "212121212", "121212121", "212121212", "121212121", "212121212",
                                "121212121", "212121212", "_________"});
    Layer lock = filled(0), spawn = filled(0), ice = filled(0);
    // On the lock layer 12 and 13 become lock levels 1 and 2, while 49 and 50 become crab levels 1
    // and 2.
    lock[1] = "12 13 49 50 0 0 0 0 0";
    lock[8] = "12 0 0 0 0 0 0 0 0";  // no tile there: ignored
    // Two kinds of mark share the spawn layer: 3 makes (0,0) a spawn point, and 48 makes (8,0) a
    // pepper exit that produces nothing.
    spawn[0] = "3 0 0 0 0 0 0 0 48";
    // Codes 9, 10 and 11 are ice of level 1, 2 and 3. Code 52 on the same layer is oil.
    ice[2] = "9 10 11 52 0 0 0 0 0";
    ice[8] = "10 0 0 0 0 0 0 0 0";  // ice without a tile still counts
    m.layers["lock"] = lock;
    m.layers["spawn"] = spawn;
    m.layers["ice"] = ice;
    larder::LevelRecord r = record("level.tmx", {1, 2, 3});
    r.set(29, 1);  // an ice goal, numbered by the map
    makeBoard(m, r);
    EXPECT_EQ(board->tileAt({0, 1})->getLockLevel(), 1);
    EXPECT_EQ(board->tileAt({1, 1})->getLockLevel(), 2);
    EXPECT_EQ(board->tileAt({2, 1})->getCrabLevel(), 1);
    EXPECT_EQ(board->tileAt({3, 1})->getCrabLevel(), 2);
    EXPECT_EQ(board->tileAt({0, 8}), nullptr);
    EXPECT_TRUE(board->getProduceManager()->hasProduce({0, 0}));
    EXPECT_FALSE(board->getProduceManager()->hasProduce({8, 0}));
    EXPECT_EQ(board->getPepperExits(), (std::vector<MapLocation>{{8, 0}}));
    EXPECT_EQ(board->getIceLevel({0, 2}), 1);
    EXPECT_EQ(board->getIceLevel({2, 2}), 3);
    EXPECT_EQ(board->getIceLevel({0, 8}), 2);
    EXPECT_TRUE(board->inOil({3, 2}));
    // The goal counts iced cells, not levels: three on row 2 and one on row 8 make 4, where adding
    // the levels would give 1 + 2 + 3 + 2 = 8. The oil cell adds nothing, and the 1 set in the
    // record is replaced.
    EXPECT_EQ(board->getRule()->getNumber(larder::ClearIce), 4);
}

TEST_F(LoadingTest, SpawnPointsAndTheirLists) {
    MapSpec m;
    m.layers["tile"] = filled(1);
    Layer spawn = filled(0);
    spawn[0] = "3 0 0 0 0 0 0 0 0";
    m.layers["spawn"] = spawn;
    m.spawns.push_back({0, 0, "5", {{"t_3_hong", true}}});  // replaced by the layer's normal point
    // Colour 2 is not among the level's colours 1, 3 and 5, yet a custom point keeps it.
    m.spawns.push_back({4, 0, "9", {{"t_2_huang", true}, {"t_7_huang_dou", true}, {"shui_xia", true}}});
    m.spawns.push_back({6, 0, "", {{"t_8_tang_guo", true}}});
    larder::LevelRecord r = record("level.tmx", {1, 3, 5});
    r.set(larder::LevelRecord::kTofuColumn, 2);
    makeBoard(m, r);
    larder::CustomProduceManager* p = board->getProduceManager();
    using PT = larder::ProduceType;
    ASSERT_NE(p->getProduce({0, 0}), nullptr);
    // The normal point lists the level's colours in order and then soybeans. The custom entry for
    // colour 3 alone, given for the same cell, has left no trace.
    EXPECT_EQ(p->getProduce({0, 0})->produceList,
              (std::vector<PT>{{T::Ordinary, 1}, {T::Ordinary, 3}, {T::Ordinary, 5}, {T::Soybean, 0}}));
    ASSERT_NE(p->getProduce({4, 0}), nullptr);
    EXPECT_EQ(p->getProduce({4, 0})->name, 9);
    // Two of the three entries become products: t_2_huang gives Ordinary colour 2 and
    // t_7_huang_dou gives soybeans. The entry shui_xia is not in the list; the two canProduce
    // checks below show that this point answers when the second argument is true and not when it
    // is false.
    EXPECT_EQ(p->getProduce({4, 0})->produceList, (std::vector<PT>{{T::Ordinary, 2}, {T::Soybean, 0}}));
    EXPECT_TRUE(p->canProduce({4, 0}, true));
    EXPECT_FALSE(p->canProduce({4, 0}, false));
    // A cell without a spawn point is a valid question: canProduce says no, and produceTileType
    // gives the empty type {0, 0}.
    EXPECT_FALSE(p->canProduce({1, 0}, false));
    EXPECT_EQ(p->produceTileType({1, 0}, 0, false), (PT{0, 0}));
    // Stockpots only while their goal is open: this level has none.
    EXPECT_FALSE(p->canProduce({6, 0}, false));
    // This question is put to the whole level and not to one point. Soybeans are in two of the
    // lists, colour 6 is in none.
    EXPECT_TRUE(p->canProduceType({T::Soybean, 0}));
    EXPECT_FALSE(p->canProduceType({T::Ordinary, 6}));
}

// Custom spawn lists are checked at load: what produces nothing, a colour
// the level does not use, or fewer than three colours is noted (the level
// still plays; its cascades are bounded). Normal spawn points list the
// level's own colours and pass, also where they replace a custom one.
TEST_F(LoadingTest, CustomSpawnListsAreCheckedAtLoad) {
    MapSpec m;
    m.layers["tile"] = filled(2);
    Layer spawn = filled(0);
    // The normal point at (4,0) takes the place of the custom one below, whose single colour would
    // otherwise earn a warning.
    spawn[0] = "0 0 0 0 3 0 0 0 0";
    m.layers["spawn"] = spawn;
    // One point for each outcome: (0,0) has three colours of the level and passes, (1,0) has one
    // colour, (2,0) has three but colour 6 is foreign to the level, (3,0) is empty, (4,0) is
    // replaced, and (5,0) makes no colour at all but still passes.
    m.spawns = {{0, 0, "", {{"t_1_lan", true}, {"t_3_hong", true}, {"t_5_lv", true}}},
                {1, 0, "", {{"t_1_lan", true}}},
                {2, 0, "", {{"t_1_lan", true}, {"t_6_he", true}, {"t_3_hong", true}}},
                {3, 0, "", {}},
                {4, 0, "", {{"t_2_huang", true}}},
                {5, 0, "", {{"t_8_tang_guo", true}}}};
    // A warning does not refuse the level, so the board has to exist before its warnings are read.
    ASSERT_NE(makeBoard(m, record("level.tmx", {1, 3, 5})), nullptr);
    const std::vector<std::string> expected = {
        "warn custom spawn at x = 1, y = 0 produces only 1 colour: its refills line up and cascade",
        "warn custom spawn at x = 2, y = 0 produces colour 6, which the level does not use",
        "warn custom spawn at x = 3, y = 0 produces nothing",
    };
    // Comparing the full list also catches a warning too many, for instance one for (0,0), (4,0)
    // or (5,0), and a change in their order.
    EXPECT_EQ(board->getLoadWarnings(), expected);
}

TEST_F(LoadingTest, StockpotSpawnStopsWithItsGoal) {
    MapSpec m;
    m.layers["tile"] = filled(1);
    m.spawns.push_back({2, 0, "", {{"t_8_tang_guo", true}, {"t_1_lan", true}}});
    larder::LevelRecord r = record("level.tmx");
    // Column 18 is the stockpot goal. With a goal of one, a single decrease closes it.
    r.set(18, 1);
    makeBoard(m, r);
    larder::CustomProduceManager* p = board->getProduceManager();
    EXPECT_TRUE(p->canProduce({2, 0}, false));
    EXPECT_TRUE(board->getRule()->decrease(larder::CollectStockpot));
    // The point also lists colour 1, yet it stops as a whole once the stockpot goal is met.
    EXPECT_FALSE(p->canProduce({2, 0}, false));
}

TEST_F(LoadingTest, BoundsOfTheField) {
    Layer tiles = filled(0);
    // Row 2 opens x = 2 to 4 and row 6 opens only x = 6. The bounds must therefore come from
    // different rows: x from 2 to 6, y from 2 to 6, and the centre (2 + 6) / 2 = 4.
    tiles[2] = "0 0 1 1 1 0 0 0 0";
    tiles[6] = "0 0 0 0 0 0 1 0 0";
    makeBoard(tiles);
    EXPECT_EQ(board->getMapMinX(), 2);
    EXPECT_EQ(board->getMapMaxX(), 6);
    EXPECT_EQ(board->getMapMinY(), 2);
    EXPECT_EQ(board->getMapMaxY(), 6);
    EXPECT_EQ(board->getMapCenterX(), 4);
    scene->removeChild(board);
    makeBoard(filled(0));
    // With no cell at all there is no smallest or largest one, and the bounds fall back to the
    // full field of 0 to 8.
    EXPECT_EQ(board->getMapMinX(), 0);
    EXPECT_EQ(board->getMapMaxY(), 8);
}

TEST_F(LoadingTest, FreshBoardHasNoLineAndAMove) {
    for (int seed : {1, 2, 3, 99}) {
        makeBoard(filled(2), seed);
        EXPECT_TRUE(board->isFreshBoard()) << seed;
        // A count of 0 or more means that a whole random deal was accepted; -1 stands for the
        // cell-by-cell fallback.
        EXPECT_GE(board->getFreshBoardAttempts(), 0) << seed;
        scene->removeChild(board);
    }
}

TEST_F(LoadingTest, FreshBoardKeepsFixedTiles) {
    // Fixed red tiles in a row of three can never be re-rolled: the loop
    // gives up and colours the random cells one by one, keeping them.
    Layer tiles = filled(2);
    // Code 16 is Ordinary colour 3, two after 14 for colour 1. Three of them side by side put a
    // line into every deal, so no deal can pass as fresh.
    tiles[0] = "16 16 16 2 2 2 2 2 2";
    makeBoard(tiles);
    EXPECT_EQ(board->getFreshBoardAttempts(), -1);
    // The fallback may colour the random cells only. The fixed line has to survive with its
    // colour.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(board->tileAt({x, 0})->getTileColor(), 3);
    // No random cell closes a line.
    for (int x = 3; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            std::vector<MapLocation> g;
            board->getMatchTiles(g, {x, y});
            EXPECT_LT(g.size(), 3u) << x << "," << y;
        }
}

// With one or two colours a board cannot be sure to start without a ready
// line, and refills keep lining up: such records are refused; three
// colours are the least that plays.
TEST_F(LoadingTest, FewerThanThreeColoursAreRefused) {
    // Each single colour is tried, and pairs from both ends of the range, because the count
    // decides and not which colours they are.
    const std::vector<std::vector<int>> refused = {{1}, {2}, {3}, {4}, {5}, {6}, {1, 2}, {2, 5}, {4, 6}};
    for (const std::vector<int>& colours : refused) {
        EXPECT_EQ(makeBoard(MapSpec{9, 9, {{"tile", filled(2)}}, {}, 52}, record("level.tmx", colours)), nullptr);
        // The text is checked as well as the null result, since a record can be refused for other
        // reasons.
        EXPECT_NE(MatchThreeChessBoard::getLastError().find("a level needs at least 3"), std::string::npos)
            << MatchThreeChessBoard::getLastError();
    }
    // Exactly three colours, neither starting at 1 nor consecutive, are enough.
    ASSERT_NE(makeBoard(MapSpec{9, 9, {{"tile", filled(2)}}, {}, 52}, record("level.tmx", {2, 5, 6})), nullptr)
        << MatchThreeChessBoard::getLastError();
    EXPECT_EQ(board->getColors(), (std::vector<int>{2, 5, 6}));
    EXPECT_TRUE(board->isFreshBoard());
}

// The designed levels with four colours fall back to colouring cell by cell
// in most deals (a random deal of a full 9 x 9 board in four colours is
// line-free about once in a thousand). The fallback looks only at cells
// whose colour is final, so it deals no line: level 1 with board seed 1098
// once started with (2,2), (3,2) and (4,2) all green.
TEST_F(LoadingTest, DesignedLevelsStartWithoutALine) {
    // LARDER_SOURCE_DIR has to be a string literal set by the build, as the designed levels are
    // read from the source tree.
    const std::string content = std::string(LARDER_SOURCE_DIR) + "/content";
    for (int level : {1, 2, 4, 5}) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        larder::LevelRecord r;
        std::string error;
        ASSERT_TRUE(larder::loadLevelFromCsv(content + "/tables/level.csv", level, r, &error)) << error;
        std::ifstream in(content + "/levels/" + r.mapFile);
        ASSERT_TRUE(in) << r.mapFile;
        std::stringstream text;
        text << in.rdbuf();
        // The board opens its map by the file name in the record, so the designed map is first
        // copied to where the fixture keeps its files.
        writeFile(r.mapFile, text.str());
        // Seed 1098, known for its line, goes first and is followed by 1 to 40, which makes 41
        // deals for each level.
        std::vector<int> seeds = {1098};
        for (int seed = 1; seed <= 40; ++seed) seeds.push_back(seed);
        int fallbacks = 0;
        for (int seed : seeds) {
            // These boards are held by a RefPtr and not put into the scene: the deal is examined
            // as created, before any start sequence could change it.
            eng::RefPtr<MatchThreeChessBoard> b(MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, seed));
            ASSERT_NE(b.get(), nullptr) << MatchThreeChessBoard::getLastError();
            fallbacks += b->getFreshBoardAttempts() < 0 ? 1 : 0;
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y) {
                    const T* t = b->tileAt({x, y});
                    // Holes and tiles that cannot be touched are left out; the rule is about tiles
                    // the player can move.
                    if (!t || !t->canTouch()) continue;
                    std::vector<MapLocation> g;
                    b->getMatchTiles(g, {x, y});
                    EXPECT_LT(g.size(), 3u) << "seed " << seed << " line at " << x << "," << y;
                }
            // Free of lines is not enough, the deal must also offer a move.
            EXPECT_FALSE(b->isDeadLock()) << "seed " << seed;
            // Dropping the reference and then emptying the pool lets each board go before the next
            // is made. Otherwise 4 x 41 = 164 boards would pile up until the test ends.
            b.reset();
            eng::AutoreleasePool::current().clear();
        }
        // The number of fallbacks goes into the test report and is not asserted.
        RecordProperty("fallbacks level " + std::to_string(level), fallbacks);
    }
}

TEST_F(LoadingTest, SameSeedSameBoard) {
    auto snapshot = [&](int seed) {
        makeBoard(filled(2), seed);
        // The grid is copied to text while the board is still in the scene, so two deals can be
        // compared after both boards are gone.
        std::string g = grid();
        scene->removeChild(board);
        return g;
    };
    EXPECT_EQ(snapshot(42), snapshot(42));
    // Without this check a deal that ignored its seed would pass the line above.
    EXPECT_NE(snapshot(42), snapshot(43));
}

TEST_F(LoadingTest, BadMapsLoadWhatTheyCan) {
    struct Case {
        std::string name;
        std::string content;
        bool write;
    };
    // The first three cannot be read as maps: no file, plain text, and a map cut off after 300
    // characters. The last two can be read but have an odd size or codes without a meaning.
    const Case cases[] = {
        {"missing.tmx", "", false},
        {"text.tmx", "this is not a map", true},
        {"truncated.tmx", tmxOf(MapSpec{9, 9, {{"tile", filled(2)}}, {}, 52}).substr(0, 300), true},
        {"small.tmx", tmxOf(MapSpec{4, 3, {{"tile", filled(2)}}, {}, 52}), true},
        {"huge-codes.tmx", tmxOf(MapSpec{9, 9, {{"tile", filled(2000000)}, {"lock", filled(77)}, {"spawn", filled(99)}}, {}, 52}), true},
    };
    for (const Case& c : cases) {
        if (c.write) writeFile(c.name, c.content);
        // The board is created directly because the map files here are broken on purpose, and one
        // must not exist.
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record(c.name), 5);
        ASSERT_NE(board, nullptr) << c.name;
        scene->addChild(board);
        // The start sequence has to come to an end even on a field without a single cell.
        settle();
        int cells = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) cells += board->isValidLocation({x, y}) ? 1 : 0;
        if (c.name == "small.tmx") {
            // A map of 4 x 3 opens 4 * 3 = 12 cells. The rest of the field stays holes, and the
            // wrong size is still noted.
            EXPECT_EQ(cells, 12) << c.name;
            EXPECT_FALSE(board->getMapError().empty());
        } else if (c.name == "huge-codes.tmx") {
            // An unknown tile code opens its cell without a tile, so all 9 x 9 = 81 cells exist
            // and are empty. The unknown lock and spawn codes do no harm to the load.
            EXPECT_EQ(cells, 81) << board->getMapError();
            EXPECT_EQ(board->tileAt({0, 0}), nullptr);
        } else {
            EXPECT_EQ(cells, 0) << c.name;
            EXPECT_FALSE(board->getMapError().empty()) << c.name;
        }
        scene->removeChild(board);
    }
}

TEST_F(LoadingTest, RecordsOutOfRangeAreRefused) {
    struct Case {
        int column;
        long long value;
        std::string message;
    };
    // Each case spoils one column: steps at 0 and at 100000, a colour switch that is neither 0 nor
    // 1, and negative or too large numbers. The 5000000000 does not fit into 32 bits, so it must
    // be checked before it is narrowed; cut down, it could look like a valid goal.
    const Case cases[] = {
        {11, 0, "step limit"},     {11, 100000, "step limit"}, {3, 2, "colour column 3"},
        {20, -1, "goal column 20"}, {30, 5000000000LL, "goal column 30"}, {12, -7, "score column 12"},
        {43, 1000, "judge column 43"},
    };
    for (const Case& c : cases) {
        larder::LevelRecord r = record("level.tmx");
        // The rest of the record stays valid, so the message can only be about the changed column.
        r.set(c.column, c.value);
        EXPECT_EQ(MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, 1), nullptr) << c.column;
        EXPECT_NE(MatchThreeChessBoard::getLastError().find(c.message), std::string::npos)
            << MatchThreeChessBoard::getLastError();
    }
    // No colour at all has a message of its own, apart from the one for fewer than three.
    larder::LevelRecord none = record("level.tmx", {});
    EXPECT_EQ(MatchThreeChessBoard::create(nullptr, nullptr, nullptr, none, 1), nullptr);
    EXPECT_NE(MatchThreeChessBoard::getLastError().find("no colour"), std::string::npos);
}

TEST_F(LoadingTest, LevelFromTheTable) {
    // The table has 49 columns: the id, c1 to c47 and the map name as text in the last one.
    std::string header = "id:integer";
    for (int c = 1; c <= 47; ++c) header += ",c" + std::to_string(c) + ":integer";
    header += ",map:string\n";
    auto row = [](int id, int steps, const std::string& map) {
        std::string s = std::to_string(id);
        // Columns 1 to 3 switch on colours 1 to 3, column 11 holds the steps, and the others are
        // 0, which means no goals.
        for (int c = 1; c <= 47; ++c) s += "," + std::to_string(c <= 3 ? 1 : c == 11 ? steps : 0);
        return s + "," + map + "\n";
    };
    // This table lists the other tables by file. Its 4 is the id of that entry and has nothing to
    // do with level 4 below.
    table("all.dbc", "id:integer,file:string\n4,level.dbc\n");
    // Row 3 is playable. Row 4 has 0 steps and is refused for that, so its map file is not
    // written.
    table("level.dbc", header + row(3, 25, "three.tmx") + row(4, 0, "four.tmx"));
    DBCManage::getInstance()->openAllDBC("all.dbc");
    writeMap("three.tmx", MapSpec{9, 9, {{"tile", filled(2)}}, {}, 52});
    GameData::getInstance()->spMode = false;
    GameData::getInstance()->currentLevelId = 3;
    // Without a record, create looks up the row for currentLevelId itself, so the tables must be
    // open and the id set beforehand.
    board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr);
    ASSERT_NE(board, nullptr) << MatchThreeChessBoard::getLastError();
    EXPECT_EQ(board->getSteps(), 25);
    EXPECT_EQ(board->getMapFileName(), "three.tmx");
    EXPECT_EQ(board->getColors(), (std::vector<int>{1, 2, 3}));
    GameData::getInstance()->currentLevelId = 4;
    EXPECT_EQ(MatchThreeChessBoard::create(nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(MatchThreeChessBoard::getLastError().find("step limit"), std::string::npos);
    GameData::getInstance()->currentLevelId = 5;
    EXPECT_EQ(MatchThreeChessBoard::create(nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(MatchThreeChessBoard::getLastError().find("no row"), std::string::npos);
    // A table too narrow to hold the map column is refused, not read past its end.
    DBCManage::release();
    // The narrow table replaces level.dbc on disk. The tables have to be opened again after the
    // release for it to be read.
    table("level.dbc", "id:integer,c1:integer,c2:integer\n3,1,1\n");
    DBCManage::getInstance()->openAllDBC("all.dbc");
    GameData::getInstance()->currentLevelId = 3;
    EXPECT_EQ(MatchThreeChessBoard::create(nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(MatchThreeChessBoard::getLastError().find("columns"), std::string::npos);
    GameData::getInstance()->currentLevelId = 0;
}

TEST_F(LoadingTest, InitOrderAndStartSequence) {
    larder::LevelRecord r = record("level.tmx");
    r.set(30, 10);  // an open goal: a complete level may not pause
    // The last argument keeps makeBoard from settling the board, so the start sequence is still
    // running at the first pause check.
    makeBoard(MapSpec{9, 9, {{"tile", filled(2)}}, {}, 52}, r, 3, false);
    using K = larder::BoardEventKind;
    const larder::BoardEvents& events = board->events();
    auto at = [&](K kind) { return events.indexOf(kind); };
    // Where the reader of an element family ran.
    auto reader = [&](const std::string& family) {
        for (std::size_t i = 0; i < events.all().size(); ++i)
            if (events.all()[i].kind == K::ReadElements && events.all()[i].text == family) return static_cast<int>(i);
        return -1;
    };
    auto sound = [&](int id) {
        for (std::size_t i = 0; i < events.all().size(); ++i)
            if (events.all()[i].kind == K::PlayEffect && events.all()[i].value == id) return static_cast<int>(i);
        return -1;
    };
    // A search without a result gives -1, which is less than any real place. Proving that the
    // first event exists makes the next comparisons sound: each of them then needs a place greater
    // than 0.
    ASSERT_GE(at(K::InitCaches), 0);
    EXPECT_LT(at(K::InitCaches), reader("flamer"));
    EXPECT_LT(reader("flamer"), at(K::CreateBase));
    EXPECT_LT(at(K::CreateBase), reader("barrier"));
    EXPECT_LT(reader("soup"), at(K::SearchPromptMatch));
    EXPECT_LT(at(K::SearchPromptMatch), at(K::CreateEffects));
    EXPECT_LT(at(K::InitActor), sound(28));
    // While the start sequence runs the board counts as moving, and a moving board may not pause.
    EXPECT_TRUE(board->isMoving());
    EXPECT_FALSE(board->canPause());
    settle();
    EXPECT_LT(at(K::ShowGameTarget), at(K::StartActors));
    EXPECT_FALSE(board->isMoving());
    EXPECT_TRUE(board->canPause());
}

TEST_F(LoadingTest, BackgroundCornerCodes) {
    Layer tiles = filled(0);
    // The single cell (0,0) touches just four points of the background, its own corners.
    tiles[0] = "1 0 0 0 0 0 0 0 0";
    makeBoard(tiles);
    std::string codes;
    if (const larder::BoardEvent* e = board->events().first(larder::BoardEventKind::CreateBase)) codes = e->text;
    // Points (0,0) (1,0) of the first lattice row, then (0,1) (1,1).
    std::vector<int> values;
    std::istringstream in(codes);
    for (std::string v; std::getline(in, v, ',');) values.push_back(std::stoi(v));
    // Nine cells in a row have ten corner points, so the lattice holds 10 x 10 = 100 codes and the
    // point (x,y) is at y * 10 + x.
    ASSERT_EQ(values.size(), 100u);
    // A point's code tells on which side the cell lies: 4 for below right, 8 for below left, 1 for
    // above right and 2 for above left.
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[1], 8);
    EXPECT_EQ(values[10], 1);
    EXPECT_EQ(values[11], 2);
    // The other 100 - 4 = 96 points touch no cell.
    EXPECT_EQ(std::count(values.begin(), values.end(), 0), 96);
}

TEST_F(LoadingTest, StartSequenceWithBoostersAndGuide) {
    GameData::getInstance()->selectedItems = {7};
    GameData::getInstance()->guideLevels = {9};
    // The guide starts because the current level is in guideLevels; both have to be set before the
    // board is made.
    GameData::getInstance()->currentLevelId = 9;
    GameData::getInstance()->spMode = false;
    larder::LevelRecord r = record("level.tmx");
    // An open goal rules out a complete level as the reason for the refused pause below, which
    // leaves the guide's lock.
    r.set(30, 10);
    makeBoard(MapSpec{9, 9, {{"tile", filled(2)}}, {}, 52}, r);
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::ItemsShowAction));
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::StartGuide));
    EXPECT_EQ(board->getSteps(), 23);  // the step booster's three
    EXPECT_TRUE(board->isGuideLock());  // the guide takes over: its swaps only
    EXPECT_FALSE(board->isMoving());
    EXPECT_FALSE(board->canPause());  // and it locks pausing
    // Left in place, the booster and the guide would also act on boards of later tests.
    GameData::getInstance()->selectedItems.clear();
    GameData::getInstance()->guideLevels.clear();
    GameData::getInstance()->currentLevelId = 0;
}

TEST_F(LoadingTest, MoveTileWritesTheGridAtOnce) {
    makeBoard(filled(2));
    T* a = board->tileAt({0, 0});
    T* b = board->tileAt({1, 0});
    // The swap is in the grid as soon as moveTile returns. The action it gives back moves just the
    // pictures, so game logic need not wait for it.
    larder::ActionBase* move = board->moveTile({{a, {1, 0}}, {b, {0, 0}}}, 0.25f);
    EXPECT_EQ(board->tileAt({1, 0}), a);
    EXPECT_EQ(board->tileAt({0, 0}), b);
    // The tiles reach their new positions when the action list runs the action, hence settle
    // before the positions are compared.
    board->getActionList()->pushBack(move);
    settle();
    EXPECT_EQ(a->getPosition(), MatchThreeChessBoard::positionForMapLoction({1, 0}));
    EXPECT_EQ(b->getPosition(), MatchThreeChessBoard::positionForMapLoction({0, 0}));
}
