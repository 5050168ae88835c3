// The level checks: each case is a small map written here, and the messages
// the checks must give for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/DBC.h"
#include "data/TableCsv.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "tools/LevelChecks.h"
#include "LevelMapFixture.h"

using namespace larder;

namespace {

using larder::LevelErrors;
using namespace larder::test;

// Feeds small maps, most of them goodMap() with something broken, to the level checks and compares
// the messages. The path is check(): the map is written out as XML, parsed by TMXMapInfo and
// passed to checkLevelMap, which returns lists of messages by category. Tests then read one
// category or the formatted report. Two tests go round check(): one asks getGidAndCoord for the
// cells of parsed objects, the other builds a level table from CSV text for checkLevelRecord.
class LevelChecks : public ::testing::Test {
protected:
    // Parsed maps are autoreleased and no director runs here to empty the pool between frames, so
    // it is cleared by hand; a parsed map must not be used past its test.
    void TearDown() override { eng::AutoreleasePool::current().clear(); }

    LevelErrors check(const LevelMap& m) {
        std::string error;
        eng::TMXMapInfo* info = eng::TMXMapInfo::createWithXML(writeMap(m), "", &error);
        EXPECT_NE(info, nullptr) << error;
        return info ? larder::checkLevelMap(*info) : LevelErrors{};
    }
};

TEST_F(LevelChecks, ASoundMapPassesAndReportsOk) {
    LevelErrors errors = check(goodMap());
    EXPECT_TRUE(errors.empty()) << larder::formatLevelReport("good.tmx", errors);
    // The heading drops a folder written with backslashes but keeps one written with forward
    // slashes.
    EXPECT_EQ(larder::formatLevelReport("C:\\levels\\good.tmx", errors), "good.tmx:\n\nOK!!!");
    EXPECT_EQ(larder::formatLevelReport("levels/good.tmx", errors), "levels/good.tmx:\n\nOK!!!");
}

// Cell codes in the layers the validator knows, and what each gives.
TEST_F(LevelChecks, LayerCodesOutsideTheirListAreReportedWithTheirCell) {
    struct Case {
        const char* layer;
        int code;
        bool ok;
    };
    // The rows stand on both sides of the allowed codes: ice takes 9 to 11 and refuses 8 and 12,
    // then refuses 51 and takes 52. When a range is changed, its edge rows have to move with it.
    const Case cases[] = {
        {"spawn", 3, true},  {"spawn", 48, true}, {"spawn", 4, false}, {"spawn", 47, false},
        {"lock", 12, true},  {"lock", 13, true},  {"lock", 49, true},  {"lock", 50, true},
        {"lock", 14, false}, {"lock", 11, false}, {"ice", 9, true},    {"ice", 10, true},
        {"ice", 11, true},   {"ice", 8, false},   {"ice", 12, false},  {"ice", 51, false},
        {"ice", 52, true},   {"ice", 60, true},  // oil, read from the same layer
    };
    for (const Case& c : cases) {
        LevelMap m = goodMap();
        // Codes are stored row by row, nine to a row, so x = 2, y = 3 is index 3 * 9 + 2 = 29.
        layer(m, c.layer).codes[3 * 9 + 2] = c.code;  // cell (2, 3)
        LevelErrors errors = check(m);
        if (c.ok) {
            EXPECT_TRUE(errors.empty()) << c.layer << " " << c.code << ": "
                                        << larder::formatLevelReport("m", errors);
        } else {
            EXPECT_EQ(errors[c.layer], std::vector<std::string>{"err gid at x = 2, y = 3"})
                << c.layer << " " << c.code;
        }
    }
}

TEST_F(LevelChecks, CodesAreListedColumnByColumn) {
    LevelMap m = goodMap();
    // Each entry is x, y, code. The messages go by x first and then by y, so (1, 2), (1, 6), (5,
    // 1), where a row-by-row walk would begin with (5, 1).
    layer(m, "lock").codes = grid(0, {{5, 1, 7}, {1, 6, 7}, {1, 2, 7}});
    EXPECT_EQ(check(m)["lock"],
              (std::vector<std::string>{"err gid at x = 1, y = 2", "err gid at x = 1, y = 6", "err gid at x = 5, y = 1"}));
}

TEST_F(LevelChecks, InvisibleLayerAndBadLockReportInCategoryOrderInRed) {
    LevelMap m = goodMap();
    layer(m, "ice").visible = false;
    layer(m, "lock").codes[3 * 9 + 2] = 14;
    LevelErrors errors = check(m);
    // A hidden layer is filed under "layer", not under its own name, and that category is printed
    // before "lock". The blank lines after each category are part of the compared text.
    EXPECT_EQ(larder::formatLevelReport("bad.tmx", errors),
              "bad.tmx:\n\nlayer:\nerr layer is invisible : ice\n\n\nlock:\nerr gid at x = 2, y = 3\n\n\n");
}

TEST_F(LevelChecks, WhatTheLoaderNeeds) {
    struct Case {
        const char* what;
        void (*edit)(LevelMap&);
        std::vector<std::string> messages;
    };
    // The narrow map has its layers cut to 8 * 9 = 72 codes to agree with its width. "no spawn"
    // leaves a single 48, which the spawn layer accepts but which is no spawn point. Erasing by
    // position relies on goodMap() putting the tile layer first and the spawn layer third.
    const Case cases[] = {
        {"small map",
         [](LevelMap& m) {
             m.width = 8;
             for (Layer& l : m.layers) l.codes.resize(72, 0);
         },
         {"err map is 8 x 9 tiles, 9 x 9 needed"}},
        {"no tile layer", [](LevelMap& m) { m.layers.erase(m.layers.begin()); }, {"err no layer tile"}},
        {"no tiles_2", [](LevelMap& m) { m.tilesets = {"tiles"}; }, {"err no tileset tiles_2"}},
        {"no spawn", [](LevelMap& m) { layer(m, "spawn").codes = grid(0, {{4, 0, 48}}); }, {"err no spawn point"}},
        {"spawn layer missing", [](LevelMap& m) { m.layers.erase(m.layers.begin() + 2); }, {"err no spawn point"}},
    };
    for (const Case& c : cases) {
        LevelMap m = goodMap();
        c.edit(m);
        EXPECT_EQ(check(m)["map"], c.messages) << c.what;
    }
}

TEST_F(LevelChecks, CustomSpawnObjectsCountAsSpawnPoints) {
    LevelMap m = goodMap();
    // With the layer emptied, only the objects can supply a spawn point. An object is name, gid,
    // x, y: the first stands in column 4, the second in column 12, past the last column 8.
    layer(m, "spawn").codes = grid(0);
    m.groups = {{"custom_spawn", {{"", 3, 4, 0}}}};
    EXPECT_TRUE(check(m).empty());
    m.groups = {{"custom_spawn", {{"", 3, 12, 0}}}};  // off the board
    EXPECT_EQ(check(m)["map"], std::vector<std::string>{"err no spawn point"});
}

TEST_F(LevelChecks, SpawnPointOverAHoleIsReported) {
    LevelMap m = goodMap();
    layer(m, "tile").codes[6] = 0;  // (6, 0)
    EXPECT_EQ(check(m)["spawn"], std::vector<std::string>{"err spawn on a hole at x = 6, y = 0"});
}

// Belt objects: gid from 72 (first gid of "conveyor_belt").
TEST_F(LevelChecks, ConveyorBelts) {
    struct Case {
        const char* what;
        std::vector<Object> objects;
        std::vector<std::string> messages;
    };
    // Names mark the ends of a belt: s1 starts belt 1 and e1 ends it, while an unnamed piece needs
    // no partner. In the repeated start the second s2 is reported, but e2 still finds a start, so
    // no unmatched end is added. Lone ends are listed by number, s3 before e9, though e9 is first
    // in the map.
    const Case cases[] = {
        {"start and end match", {{"s1", 75, 1, 4}, {"e1", 75, 3, 4}}, {}},
        {"start alone", {{"s1", 75, 1, 4}, {"", 75, 2, 4}}, {"err not match s1"}},
        {"end alone", {{"e2", 75, 1, 4}, {"", 75, 2, 4}}, {"err not match e2"}},
        {"repeated start",
         {{"s2", 75, 1, 4}, {"s2", 75, 2, 4}, {"e2", 75, 3, 4}},
         {"err repeat matchId at x = 2, y = 4matchId = 2"}},
        {"gid below the tileset", {{"", 10, 1, 4}}, {"err gid at x = 1, y = 4"}},
        {"off the board", {{"", 75, 9, 4}}, {"err coord at x = 9, y = 4"}},
        {"two on one cell", {{"", 75, 1, 4}, {"", 76, 1, 4}}, {"err repeat at x = 1, y = 4"}},
        // Belt numbers are labels: a pair numbered past the object count
        // joins, and a lone end is reported by its name, never read past a table.
        {"lone start numbered past the object count", {{"s7", 75, 1, 4}}, {"err not match s7"}},
        {"pair numbered past the object count", {{"s7", 75, 1, 4}, {"e7", 75, 2, 4}}, {}},
        {"lone ends in number order", {{"e9", 75, 1, 4}, {"s3", 75, 2, 4}}, {"err not match s3", "err not match e9"}},
    };
    for (const Case& c : cases) {
        LevelMap m = goodMap();
        m.groups = {{"conveyor_belt", c.objects}};
        LevelErrors errors = check(m);
        // The object group is "conveyor_belt" but the messages are kept under "couveyor_belt"; a
        // lookup under the other spelling would find nothing. Asking count first lets a map
        // without belt errors compare equal to an empty list.
        EXPECT_EQ(errors.count("couveyor_belt") ? errors["couveyor_belt"] : std::vector<std::string>{}, c.messages)
            << c.what;
    }
}

TEST_F(LevelChecks, BeltOnALockOrWoodenTile) {
    LevelMap m = goodMap();
    // Code 12 is an allowed lock by itself, so the complaint is about the belt lying on it. The
    // pieces are unnamed, which keeps unmatched ends out of the list.
    layer(m, "lock").codes[4 * 9 + 1] = 12;  // (1, 4)
    layer(m, "tile").codes[4 * 9 + 2] = 45;  // (2, 4) wooden
    m.groups = {{"conveyor_belt", {{"", 75, 1, 4}, {"", 75, 2, 4}}}};
    EXPECT_EQ(check(m)["couveyor_belt"],
              (std::vector<std::string>{"err lock at x = 1, y = 4", "err wooden at x = 2, y = 4"}));
}

// Portal objects: gid from 90; local id 0 (gid 90) is an exit, any other an
// entrance. Objects stand on row 2 from column 0 unless a case places them.
TEST_F(LevelChecks, Portals) {
    struct End {
        const char* name;
        int gid;
        // A negative x stands for the end's place in the list, so ends given without a cell lie
        // side by side on row 2.
        int x = -1, y = 2;
    };
    struct Case {
        const char* what;
        std::vector<End> ends;
        std::vector<std::string> messages;
    };
    // Messages tied to a cell come before those about a number's count, which must be two. In
    // "three and one" number 1 has an exit and two entrances, so the object at x = 2 is a second
    // entrance and 1 fails the count, as does 2 with its single end. Two exits still count two, so
    // only the second exit is reported. An exit above its entrance is refused in the same column:
    // (3, 1) over (3, 5) fails, (6, 0) against (2, 3) passes.
    const Case cases[] = {
        {"two pairs", {{"1", 90}, {"1", 91}, {"2", 90}, {"2", 91}}, {}},
        {"three and one",
         {{"1", 90}, {"1", 91}, {"1", 91}, {"2", 91}},
         {"err second entrance at x = 2, y = 2 matchId = 1", "err matchId at 1", "err matchId at 2"}},
        {"unnamed", {{"1", 90}, {"", 91}, {"1", 91}}, {"err no matchId at x = 1, y = 2"}},
        // Groups are numbered as the designer likes, not 1..n/2.
        {"a lone portal numbered past the count", {{"1", 90}, {"1", 91}, {"5", 91}}, {"err matchId at 5"}},
        {"pairs numbered 3 and 5", {{"3", 91}, {"3", 90}, {"5", 90}, {"5", 91}}, {}},
        {"one pair numbered 7", {{"7", 90}, {"7", 91}}, {}},
        {"two exits of one number", {{"4", 90}, {"4", 90}}, {"err second exit at x = 1, y = 2 matchId = 4"}},
        {"four of one number",
         {{"1", 90}, {"1", 91}, {"1", 90}, {"1", 91}},
         {"err second exit at x = 2, y = 2 matchId = 1", "err second entrance at x = 3, y = 2 matchId = 1",
          "err matchId at 1"}},
        {"an exit above its own entrance",
         {{"2", 91, 3, 5}, {"2", 90, 3, 1}},
         {"err exit above its entrance at x = 3, y = 1 matchId = 2"}},
        {"an exit above and aside", {{"1", 91, 2, 3}, {"1", 90, 6, 0}}, {}},
        {"an exit below its entrance", {{"1", 91, 4, 3}, {"1", 90, 4, 5}}, {}},
    };
    for (const Case& c : cases) {
        LevelMap m = goodMap();
        Group g{"portal", {}};
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            const End& e = c.ends[i];
            g.objects.push_back({e.name, e.gid, e.x < 0 ? static_cast<int>(i) : e.x, e.y});
        }
        m.groups = {g};
        LevelErrors errors = check(m);
        EXPECT_EQ(errors.count("portal") ? errors["portal"] : std::vector<std::string>{}, c.messages) << c.what;
    }
}

