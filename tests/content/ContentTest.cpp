// The game's content as the package ships it: every table the code reads
// has the rows and columns it reads, texts take the arguments their callers
// pass, and every level record names a map that loads and passes the level
// checks, with goals a player can reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "PackageMount.h"
#include "archive/MPQFileUtils.h"
#include "data/DBC.h"
#include "data/DBCManage.h"
#include "data/GameText.h"
#include "data/MatchThreeData.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/media/tmx/TMXLayer.h"
#include "engine/media/tmx/TMXObjectGroup.h"
#include "engine/media/tmx/TMXTiledMap.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/skeleton/SkeletonData.h"
#include "tools/LevelChecks.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace {

// Level record columns.
constexpr int kSteps = 11, kStar1 = 12, kStar4 = 15, kBar3 = 16, kBar4 = 17;
constexpr int kGoalLinear = 25, kGoalSquare = 26, kGoalLightning = 27;
constexpr int kGoalBlue = 30, kFireBlue = 36, kJudge1 = 42, kMap = 48, kName = 49;

// The levels that must be designed by now: the first chapter and the
// whole special stage.
std::vector<int> designedIds() {
    std::vector<int> ids;
    for (int id = 1; id <= 15; ++id) ids.push_back(id);
    for (int id = 10001; id <= 10015; ++id) ids.push_back(id);
    return ids;
}

class ContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mounted = mountBuiltPackage();
    }
    static void TearDownTestSuite() {
        unmountBuiltPackage();
    }
    void TearDown() override { eng::AutoreleasePool::current().clear(); }

    static const DBC& table(int id) {
        static DBC empty;
        const DBC* t = DBCManage::getInstance()->getDataBase(id);
        return t ? *t : empty;
    }
    static std::string text(const DBC& t, int row, int column) {
        const char* s = t.getString(row, column);
        return s ? s : "";
    }
    static std::int64_t number(const DBC& t, int row, int column) {
        const DBC::DBC_FIELD* f = t.search(row, column);
        return f ? f->toInt64() : 0;
    }
    static bool mounted;
};
bool ContentTest::mounted = false;

TEST_F(ContentTest, TheCatalogueListsEveryTableTheGameReadsOnce) {
    ASSERT_TRUE(mounted);
    const std::vector<int> ids = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17,
                                  19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    DBC catalogue("all.dbc");
    ASSERT_GT(catalogue.getRowCount(), 0);
    std::set<int> listed;
    std::set<std::string> files;
    for (int r = 0; r < catalogue.getRowCount(); ++r) {
        EXPECT_TRUE(listed.insert(static_cast<int>(number(catalogue, r, 0))).second) << "id listed twice";
        EXPECT_TRUE(files.insert(text(catalogue, r, 1)).second) << "file listed twice: " << text(catalogue, r, 1);
    }
    for (int id : ids) EXPECT_TRUE(listed.count(id)) << "table " << id;
    EXPECT_TRUE(files.count("text.dbc"));
}

// The tables of this stage of the game, with the columns their readers use:
// each must open (signed, digest intact) with at least these rows and
// columns, and string columns where text is read.
TEST_F(ContentTest, TablesHaveTheRowsAndColumnsTheirReadersUse) {
    struct Case {
        int id;
        int minRows;
        std::vector<int> numberColumns;
        std::vector<int> stringColumns;
    };
    std::vector<int> levelNumbers;
    for (int c = 0; c < kMap; ++c) levelNumbers.push_back(c);
    const Case cases[] = {
        {0, 1, {0}, {1, 2}},                      // barriers: frame names
        {1, 4, {0, 1, 2}, {3}},                   // belts: direction, frame name
        {2, 25, {0, 1, 2, 3}, {}},                // combinations
        {3, 1, {0, 1, 2, 3}, {}},                 // parameters
        {4, 113 + 15, levelNumbers, {kMap, kName}},
        {5, 4, {0, 3}, {1, 2}},                   // heroes: skeleton, atlas, max energy
        {6, 1, {0, 1, 2}, {3}},                   // encouragement: range, animation
        {7, 18, {0, 4, 6}, {1, 2, 3, 5}},         // goal display
        {8, 1, {0, 1}, {2}},                      // step awards
        {15, 1, {0, 2}, {3}},                     // audio: kind, file
        {17, 0, {0, 1, 5, 6, 7}, {2, 3, 4}},      // guide steps (none yet)
        {30, 113 + 15, {0, 1, 2, 3}, {4, 5, 6}},  // rank data
    };
    for (const Case& c : cases) {
        const DBC& t = table(c.id);
        EXPECT_TRUE(t.isLoaded()) << "table " << c.id << ": " << t.getLoadError();
        EXPECT_TRUE(t.isSigned()) << "table " << c.id;
        EXPECT_GE(t.getRowCount(), c.minRows) << "table " << c.id;
        for (int col : c.numberColumns) {
            ASSERT_LT(col, t.getColumnCount()) << "table " << c.id;
            EXPECT_NE(t.getColumnType(col), DBC::kTypeString) << "table " << c.id << " column " << col;
        }
        for (int col : c.stringColumns) {
            ASSERT_LT(col, t.getColumnCount()) << "table " << c.id;
            EXPECT_EQ(t.getColumnType(col), DBC::kTypeString) << "table " << c.id << " column " << col;
            for (int r = 0; r < t.getRowCount(); ++r)
                EXPECT_FALSE(text(t, r, col).empty()) << "table " << c.id << " row " << r << " column " << col;
        }
    }
}

