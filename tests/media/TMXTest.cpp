/*
 * Checks reading, querying, cloning and drawing of TMX tile maps. One test reads the same map from
 * several encodings and compares cells, tilesets and objects with fixed values; others feed in
 * broken documents, which must give null and an error that names the cause. The file counts rows
 * and y downwards while the engine's y grows upwards, so many expected positions are the map
 * height less something. Cells are addressed as (column, row) with row 0 at the top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/media/tmx/TMXTiledMap.h"

using namespace eng;

namespace {
std::string fixture(const std::string& name) { return std::string(LARDER_TEST_DATA) + "/tmx/" + name; }

class TMXTest : public ::testing::Test {
protected:
    // The director and the texture cache are shared by the whole process, so they are reset after
    // each test to keep one map's textures from reaching the next.
    void TearDown() override {
        Director::reset();
        TextureCache::destroyInstance();
    }
};

// The parameter is the part of the fixture's file name between "map_" and ".tmx".
class TMXEncodingTest : public TMXTest, public ::testing::WithParamInterface<const char*> {};
}  // namespace

// The same map written as XML tiles, CSV, base64, base64+zlib and
// base64+gzip must read back to identical cells, tilesets and objects.
TEST_P(TMXEncodingTest, EveryEncodingReadsTheSameMap) {
    std::string error;
    TMXTiledMap* map = TMXTiledMap::create(fixture(std::string("map_") + GetParam() + ".tmx"), &error);
    ASSERT_NE(map, nullptr) << error;
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    EXPECT_EQ(map->getTileSize(), Size(80, 80));
    // 4 columns and 3 rows of 80 pixels give 320x240.
    EXPECT_EQ(map->getContentSize(), Size(320, 240));
    EXPECT_EQ(map->getProperty("level").asInt(), 12);

    TMXLayer* tile = map->getLayer("tile");
    TMXLayer* lock = map->getLayer("lock");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(lock, nullptr);
    // An unknown layer name gives null, so code that looks for an optional layer has to check.
    EXPECT_EQ(map->getLayer("ice"), nullptr);
    // Layers keep the file order.
    ASSERT_EQ(map->getChildrenCount(), 2u);
    EXPECT_EQ(map->getChildren()[0], tile);
    EXPECT_TRUE(tile->isVisible());
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(lock->getOpacity(), 128);

    // Cells are listed row by row from the top, so cell (col, row) sits at row * 4 + col: cell
    // (3,1) is entry 7, which is 53.
    const std::vector<int> expected = {2, 14, 0, 52, 1, 3, 7, 53, 0, 0, 20, 2};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(tile->getTileGIDAt(Vec2(static_cast<float>(col), static_cast<float>(row))),
                      expected[static_cast<std::size_t>(row * 4 + col)])
                << col << "," << row;
    // TMX packs flip flags into the top bits of the cell number. This cell is stored as
    // 0x80000007; the loop above saw only the 7, and the horizontal flip bit comes back here in
    // its original position.
    EXPECT_EQ(tile->getTileFlagsAt(2, 1), 0x80000000u);  // the flip flag is kept apart from the gid
    EXPECT_EQ(tile->getTileFlagsAt(0, 0), 0u);
    EXPECT_EQ(lock->getTileGIDAt(1, 0), 12);
    EXPECT_EQ(lock->getTileGIDAt(3, 1), 13);
    // Outside the layer the answer is 0, the same as for an empty cell, so the caller can't tell
    // the two apart.
    EXPECT_EQ(tile->getTileGIDAt(4, 0), 0);   // outside
    EXPECT_EQ(tile->getTileGIDAt(-1, 0), 0);  // outside

    TMXMapInfo* info = map->getMapInfo();
    ASSERT_EQ(info->getTilesets().size(), 3u);
    EXPECT_EQ(info->getFirstGid("tiles_2"), 52);
    EXPECT_EQ(info->getFirstGid("portal"), 72);
    // There is an object group of this name but no tileset, and -1 reports that; 0 would look like
    // an empty cell.
    EXPECT_EQ(info->getFirstGid("conveyor_belt"), -1);
    // A gid belongs to the tileset with the highest first gid not above it. tiles_2 starts at 52,
    // so 53 falls in it and 51 still belongs to the tileset before.
    EXPECT_EQ(tile->tilesetForGID(53)->name, "tiles_2");
    EXPECT_EQ(tile->tilesetForGID(51)->name, "tiles");

    TMXObjectGroup* spawns = map->getObjectGroup("custom_spawn");
    ASSERT_NE(spawns, nullptr);
    EXPECT_EQ(spawns->getProperty("kind").asString(), "spawns");
    const ValueVector& objects = spawns->getObjects();
    ASSERT_EQ(objects.size(), 2u);
    const ValueMap& first = objects[0].asValueMap();
    EXPECT_EQ(valueAt(first, "name").asString(), "7");
    EXPECT_EQ(valueAt(first, "gid").asInt(), 3);
    EXPECT_FLOAT_EQ(valueAt(first, "x").asFloat(), 80);
    EXPECT_FLOAT_EQ(valueAt(first, "y").asFloat(), 80);  // 240 - 80 - 80
    EXPECT_TRUE(valueAt(first, "shui_xia").asBool());
    // The declared type has to survive, since the text "true" could also pass a check made through
    // asBool() alone.
    EXPECT_EQ(valueAt(first, "shui_xia").getType(), Value::Type::Bool);
    EXPECT_EQ(valueAt(first, "weight").asInt(), -3);
    EXPECT_FLOAT_EQ(valueAt(first, "speed").asFloat(), 1.5f);
    EXPECT_EQ(valueAt(first, "note").asString(), "left spawn");
    // A key the object doesn't have gives a null value and not an error.
    EXPECT_TRUE(valueAt(first, "t_2_huang").isNull());

    // The game's row rule lands each tile object on its own cell.
    auto rowOf = [&](const ValueMap& o) {
        // For the first object y is 80, so 3 - (80 / 80 + 2) = 0, the top row. A y of -80 gives 3
        // - (-1 + 2) = 2, the bottom row.
        return static_cast<int>(3 - (valueAt(o, "y").asFloat() / 80 + 2));
    };
    EXPECT_EQ(rowOf(first), 0);
    EXPECT_EQ(rowOf(objects[1].asValueMap()), 2);

    TMXObjectGroup* belts = map->getObjectGroup("conveyor_belt");
    ASSERT_NE(belts, nullptr);
    // Kept in a named variable so that the point list taken from it below stays valid through the
    // checks.
    ValueMap belt = belts->getObject("belt");
    const ValueVector& pts = valueAt(belt, "polylinePoints").asValueVector();
    ASSERT_EQ(pts.size(), 3u);
    // Points are relative to the object's own position, not to the map, which is why y can be
    // negative here.
    EXPECT_FLOAT_EQ(valueAt(pts[2].asValueMap(), "x").asFloat(), 160);
    EXPECT_FLOAT_EQ(valueAt(pts[2].asValueMap(), "y").asFloat(), -80);  // grows upwards like y
    EXPECT_FLOAT_EQ(valueAt(belt, "y").asFloat(), 200);                  // 240 - 40 - 0
}

// "tsx": the CSV map with "tiles_2" kept in an external tileset file beside it.
INSTANTIATE_TEST_SUITE_P(Encodings, TMXEncodingTest, ::testing::Values("xml", "csv", "base64", "zlib", "gzip", "tsx"));

namespace {
// Builds a small map around one layer, 2x2 cells unless told otherwise. mapAttrs replaces the
// whole width and height text, so a case can leave one out, and extra goes ahead of the layer,
// where tilesets and map properties belong.
std::string mapWith(const std::string& layerData, const std::string& mapAttrs = R"(width="2" height="2")",
                    const std::string& extra = "") {
    return R"(<?xml version="1.0"?><map )" + mapAttrs + R"( tilewidth="8" tileheight="8">)" + extra +
           R"(<layer name="tile">)" + layerData + "</layer></map>";
}
}  // namespace

TEST_F(TMXTest, UntrustworthyDocumentsAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string xml;
        // Text the error must contain, so that a case refused for some other reason still fails
        // the test.
        const char* mentions;
    };
    // Unless a case changes the size, a layer needs 4 cells, or 16 bytes once decoded, so a
    // payload of 4 bytes is refused. The huge map asks for 10,000,000,000 cells, more than a
    // 32-bit count can hold. 4294967296 is 2 to the power 32, one more than the largest 32-bit
    // gid. The last path starts by going down into a folder, so looking only for a leading ".."
    // would let it through; its steps must be added up.
    const std::vector<Case> cases = {
        {"not XML", "<map width=", "XML"},
        {"no map element", "<tileset/>", "<map>"},
        {"missing width", mapWith(R"(<data encoding="csv">1,2,3,4</data>)", R"(height="2")"), "width"},
        {"negative height", mapWith(R"(<data encoding="csv">1,2,3,4</data>)", R"(width="2" height="-2")"), "height"},
        {"too many cells", mapWith("<data/>", R"(width="100000" height="100000")"), "too many"},
        {"CSV too short", mapWith(R"(<data encoding="csv">1,2,3</data>)"), "3 cells"},
        {"CSV too long", mapWith(R"(<data encoding="csv">1,2,3,4,5</data>)"), "too many"},
        {"CSV junk", mapWith(R"(<data encoding="csv">1,x,3,4</data>)"), "CSV"},
        {"CSV hole", mapWith(R"(<data encoding="csv">1,,3,4</data>)"), "empty"},
        {"gid beyond 32 bits", mapWith(R"(<data encoding="csv">1,2,3,4294967296</data>)"), "CSV"},
        {"XML tiles short", mapWith(R"(<data><tile gid="1"/></data>)"), "1 cells"},
        {"bad base64", mapWith(R"(<data encoding="base64">AAA*</data>)"), "base64"},
        {"base64 wrong size", mapWith(R"(<data encoding="base64">AQAAAA==</data>)"), "4 bytes"},
        {"zlib garbage", mapWith(R"(<data encoding="base64" compression="zlib">AQIDBAUGBwg=</data>)"), "zlib"},
        {"zstd", mapWith(R"(<data encoding="base64" compression="zstd">AQIDBAUGBwg=</data>)"), "zstd"},
        {"unknown encoding", mapWith(R"(<data encoding="hex">00</data>)"), "hex"},
        {"no data", mapWith(""), "no data"},
        {"infinite", mapWith("<data/>", R"(width="2" height="2" infinite="1")"), "infinite"},
        {"bad int property",
         mapWith(R"(<data encoding="csv">1,2,3,4</data>)", R"(width="2" height="2")",
                 R"(<properties><property name="n" type="int" value="1.5"/></properties>)"),
         "not an int"},
        {"tileset without firstgid",
         mapWith(R"(<data encoding="csv">1,2,3,4</data>)", R"(width="2" height="2")", R"(<tileset name="t"/>)"),
         "firstgid"},
        {"missing external tileset",
         mapWith(R"(<data encoding="csv">1,2,3,4</data>)", R"(width="2" height="2")",
                 R"(<tileset firstgid="1" source="nowhere.tsx"/>)"),
         "nowhere.tsx"},
        // A map names its tilesets beside it; it never makes the reader
        // open a file elsewhere (a dropped map is outside input).
        {"external tileset by an absolute path",
         mapWith(R"(<data encoding="csv">1,2,3,4</data>)", R"(width="2" height="2")",
                 R"(<tileset firstgid="1" source="/etc/passwd"/>)"),
         "outside the map's folder"},
        {"external tileset above the map's folder",
         mapWith(R"(<data encoding="csv">1,2,3,4</data>)", R"(width="2" height="2")",
                 R"(<tileset firstgid="1" source="sets/../../tiles.tsx"/>)"),
         "outside the map's folder"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by an earlier case can't satisfy this
        // one.
        std::string error;
        EXPECT_EQ(TMXTiledMap::createWithXML(c.xml, "", &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(TMXTest, EveryTruncationOfAMapIsRefused) {
    std::string xml = FileUtils::getInstance()->getStringFromFile(fixture("map_zlib.tmx"));
    ASSERT_FALSE(xml.empty());
    // The complete text must load first, or the refusals below would prove nothing about cutting
    // it short.
    ASSERT_NE(TMXMapInfo::createWithXML(xml, ""), nullptr);
    // A prefix shorter than this lacks the closing tag, so it can't be a complete document. The
    // loop samples every seventh length, starting with the empty text.
    std::size_t end = xml.rfind("</map>");
    for (std::size_t n = 0; n < end; n += 7) {
        std::string error;
        EXPECT_EQ(TMXMapInfo::createWithXML(xml.substr(0, n), "", &error), nullptr) << n;
        EXPECT_FALSE(error.empty());
        // Objects created by an attempt may wait in the pool, and without a frame loop to empty it
        // they would pile up over the whole run.
        AutoreleasePool::current().clear();
    }
}

TEST_F(TMXTest, MissingFileIsNamedInTheError) {
    std::string error;
    EXPECT_EQ(TMXTiledMap::create(fixture("absent.tmx"), &error), nullptr);
    EXPECT_NE(error.find("absent.tmx"), std::string::npos);
}

TEST_F(TMXTest, CellPositionsCloningAndEdits) {
    TMXTiledMap* map = TMXTiledMap::create(fixture("map_csv.tmx"));
    ASSERT_NE(map, nullptr);
    TMXLayer* tile = map->getLayer("tile");
    // Row 0 is the top row: its bottom edge is two cells above the origin.
    EXPECT_EQ(tile->getPositionAt(Vec2(1, 0)), Vec2(80, 160));
    // y is (3 - 1 - row) * 80, the bottom edge of the cell, so the last row sits at 0.
    EXPECT_EQ(tile->getPositionAt(Vec2(0, 2)), Vec2(0, 0));

    auto* copy = dynamic_cast<TMXTiledMap*>(map->clone());
    ASSERT_NE(copy, nullptr);
    TMXLayer* copied = copy->getLayer("tile");
    ASSERT_NE(copied, nullptr);
    // Written to the clone only; if both maps shared one cell array, the check on the original two
    // lines below would fail.
    copied->setTileGID(9, Vec2(0, 0));
    EXPECT_EQ(copied->getTileGIDAt(0, 0), 9);
    EXPECT_EQ(tile->getTileGIDAt(0, 0), 2);  // the original keeps its cells
    // An untouched cell still has its old value, so the clone took over the cells and not just the
    // size.
    EXPECT_EQ(copied->getTileGIDAt(3, 1), 53);
    EXPECT_FALSE(copy->getLayer("lock")->isVisible());
    copied->setTileGID(5, Vec2(7, 7));  // outside: ignored, no write past the end
    EXPECT_EQ(copied->getTileGIDAt(7, 7), 0);
}

// Cells of the "tiles_2" tileset draw its picture: gid 53 is local tile 1,
// the second of the first row.
TEST_F(TMXTest, CellsDrawTheirTilesetPicture) {
    TMXTiledMap* map = TMXTiledMap::create(fixture("map_csv.tmx"));
    ASSERT_NE(map, nullptr);
    TMXLayer* tile = map->getLayer("tile");
    Renderer r;
    tile->visit(r, AffineTransform::IDENTITY);
    // Only gids 52 and 53 belong to a tileset whose picture exists.
    ASSERT_EQ(r.commands().size(), 2u);
    const RenderCommand& cmd = r.commands()[1];
    ASSERT_NE(cmd.texture, nullptr);
    int w = cmd.texture->getPixelsWide(), h = cmd.texture->getPixelsHigh();
    // The mean of two opposite corners is the middle of the tile, far from texels of its
    // neighbours, and stays there even if the tile is flipped.
    Vec2 mid = (cmd.vertices[0].uv + cmd.vertices[3].uv) / 2;
    int x = static_cast<int>(mid.x * static_cast<float>(w)), y = static_cast<int>(mid.y * static_cast<float>(h));
    // Pixels take four bytes each, row after row, so this reads the first channel of texel (x, y).
    // The value expected is the local tile number, 53 - 52 = 1.
    EXPECT_EQ(cmd.texture->getPixels()[static_cast<std::size_t>((y * w + x) * 4)], 1);  // the texel names its tile
    // Cell (3, 1): one row below the top, the last column.
    EXPECT_EQ(cmd.vertices[0].position, Vec2(240, 80));
    // The cell starts at (3 * 80, (3 - 1 - 1) * 80) = (240,80), and its 80x80 tile ends at
    // (320,160).
    EXPECT_EQ(cmd.vertices[3].position, Vec2(320, 160));
    map->getLayer("tile")->setVisible(false);
    // The renderer still holds the two commands from the first visit, which would hide whether
    // this one added any.
    r.clear();
    map->visit(r, AffineTransform::IDENTITY);
    EXPECT_TRUE(r.commands().empty());  // hidden; the lock layer is hidden in the file too
}