TEST_F(LevelChecks, Flamers) {
    // With "tiles_2" from gid 52 the eight directions are gids 56..63.
    struct Case {
        const char* what;
        std::vector<Object> flamers;
        std::vector<std::string> messages;
    };
    // The refused gids 55 and 64 sit just outside the eight directions. Unlike belts, two flamers
    // may share a cell.
    const Case cases[] = {
        {"every direction", {{"1", 56, 0, 1}, {"1", 59, 1, 1}, {"0", 60, 2, 1}, {"2", 63, 3, 1}}, {}},
        {"two directions on one cell", {{"1", 56, 4, 4}, {"1", 59, 4, 4}}, {}},
        {"a gid past the directions", {{"1", 64, 2, 3}}, {"err flamer without a valid direction at x = 2, y = 3 gid = 64"}},
        {"a gid before them", {{"1", 55, 2, 3}}, {"err flamer without a valid direction at x = 2, y = 3 gid = 55"}},
        {"off the board", {{"1", 56, 9, 3}}, {"err flamer outside the board at x = 9, y = 3"}},
    };
    for (const Case& c : cases) {
        LevelMap m = goodMap();
        m.groups = {{"fire", c.flamers}};
        LevelErrors errors = check(m);
        EXPECT_EQ(errors.count("flamer") ? errors["flamer"] : std::vector<std::string>{}, c.messages) << c.what;
    }
}