TEST_F(ContentTest, ParametersAreTheTimingsOfTheBoard) {
    EXPECT_FLOAT_EQ(MatchThreeData::getParaValue(2), 0.2f);  // swap
    for (int index : {1, 3}) {
        EXPECT_GT(MatchThreeData::getParaValue(index), 0.05f) << index;
        EXPECT_LT(MatchThreeData::getParaValue(index), 1.0f) << index;
    }
}

// Every ordered pair of special types has a kind the board implements,
// and swapping the pair the other way round gives the same kind.
TEST_F(ContentTest, EveryPairOfSpecialTypesCombines) {
    const DBC& t = table(2);
    const std::map<std::pair<int, int>, int> expected = {
        {{5, 5}, 8}, {{6, 6}, 12}, {{4, 4}, 7}, {{2, 3}, 1}, {{5, 2}, 4}, {{5, 3}, 5},
        {{5, 4}, 6}, {{5, 6}, 13}, {{6, 2}, 9}, {{6, 3}, 10}, {{6, 4}, 11}, {{2, 4}, 2}, {{3, 4}, 3}};
    for (int a = 2; a <= 6; ++a)
        for (int b = 2; b <= 6; ++b) {
            const DBC::DBC_FIELD* row = t.search(a * 10 + b);
            const DBC::DBC_FIELD* back = t.search(b * 10 + a);
            ASSERT_TRUE(row && back) << a << " + " << b;
            EXPECT_EQ(row[2].toInt(), a);
            EXPECT_EQ(row[3].toInt(), b);
            const int kind = row[1].toInt();
            EXPECT_GE(kind, 1);
            EXPECT_LE(kind, 13);
            EXPECT_EQ(kind, back[1].toInt()) << a << " + " << b;
            auto it = expected.find({a, b});
            if (it != expected.end()) {
                EXPECT_EQ(kind, it->second) << a << " + " << b;
            }
        }
}

TEST_F(ContentTest, EncouragementRangesFollowEachOtherFromTheThirdCombo) {
    const DBC& t = table(6);
    ASSERT_GT(t.getRowCount(), 0);
    std::int64_t from = 3;
    for (int r = 0; r < t.getRowCount(); ++r) {
        EXPECT_EQ(number(t, r, 0), r + 1) << "the key is the index and picks the sound";
        EXPECT_EQ(number(t, r, 1), from) << "row " << r;
        EXPECT_GT(number(t, r, 2), number(t, r, 1)) << "row " << r;
        from = number(t, r, 2);
    }
}

TEST_F(ContentTest, GoalDisplayHasARowForEveryGoalKind) {
    const DBC& t = table(7);
    for (int kind = 0; kind <= 17; ++kind) {
        const DBC::DBC_FIELD* row = t.search(kind);
        ASSERT_NE(row, nullptr) << kind;
        EXPECT_GE(row[4].toInt(), 0);
        EXPECT_GE(row[6].toInt(), 0);
    }
}

TEST_F(ContentTest, StepAwardsAreNumberedFromOneAndNeverShrink) {
    const DBC& t = table(8);
    std::int64_t last = 0;
    for (int r = 0; r < t.getRowCount(); ++r) {
        EXPECT_EQ(number(t, r, 0), r + 1);
        EXPECT_GE(number(t, r, 1), last);
        last = number(t, r, 1);
    }
    EXPECT_GT(last, 0);
}

// The sounds the game plays by id, and the music tracks.
TEST_F(ContentTest, EverySoundTheGamePlaysHasAFile) {
    std::vector<int> ids = {2, 3, 4, 5, 6, 7, 8, 25, 26, 27, 28, 31, 32, 34, 43, 44, 45, 46, 47,
                            48, 49, 50, 51, 54, 55, 57, 58, 61, 66, 68, 69, 75, 76, 77, 78, 79, 80,
                            81, 82, 83};
    for (int id = 21; id <= 24; ++id) ids.push_back(id);
    for (int combo = 1; combo <= 8; ++combo) ids.push_back(35 + combo);
    for (int r = 0; r < table(6).getRowCount(); ++r) ids.push_back(71 + static_cast<int>(number(table(6), r, 0)));
    const DBC& t = table(15);
    for (int id : ids) {
        const DBC::DBC_FIELD* row = t.search(id);
        ASSERT_NE(row, nullptr) << "sound " << id;
        EXPECT_TRUE(row[3].toString() && *row[3].toString()) << "sound " << id;
    }
}

// Each text with the printf conversions its callers' arguments fit.
TEST_F(ContentTest, TextsTakeTheArgumentsTheirCallersPass) {
    const std::map<int, std::string> conversions = {{1, ""},  {2, "d"}, {3, ""},  {4, ""},  {5, "d"},
                                                    {6, ""},  {7, ""},  {8, ""},  {9, ""},  {10, ""},
                                                    {11, ""}, {12, ""}, {13, ""}, {14, ""}, {15, ""}};
    const DBC* t = DBCManage::getInstance()->getDataBase("text.dbc");
    ASSERT_NE(t, nullptr);
    for (const auto& [id, expected] : conversions) {
        const DBC::DBC_FIELD* row = t->search(id);
        ASSERT_NE(row, nullptr) << "text " << id;
        std::string found;
        for (const char* p = row[2].toString(); *p; ++p) {
            if (*p != '%') continue;
            ++p;
            if (*p == '%') continue;
            while (*p && std::string("-+ #0123456789.lh").find(*p) != std::string::npos) ++p;
            if (!*p) break;
            found += *p;
        }
        EXPECT_EQ(found, expected) << "text " << id << ": " << row[2].toString();
        EXPECT_FALSE(getGameText(id, 13).empty()) << "text " << id;
    }
    EXPECT_NE(getGameText(2, 13).find("13"), std::string::npos);
    EXPECT_NE(getGameText(5, 40).find("40"), std::string::npos);
}

TEST_F(ContentTest, TheCreditsTableIsReadDirectly) {
    DBC credits("a.dbc");
    ASSERT_GE(credits.getRowCount(), 2);
    EXPECT_FALSE(text(credits, 0, 1).empty());
    EXPECT_FALSE(text(credits, 1, 1).empty());
}

TEST_F(ContentTest, RankDataHasThreeDescendingNamedScoresPerLevel) {
    const DBC& levels = table(4);
    const DBC& rank = table(30);
    for (int r = 0; r < levels.getRowCount(); ++r) {
        const int id = static_cast<int>(number(levels, r, 0));
        const DBC::DBC_FIELD* row = rank.search(id);
        ASSERT_NE(row, nullptr) << "level " << id;
        EXPECT_GT(row[1].toInt(), row[2].toInt()) << "level " << id;
        EXPECT_GT(row[2].toInt(), row[3].toInt()) << "level " << id;
        EXPECT_GT(row[3].toInt(), 0) << "level " << id;
    }
}

TEST_F(ContentTest, EveryLevelOfBothStagesHasARecord) {
    const DBC& t = table(4);
    for (int id = 1; id <= 113; ++id) EXPECT_NE(t.search(id), nullptr) << id;
    for (int id = 10001; id <= 10015; ++id) EXPECT_NE(t.search(id), nullptr) << id;
    // The first chapter and the whole special stage are designed.
    for (int id : designedIds()) {
        const DBC::DBC_FIELD* row = t.search(id);
        ASSERT_NE(row, nullptr);
        EXPECT_STRNE(row[kMap].toString(), "-") << "level " << id << " is designed and has its map";
    }
}