TEST_F(LevelChecks, ObjectGroupsWithoutTheirTileset) {
    LevelMap m = goodMap();
    m.tilesets = {"tiles", "tiles_2"};
    // Both portals are entrances of number 1, yet nothing is said of that: without the tileset's
    // first gid an exit cannot be told from an entrance, so the missing tileset is the one
    // message.
    m.groups = {{"portal", {{"1", 91, 0, 2}, {"1", 91, 1, 2}}}, {"conveyor_belt", {{"s1", 75, 1, 4}, {"e1", 75, 2, 4}}}};
    LevelErrors errors = check(m);
    EXPECT_EQ(errors["portal"], std::vector<std::string>{"err no tileset portal"});
    EXPECT_EQ(errors["couveyor_belt"], std::vector<std::string>{"err no tileset conveyor_belt"});
}

TEST_F(LevelChecks, ObjectCellsFollowTheLoadersRowRule) {
    std::string error;
    LevelMap m = goodMap();
    m.groups = {{"portal", {{"1", 93, 3, 0}, {"1", 93, 8, 8}}}};
    eng::TMXMapInfo* info = eng::TMXMapInfo::createWithXML(writeMap(m), "", &error);
    ASSERT_NE(info, nullptr) << error;
    const eng::ValueVector& objects = info->getObjectGroup("portal")->getObjects();
    int gid = 0, x = 0, y = 0;
    // Gid 93 less the first gid 90 gives the local id 3. The two objects take in the first and the
    // last row, so a row rule that is off by one shows at either end.
    larder::getGidAndCoord(*info, objects[0].asValueMap(), 90, &gid, &x, &y);
    EXPECT_EQ(gid, 3);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 0);
    larder::getGidAndCoord(*info, objects[1].asValueMap(), 90, &gid, &x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 8);
}