// Every record that names a map: the map is in the archive, the engine's
// reader loads it, and it passes the level checks.
TEST_F(ContentTest, EveryNamedMapLoadsAndPassesTheChecks) {
    const DBC& t = table(4);
    int maps = 0;
    for (int r = 0; r < t.getRowCount(); ++r) {
        const std::string file = text(t, r, kMap);
        if (file == "-") continue;
        ++maps;
        std::string error;
        eng::TMXTiledMap* map = eng::TMXTiledMap::create(file, &error);
        ASSERT_NE(map, nullptr) << file << ": " << error;
        larder::LevelErrors errors = larder::checkLevelMap(*map->getMapInfo());
        larder::checkLevelRecord(t, file, errors);
        EXPECT_TRUE(errors.empty()) << larder::formatLevelReport(file, errors);
        EXPECT_NE(map->getLayer("tile"), nullptr);
    }
    EXPECT_GE(maps, 15);
}

// What makes a level winnable, read from its record and its map: goals
// only for colours on the level, no more lightning to clear than the map
// places (a match never makes one), fixed tiles that never start in a line
// of three (the fresh-board loop could not reroll them away), stars that
// rise, at most three goals (the screen has three slots) with a judge each.
TEST_F(ContentTest, DesignedLevelsAreWinnable) {
    const DBC& t = table(4);
    std::vector<int> ids;
    for (int r = 0; r < t.getRowCount(); ++r)
        if (text(t, r, kMap) != "-") ids.push_back(static_cast<int>(number(t, r, 0)));
    for (int id : designedIds()) EXPECT_TRUE(std::count(ids.begin(), ids.end(), id)) << "level " << id;
    for (int id : ids) {
        SCOPED_TRACE(fmt::format("level {}", id));
        const DBC::DBC_FIELD* row = t.search(id);
        ASSERT_NE(row, nullptr);
        auto col = [&](int c) { return row[c].toInt64(); };
        std::set<int> colours;
        for (int c = 1; c <= 6; ++c)
            if (col(c) > 0) colours.insert(c);
        EXPECT_GE(colours.size(), 3u);
        EXPECT_LE(colours.size(), 6u);
        // The first chapter teaches with room to spare; later levels may be
        // short puzzles.
        const std::int64_t steps = col(kSteps);
        EXPECT_GE(steps, id <= 15 ? 10 : 5);

        int goals = 0;
        bool fireGoals = false;
        for (int c = 18; c <= 41; ++c) goals += col(c) > 0;
        EXPECT_GE(goals, 1);
        EXPECT_LE(goals, 3);
        for (int c = 0; c < goals; ++c) EXPECT_GT(col(kJudge1 + c), 0) << "judge " << c + 1;
        for (int colour = 1; colour <= 6; ++colour) {
            if (col(kGoalBlue + colour - 1) > 0) {
                EXPECT_TRUE(colours.count(colour)) << "goal for colour " << colour << " not on the level";
                // Cascades bring about three of a colour a move at most.
                EXPECT_LE(col(kGoalBlue + colour - 1), steps * 3) << "colour " << colour;
            }
            if (col(kFireBlue + colour - 1) > 0) fireGoals = true;
        }
        EXPECT_GT(col(kStar1), 0);
        EXPECT_LT(col(kStar1), col(kStar1 + 1));
        EXPECT_LT(col(kStar1 + 1), col(kStar1 + 2));
        EXPECT_GE(col(kBar3), col(kStar1 + 2));
        if (col(kStar4) > 0) {
            EXPECT_GT(col(kStar4), col(kStar1 + 2));
            EXPECT_GE(col(kBar4), col(kStar4));
        } else {
            EXPECT_EQ(col(kBar4), 0);
        }

        std::string error;
        eng::TMXTiledMap* map = eng::TMXTiledMap::create(row[kMap].toString(), &error);
        ASSERT_NE(map, nullptr) << error;
        if (fireGoals) {
            const eng::TMXObjectGroup* flamers = map->getObjectGroup("fire");
            EXPECT_TRUE(flamers && !flamers->getObjects().empty()) << "fire goals come with a flamer";
        }
        eng::TMXLayer* tiles = map->getLayer("tile");
        ASSERT_NE(tiles, nullptr);
        int cells = 0, lightning = 0, lines = 0, squares = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const int code = tiles->getTileGIDAt(x, y);
                cells += code != 0;
                lightning += code == 8 || (code >= 38 && code <= 43);
                lines += code == 4 || code == 5 || (code >= 20 && code <= 31);
                squares += code == 6 || (code >= 32 && code <= 37);
                if (code >= 14 && code <= 19) {
                    EXPECT_TRUE(colours.count(code - 13)) << "fixed tile of an absent colour at " << x << "," << y;
                    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
                        EXPECT_FALSE(tiles->getTileGIDAt(x + dx, y + dy) == code &&
                                     tiles->getTileGIDAt(x + 2 * dx, y + 2 * dy) == code)
                            << "three fixed tiles in a line from " << x << "," << y;
                }
            }
        EXPECT_GE(cells, 45);
        EXPECT_LE(col(kGoalLightning), lightning);
        if (col(kGoalLinear) > 0) {
            EXPECT_GE(lines, 1) << "line goals start with a line tile to show them";
        }
        if (col(kGoalSquare) > 0) {
            EXPECT_GE(squares, 1) << "square goals start with a square to show them";
        }
    }
}

// The checker as CI runs it over every level source.
TEST_F(ContentTest, TheLevelCheckerPassesEveryLevelSource) {
    const std::string tool = std::string(LARDER_BINARY_DIR) + "/bin/larder-level";
    const std::string src = std::string(LARDER_SOURCE_DIR) + "/content";
    const std::string cmd = fmt::format("'{}' check '{}'/levels/*.tmx --table '{}/tables/level.csv' 2>&1", tool, src, src);
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
}

}  // namespace

namespace {

// The animation names the tables ask for are in the skeletons the art
// ships (its manifest lists each skeleton's animations).
TEST_F(ContentTest, AnimationsNamedByTablesExistInTheirSkeletons) {
    std::ifstream in(std::string(LARDER_SOURCE_DIR) + "/content/manifest.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(manifest.is_discarded());
    auto animations = [&](const std::string& skeleton) {
        std::set<std::string> names;
        const nlohmann::json& s = manifest["skeletons"][skeleton];
        if (s.contains("animations"))
            for (const auto& a : s["animations"]) names.insert(a.get<std::string>());
        return names;
    };
    const std::set<std::string> words = animations("game/lianji.skel");
    const DBC& encourage = table(6);
    for (int r = 0; r < encourage.getRowCount(); ++r)
        EXPECT_TRUE(words.count(text(encourage, r, 3))) << "encouragement " << text(encourage, r, 3);
    const std::set<std::string> collect = animations("game/kekou.skel");
    const DBC& goals = table(7);
    for (int r = 0; r < goals.getRowCount(); ++r) {
        EXPECT_TRUE(collect.count(text(goals, r, 3))) << "goal kind " << r;
        EXPECT_TRUE(collect.count(text(goals, r, 5))) << "goal kind " << r;
    }
}

// Every sprite frame a table names is drawn into the sheet the board loads
// before it builds a level, so no goal slot, bonus badge, fence or belt
// piece comes up blank.
TEST_F(ContentTest, PicturesNamedByTablesAreFramesOfTheElementSheet) {
    ASSERT_TRUE(mounted);
    auto* frames = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("elements.plist")) << frames->getLastError();
    const struct {
        int table;
        std::vector<int> columns;
    } named[] = {{0, {1, 2}}, {1, {3}}, {7, {1, 2}}, {8, {2}}};
    int checked = 0;
    for (const auto& n : named) {
        const DBC& t = table(n.table);
        ASSERT_GT(t.getRowCount(), 0) << "table " << n.table;
        for (int r = 0; r < t.getRowCount(); ++r)
            for (int c : n.columns) {
                EXPECT_TRUE(frames->hasSpriteFrame(text(t, r, c))) << "table " << n.table << " row " << r << ": " << text(t, r, c);
                ++checked;
            }
    }
    EXPECT_GE(checked, 2 + 12 + 36 + 5);
    eng::SpriteFrameCache::destroyInstance();
}

// The goal collection burst shows the collected goal: the skin number of each
// goal display row (0 = default skin) is a skin of the collect skeleton.
TEST_F(ContentTest, GoalCollectSkinsExistInTheCollectSkeleton) {
    ASSERT_TRUE(mounted);
    eng::SkeletonData* kekou = SpineDataCache::getInstance()->getSkeletonDataWithBinary("kekou.skel", "kekou.atlas", 1.0f);
    ASSERT_NE(kekou, nullptr) << SpineDataCache::getInstance()->getLastError();
    const DBC& goals = table(7);
    std::set<std::int64_t> skins;
    for (int r = 0; r < goals.getRowCount(); ++r)
        for (int c : {4, 6}) {
            const std::int64_t skin = number(goals, r, c);
            if (skin == 0) continue;
            EXPECT_NE(kekou->findSkin(std::to_string(skin)), nullptr) << "goal kind " << r << " skin " << skin;
            skins.insert(skin);
        }
    // each kind flies as its own picture
    EXPECT_EQ(skins.size(), static_cast<std::size_t>(goals.getRowCount()));
    SpineDataCache::destroyInstance();
}

// Each hero row names a skeleton and atlas that load (by the plain names the
// game passes, through the search paths) with the animations the heroes play,
// an event for the passive skill's moment, and energy to fill.
TEST_F(ContentTest, HeroRowsNameSkeletonsWithTheHeroAnimations) {
    ASSERT_TRUE(mounted);
    const DBC& heroes = table(5);
    ASSERT_EQ(heroes.getRowCount(), 4);
    std::set<std::string> files;
    for (int r = 0; r < heroes.getRowCount(); ++r) {
        SCOPED_TRACE(text(heroes, r, 1));
        EXPECT_EQ(number(heroes, r, 0), r) << "rows are keyed by hero index 0..3";
        EXPECT_GT(number(heroes, r, 3), 0) << "max energy";
        files.insert(text(heroes, r, 1));
        eng::SkeletonData* data =
            SpineDataCache::getInstance()->getSkeletonDataWithBinary(text(heroes, r, 1), text(heroes, r, 2), 0.33f);
        ASSERT_NE(data, nullptr) << SpineDataCache::getInstance()->getLastError();
        for (const char* a : {"ruchang", "daiji", "biaoqing1", "biaoqing2", "biaoqing3", "biaoqing4", "dazhao", "texie"})
            EXPECT_NE(data->findAnimation(a), nullptr) << a;
        EXPECT_NE(data->findEvent("shijian"), nullptr) << "biaoqing3 fires the passive skill's event";
    }
    EXPECT_EQ(files.size(), 4u) << "each hero has its own skeleton";
    SpineDataCache::destroyInstance();
}

}  // namespace