TEST_F(LevelChecks, TheLevelRecordMustNameTheMap) {
    // Column 48 holds the map: pad the table out to it.
    std::string header = "id:integer";
    std::string row1 = "1", row2 = "2";
    // Column 0 is the id, so the 47 filler columns, 1 to 47, put the map name at column 48.
    for (int c = 1; c < 48; ++c) {
        header += fmt::format(",c{}:integer", c);
        row1 += ",0";
        row2 += ",0";
    }
    TableBuildResult built = buildTableFromCsv(header + ",map:string\n" + row1 + ",level_1.tmx\n" + row2 + ",-\n", "levels.csv", false);
    ASSERT_TRUE(built.ok) << built.error;
    DBC table;
    ASSERT_TRUE(table.readDataFromBytes(built.bytes.data(), built.bytes.size()));
    struct Case {
        const char* file;
        bool named;
    };
    // The folder is left out and the rest compared whole: level_1.tmx.bak is refused although it
    // begins with a listed name, and level_2.tmx because row 2 holds only "-".
    for (const Case& c : {Case{"content/levels/level_1.tmx", true}, Case{"level_1.tmx", true},
                          Case{"levels/level_2.tmx", false}, Case{"level_1.tmx.bak", false}}) {
        LevelErrors errors;
        larder::checkLevelRecord(table, c.file, errors);
        EXPECT_EQ(errors.empty(), c.named) << c.file;
    }
}

}  // namespace