namespace {

// Every cell of every catalogued table that names a file (by its extension)
// names one the package holds, as a file on the game's search paths or as a
// frame of one of its sprite sheets; and every scene of the level table has
// its pictures above and below the board. A table naming a missing file
// shows a blank picture, plays no sound or fails to load a level.
TEST_F(ContentTest, TablesNameOnlyFilesThePackageHolds) {
    ASSERT_TRUE(mounted);
    std::ifstream in(std::string(LARDER_SOURCE_DIR) + "/content/manifest.json");
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(manifest.is_discarded());
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const auto& [sheet, _] : manifest["sheets"].items())
        EXPECT_TRUE(frames->addSpriteFramesWithFile(sheet)) << sheet << ": " << frames->getLastError();
    const std::vector<std::string> extensions = {".png", ".jpg", ".tmx", ".skel", ".atlas", ".json", ".csb", ".plist",
                                                 ".ogg", ".mp3", ".wav", ".fnt", ".ttf", ".dbc"};
    auto namesFile = [&](const std::string& s) {
        return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) {
            return s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
        });
    };
    auto* files = eng::FileUtils::getInstance();
    DBC catalogue("all.dbc");
    ASSERT_GT(catalogue.getRowCount(), 0);
    int named = 0;
    for (int r = 0; r < catalogue.getRowCount(); ++r) {
        const int id = static_cast<int>(number(catalogue, r, 0));
        const std::string file = text(catalogue, r, 1);
        SCOPED_TRACE(fmt::format("table {} ({})", id, file));
        EXPECT_TRUE(files->isFileExist(file)) << "the catalogue names a table the package lacks";
        const DBC& t = table(id);
        for (int row = 0; row < t.getRowCount(); ++row)
            for (int column = 1; column < t.getColumnCount(); ++column) {
                const std::string cell = text(t, row, column);
                if (!namesFile(cell)) continue;
                ++named;
                // A skeleton named ".skel" ships as its JSON document.
                EXPECT_TRUE(files->isFileExist(SpineDataCache::jsonPathFor(cell)) ||
                            frames->getSpriteFrameByName(cell) != nullptr)
                    << "row " << row << " column " << column << " names " << cell;
            }
    }
    EXPECT_GT(named, 100);  // the maps alone are more
    const DBC& levels = table(4);
    std::set<std::int64_t> scenes;
    for (int r = 0; r < levels.getRowCount(); ++r) scenes.insert(number(levels, r, 45));
    for (std::int64_t scene : scenes)
        for (const char* picture : {"ZD_up_bg_{}.png", "zd_di_{}.png"}) {
            const std::string name = fmt::format(fmt::runtime(picture), scene);
            EXPECT_TRUE(files->isFileExist(name)) << "scene " << scene << " lacks " << name;
        }
}

}  // namespace
