/*
 * Tests a parsed level map, the level table and freshly built boards, and gathers what it finds as
 * lines of text keyed by category. checkLevelMapFile turns a path into a parsed map and hands it
 * to checkLevelMap, which runs the map checks on one shared LevelErrors. The checks read tile
 * layers through findLayer and codeAt and place objects through getGidAndCoord, so both meet in
 * the same cell numbering. Checks that take a reference to their category's list up front erase
 * the category if the list stays empty. checkLevelRecord and checkLevelStart add to such a table
 * separately, and formatLevelReport prints it.
 */
#include "tools/LevelChecks.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/elements/BarrierGrid.h"
#include "data/DBC.h"
#include "engine/core/Ref.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "tools/ToolArguments.h"

namespace larder {

namespace {

// The checks walk this fixed 9 x 9 square whatever size the map states; codeAt answers 0 for cells
// a smaller layer lacks.
constexpr int kCells = 9;
constexpr int kMapColumn = 48;
const char* const kBeltCategory = "couveyor_belt";

// The pointer leads into the map's own layer list, so it is good only while `info` lives. With two
// layers of one name the first wins. Callers may pass a null result straight to codeAt, which then
// reads as an empty layer.
const eng::TMXLayerInfo* findLayer(const eng::TMXMapInfo& info, const std::string& name) {
    for (const eng::TMXLayerInfo& layer : info.getLayers())
        if (layer.name == name) return &layer;
    return nullptr;
}

// The code of a cell without its flip flags; 0 outside the layer.
int codeAt(const eng::TMXLayerInfo* layer, int x, int y) {
    if (!layer || x < 0 || y < 0 || x >= layer->width || y >= layer->height) return 0;
    // Cells are stored row by row from the top: in a layer 9 wide, x = 2, y = 3 is index 3 * 9 + 2
    // = 29.
    std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(layer->width) + static_cast<std::size_t>(x);
    // The layer's stated size and the length of its cell list are separate data, so the index is
    // tested against the list too; a short list reads as empty cells.
    if (i >= layer->gids.size()) return 0;
    return static_cast<int>(layer->gids[i] & ~eng::TMXLayerInfo::kFlipFlags);
}

// Truncates towards zero like the loader's float-to-int conversion, but a
// value no cell could have (not finite, far off the map) becomes a cell
// that is plainly outside instead of undefined behaviour.
int truncCell(double v) {
    if (!std::isfinite(v) || v > 1e6 || v < -1e6) return -1000000;
    // Truncation sends everything between -1 and 1 to cell 0, so -0.5 gives 0 where rounding down
    // would give -1.
    return static_cast<int>(std::trunc(v));
}

bool inGrid(int x, int y) { return x >= 0 && y >= 0 && x < kCells && y < kCells; }

// The loader reads names and gids with atoi; so do we, for the same result.
int textToInt(const eng::Value& v) {
    // atoi gives 0 for text that does not begin with a number, so such a gid counts as 0.
    if (v.getType() == eng::Value::Type::String) return std::atoi(v.asString().c_str());
    return v.asInt();
}

std::string nameOf(const eng::ValueMap& object) { return eng::valueAt(object, "name").asString(); }

// Whether the loader puts a tile on a cell with this "tile" code (holes,
// empty cells and unknown codes hold none).
bool makesTile(int code, int tiles2FirstGid) {
    // These codes mean the same in any map; the codes tested below depend on where the map places
    // its tiles_2 tileset.
    if (code == 2 || (code >= 4 && code <= 8) || (code >= 14 && code <= 47)) return true;
    if (code < 52 || tiles2FirstGid <= 0 || code < tiles2FirstGid) return false;
    // Counts from 1 within tiles_2: with a first gid of 52, code 53 is local 2 and holds a tile,
    // while code 55 is local 4 and does not.
    const int local = code - tiles2FirstGid + 1;
    return local == 2 || local == 3 || (local >= 13 && local <= 20);
}

}  // namespace

std::string levelCellMessage(const std::string& prefix, int x, int y) { return fmt::format("{}{}, y = {}", prefix, x, y); }

void getGidAndCoord(const eng::TMXMapInfo& info, const eng::ValueMap& object, int firstGid, int* gid, int* x, int* y) {
    // An object without a gid counts as gid 0, so with a positive firstGid its code comes out
    // negative, which the belt and portal checks use to reject it.
    const eng::Value& g = eng::valueAt(object, "gid");
    *gid = (g.isNull() ? 0 : textToInt(g)) - firstGid;
    const double tw = info.getTileSize().width, th = info.getTileSize().height;
    // On a map of 9 rows an object y of 0 gives row 9 - (0 + 2) = 7, and 7 tile heights give row
    // 0. The bottom row 8 therefore needs a y of minus one tile height. A tile size of zero or
    // less would spoil the division, so the cell is then placed far outside the grid.
    const double ox = eng::valueAt(object, "x").asFloat(), oy = eng::valueAt(object, "y").asFloat();
    *x = tw > 0 ? truncCell(ox / tw) : -1000000;
    *y = th > 0 ? truncCell(info.getMapSize().height - (oy / th + 2)) : -1000000;
}

void checkLayers(const eng::TMXMapInfo& info, LevelErrors& errors) {
    for (const eng::TMXLayerInfo& layer : info.getLayers())
        if (!layer.visible) errors["layer"].push_back("err layer is invisible : " + layer.name);
}

void checkGid(const eng::TMXMapInfo& info, const std::string& layerName, const std::vector<int>& allowed,
              LevelErrors& errors) {
    const eng::TMXLayerInfo* layer = findLayer(info, layerName);
    if (!layer) return;
    for (int x = 0; x < kCells; ++x)
        for (int y = 0; y < kCells; ++y) {
            int code = codeAt(layer, x, y);
            // 0 is an empty cell and passes without being listed in `allowed`.
            if (code == 0) continue;
            bool ok = false;
            for (int a : allowed) ok = ok || a == code;
            if (!ok) errors[layerName].push_back(levelCellMessage("err gid at x = ", x, y));
        }
}

void checkSpawn(const eng::TMXMapInfo& info, LevelErrors& errors) {
    // Codes 3 and 48 are both accepted here, but only 3 takes part in the hole test below and in
    // the spawn search of checkLoaderNeeds.
    checkGid(info, "spawn", {3, 48}, errors);
    // A spawn point over a hole produces into a cell that does not exist:
    // the column it should feed stays empty for the whole level.
    const eng::TMXLayerInfo* spawn = findLayer(info, "spawn");
    const eng::TMXLayerInfo* tile = findLayer(info, "tile");
    // Without the tile layer codeAt would answer 0 everywhere and each spawn point would look like
    // one over a hole. checkLoaderNeeds reports the absent layer once instead.
    if (!spawn || !tile) return;
    for (int x = 0; x < kCells; ++x)
        for (int y = 0; y < kCells; ++y)
            if (codeAt(spawn, x, y) == 3 && codeAt(tile, x, y) == 0)
                errors["spawn"].push_back(levelCellMessage("err spawn on a hole at x = ", x, y));
}

void checkLock(const eng::TMXMapInfo& info, LevelErrors& errors) {
    checkGid(info, "lock", {12, 13, 49, 50}, errors);
    // The loader drops a lock or a crab on a cell without a tile.
    const eng::TMXLayerInfo* lock = findLayer(info, "lock");
    const eng::TMXLayerInfo* tile = findLayer(info, "tile");
    // Only the lock layer is required. If the tile layer is absent, makesTile sees code 0 and each
    // lock or crab is reported as standing on no tile.
    if (!lock) return;
    const int tiles2 = info.getFirstGid("tiles_2");
    for (int x = 0; x < kCells; ++x)
        for (int y = 0; y < kCells; ++y) {
            const int code = codeAt(lock, x, y);
            // Other non-zero codes already have their message from checkGid, so a cell gets one
            // message at most.
            if (code != 12 && code != 13 && code != 49 && code != 50) continue;
            if (makesTile(codeAt(tile, x, y), tiles2)) continue;
            // Splits the four codes left at this point: 49 and 50 are crabs, 12 and 13 are locks.
            const char* what = code >= 49 ? "err crab on a cell without a tile at x = " : "err lock on a cell without a tile at x = ";
            errors["lock"].push_back(levelCellMessage(what, x, y));
        }
}

void checkBarriers(const eng::TMXMapInfo& info, LevelErrors& errors) {
    const eng::TMXObjectGroup* group = info.getObjectGroup("barriers");
    if (!group) return;
    // Indexing creates the category at once, which is why it is erased at the end if nothing was
    // added. The reference stays good while other keys are added, as std::map does not move its
    // entries.
    std::vector<std::string>& out = errors["barrier"];
    const eng::Size tile = info.getTileSize();
    const int rows = static_cast<int>(info.getMapSize().height);
    for (const eng::Value& v : group->getObjects()) {
        const eng::ValueMap& object = v.asValueMap();
        const std::string id = fmt::format("{}", eng::valueAt(object, "id").asInt());
        BarrierObjectData data;
        if (!BarrierGrid::parse(object, rows, tile.width, tile.height, data)) {
            out.push_back("err barrier without points : " + id);
            continue;
        }
        if (data.segments() <= 0) {
            out.push_back("err barrier of no length : " + id);
            continue;
        }
        // Walls lie on the edges of columns and rows 0..9; the rest is dropped.
        int x = data.x, y = data.y;
        // Walks the wall one segment at a time from its start, with one message for each segment
        // outside. A horizontal wall of 3 segments from x = 7 tests 7, 8 and 9; a fourth would
        // test 10 and be reported.
        for (int i = 0; i < data.segments(); ++i) {
            if (x < 0 || y < 0 || x >= BarrierGrid::kSize || y >= BarrierGrid::kSize)
                out.push_back(fmt::format("err barrier {} outside the grid at x = {}, y = {}", id, x, y));
            if (data.width > 0) ++x;
            if (data.height > 0) ++y;
        }
    }
    // Keeps the rule that a category is present only with a message. `out` dangles after the
    // erase, so nothing may use it from here on.
    if (out.empty()) errors.erase("barrier");
}

void checkIce(const eng::TMXMapInfo& info, LevelErrors& errors) {
    const eng::TMXLayerInfo* layer = findLayer(info, "ice");
    if (!layer) return;
    for (int x = 0; x < kCells; ++x)
        for (int y = 0; y < kCells; ++y) {
            int code = codeAt(layer, x, y);
            if (code == 0 || code == 9 || code == 10 || code == 11 || code >= 52) continue;
            errors["ice"].push_back(levelCellMessage("err gid at x = ", x, y));
        }
}

void checkConveyorBelt(const eng::TMXMapInfo& info, LevelErrors& errors) {
    const eng::TMXObjectGroup* group = info.getObjectGroup("conveyor_belt");
    if (!group) return;
    std::vector<std::string>& out = errors[kBeltCategory];
    const int firstGid = info.getFirstGid("conveyor_belt");
    // The check goes on without the tileset: subtracting a negative firstGid leaves an ordinary
    // gid above 0, so positions, repeats and names are still examined.
    if (firstGid < 0) out.push_back("err no tileset conveyor_belt");
    const eng::ValueVector& objects = group->getObjects();
    // Start and end names by belt number. A number is a label, not a slot:
    // belts numbered past the object count pair like any others.
    std::map<int, std::string> starts, ends;
    std::set<std::pair<int, int>> used;
    const eng::TMXLayerInfo* lock = findLayer(info, "lock");
    const eng::TMXLayerInfo* tile = findLayer(info, "tile");
    for (const eng::Value& v : objects) {
        const eng::ValueMap& object = v.asValueMap();
        int gid = 0, x = 0, y = 0;
        getGidAndCoord(info, object, firstGid, &gid, &x, &y);
        // The object belongs to a tileset that starts before this one, or has no gid. It is left
        // out of the repeat and pairing tests as well.
        if (gid < 0) {
            out.push_back(levelCellMessage("err gid at x = ", x, y));
            continue;
        }
        if (!inGrid(x, y)) out.push_back(levelCellMessage("err coord at x = ", x, y));
        // The insert fails if an earlier object took this cell, so the message falls on the second
        // object. Objects off the grid take part too, since a coordinate error does not end the
        // pass.
        if (!used.insert({x, y}).second) out.push_back(levelCellMessage("err repeat at x = ", x, y));
        const std::string name = nameOf(object);
        if (!name.empty()) {
            // The name is one letter and a number: "s12" is the start of belt 12, and any other
            // first letter makes an end. A name of one letter leaves atoi an empty text and gives
            // number 0.
            const int matchId = std::atoi(name.c_str() + 1);
            std::string& entry = name[0] == 's' ? starts[matchId] : ends[matchId];
            // An empty string marks a side not yet taken. The first name to claim it stays, and
            // later ones are only reported.
            if (!entry.empty())
                out.push_back(levelCellMessage("err repeat matchId at x = ", x, y) +
                              fmt::format("matchId = {}", matchId));
            else
                entry = name;
        }
        // codeAt answers 0 outside the layer, so a belt off the grid adds no lock or wooden
        // message to its coordinate error.
        if (codeAt(lock, x, y) != 0) out.push_back(levelCellMessage("err lock at x = ", x, y));
        const int code = codeAt(tile, x, y);
        if (code >= 44 && code <= 46) out.push_back(levelCellMessage("err wooden at x = ", x, y));
    }
    // Every number that has one end needs the other, in ascending order.
    std::set<int> numbers;
    for (const auto& [id, name] : starts) numbers.insert(id);
    for (const auto& [id, name] : ends) numbers.insert(id);
    for (int id : numbers) {
        // Indexing adds an empty name for a side that does not exist, so exactly one empty name
        // means a missing partner. A lone "s3" gives "err not match s3".
        const std::string& s = starts[id];
        const std::string& e = ends[id];
        if (s.empty() != e.empty()) out.push_back("err not match " + s + e);
    }
    if (out.empty()) errors.erase(kBeltCategory);
}

void checkPortal(const eng::TMXMapInfo& info, LevelErrors& errors) {
    const eng::TMXObjectGroup* group = info.getObjectGroup("portal");
    if (!group) return;
    std::vector<std::string>& out = errors["portal"];
    const int firstGid = info.getFirstGid("portal");
    if (firstGid < 0) out.push_back("err no tileset portal");
    const eng::ValueVector& objects = group->getObjects();
    // Portals pair by the number of their name, whatever numbers a map
    // uses: every number must stand on exactly two portals.
    std::map<int, int> count;
    std::map<int, std::pair<int, int>> entrances, exits;
    std::set<std::pair<int, int>> used;
    for (const eng::Value& v : objects) {
        const eng::ValueMap& object = v.asValueMap();
        int gid = 0, x = 0, y = 0;
        getGidAndCoord(info, object, firstGid, &gid, &x, &y);
        if (gid < 0) {
            out.push_back(levelCellMessage("err gid at x = ", x, y));
            continue;
        }
        if (!inGrid(x, y)) out.push_back(levelCellMessage("err coord at x = ", x, y));
        if (!used.insert({x, y}).second) out.push_back(levelCellMessage("err repeat at x = ", x, y));
        const std::string name = nameOf(object);
        if (name.empty()) {
            out.push_back(levelCellMessage("err no matchId at x = ", x, y));
            continue;
        }
        const int id = std::atoi(name.c_str());
        // Counted before the tileset test below, so the rule of two portals for each number still
        // holds on a map without the portal tileset.
        ++count[id];
        // Without the tileset an exit cannot be told from an entrance.
        if (firstGid < 0) continue;
        // Within the tileset code 0 is the exit, and any higher code is taken as an entrance.
        std::map<int, std::pair<int, int>>& side = gid == 0 ? exits : entrances;
        // emplace keeps the first position under a number, and that one is used by the
        // exit-above-entrance test below. This also catches two entrances sharing a number, which
        // the count of 2 alone would accept.
        if (!side.emplace(id, std::make_pair(x, y)).second)
            out.push_back(levelCellMessage(gid == 0 ? "err second exit at x = " : "err second entrance at x = ", x, y) +
                          fmt::format(" matchId = {}", id));
    }
    for (const auto& [id, n] : count)
        if (n != 2) out.push_back(fmt::format("err matchId at {}", id));
    // An exit straight above its own entrance feeds the entrance again:
    // the board would refill the same column for ever.
    for (const auto& [id, in] : entrances) {
        auto out2 = exits.find(id);
        // Rows count from the top, so a smaller row is higher. With an entrance at (4, 6) an exit
        // at (4, 2) is reported, as is one in the same cell, while one at (4, 8) passes.
        if (out2 != exits.end() && out2->second.first == in.first && out2->second.second <= in.second)
            out.push_back(levelCellMessage("err exit above its entrance at x = ", out2->second.first,
                                           out2->second.second) +
                          fmt::format(" matchId = {}", id));
    }
    if (out.empty()) errors.erase("portal");
}

void checkFlamer(const eng::TMXMapInfo& info, LevelErrors& errors) {
    const eng::TMXObjectGroup* group = info.getObjectGroup("fire");
    // Leaves before the tileset test, so a map without flamers gets no flamer message when tiles_2
    // is absent.
    if (!group || group->getObjects().empty()) return;
    std::vector<std::string>& out = errors["flamer"];
    const int tiles2 = info.getFirstGid("tiles_2");
    if (tiles2 < 0) out.push_back("err no tileset tiles_2 for the flamers' directions");
    // A flamer's tile names its direction: tiles_2 + 4 .. + 11 are the
    // eight directions; the loader refuses any other.
    for (const eng::Value& v : group->getObjects()) {
        int direction = 0, x = 0, y = 0;
        // Taking off tiles2 + 4 makes the result the direction itself: with tiles_2 starting at
        // 52, gid 56 is direction 0 and gid 63 is 7. Gid 64 gives 8 and is refused below, where
        // the sum is added back so the message shows the map's own gid.
        getGidAndCoord(info, v.asValueMap(), tiles2 + 4, &direction, &x, &y);
        if (!inGrid(x, y)) {
            out.push_back(levelCellMessage("err flamer outside the board at x = ", x, y));
            continue;
        }
        if (tiles2 >= 0 && (direction < 0 || direction > 7))
            out.push_back(levelCellMessage("err flamer without a valid direction at x = ", x, y) +
                          fmt::format(" gid = {}", direction + tiles2 + 4));
    }
    if (out.empty()) errors.erase("flamer");
}

void checkLoaderNeeds(const eng::TMXMapInfo& info, LevelErrors& errors) {
    std::vector<std::string>& out = errors["map"];
    const eng::Size& size = info.getMapSize();
    if (size.width != kCells || size.height != kCells)
        out.push_back(fmt::format("err map is {} x {} tiles, 9 x 9 needed", size.width, size.height));
    // Negating the > tests makes a size that is not a number fail along with zero and negative
    // ones.
    if (!(info.getTileSize().width > 0 && info.getTileSize().height > 0))
        out.push_back(fmt::format("err tile size {} x {}", info.getTileSize().width, info.getTileSize().height));
    if (!findLayer(info, "tile")) out.push_back("err no layer tile");
    if (info.getFirstGid("tiles_2") < 0) out.push_back("err no tileset tiles_2");

    bool spawn = false;
    const eng::TMXLayerInfo* layer = findLayer(info, "spawn");
    // Both loop conditions test `spawn`, so the first hit ends the search. An absent layer reads
    // as 0 and finds nothing.
    for (int x = 0; x < kCells && !spawn; ++x)
        for (int y = 0; y < kCells && !spawn; ++y) spawn = codeAt(layer, x, y) == 3;
    if (const eng::TMXObjectGroup* custom = info.getObjectGroup("custom_spawn")) {
        for (const eng::Value& v : custom->getObjects()) {
            int gid = 0, x = 0, y = 0;
            // Only the cell matters here, so firstGid is 0 and the gid goes unused. One custom
            // spawn object inside the grid is enough.
            getGidAndCoord(info, v.asValueMap(), 0, &gid, &x, &y);
            spawn = spawn || inGrid(x, y);
        }
    }
    if (!spawn) out.push_back("err no spawn point");
    if (out.empty()) errors.erase("map");
}

LevelErrors checkLevelMap(const eng::TMXMapInfo& info) {
    LevelErrors errors;
    // Each check writes to categories of its own and the table sorts by name, so the order of
    // these calls does not change the report.
    checkLayers(info, errors);
    checkConveyorBelt(info, errors);
    checkPortal(info, errors);
    checkFlamer(info, errors);
    checkSpawn(info, errors);
    checkLock(info, errors);
    checkIce(info, errors);
    checkBarriers(info, errors);
    checkLoaderNeeds(info, errors);
    return errors;
}

LevelErrors checkLevelMapFile(const std::string& path, eng::RefPtr<eng::TMXMapInfo>* info) {
    LevelErrors errors;
    // Cleared first, so that after a failed read the caller does not hold a map from an earlier
    // call.
    if (info) *info = nullptr;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only a regular file is opened: a folder, a pipe or a device is not
    // read at all (reading a pipe would wait for ever).
    const fs::file_status st = fs::status(path, ec);
    // Stays empty as long as the file looks readable; the first branch that applies fills it.
    // Missing files and folders are tested before `ec`, so they get their own wording even when
    // the status call also set an error. The size is asked for only once the path is known to be a
    // regular file.
    std::string problem;
    if (path.empty())
        problem = "an empty file name";
    else if (st.type() == fs::file_type::not_found)
        problem = path + ": no such file";
    else if (st.type() == fs::file_type::directory)
        problem = path + ": is a folder, not a file";
    else if (ec || st.type() != fs::file_type::regular)
        problem = path + ": is not a regular file";
    else if (const std::uintmax_t size = fs::file_size(path, ec); ec)
        problem = path + ": " + ec.message();
    else if (size > kMaxLevelMapBytes)
        problem = fmt::format("{}: {} bytes, too large for a level map", path, size);
    std::string xml;
    // The file is read only if the tests above found nothing. The last condition supplies a text
    // when the reader failed without leaving one.
    if (problem.empty() && !readInputFile(path, &xml, &problem) && problem.empty()) problem = path + ": cannot be read";
    if (!problem.empty()) {
        errors["map"].push_back("err cannot read the file (" + problem + ")");
        return errors;
    }
    if (xml.empty()) {
        errors["map"].push_back("err not a level map: the file is empty");
        return errors;
    }
    // XML allows no NUL character, so a single zero byte is enough to turn the file down before
    // parsing.
    if (xml.find('\0') != std::string::npos) {
        errors["map"].push_back("err not a level map: a binary file, not TMX (XML)");
        return errors;
    }
    // A bare "level1.tmx" has an empty parent path, which is replaced by "." when the map is
    // created; "maps/level1.tmx" gives "maps".
    const std::string dir = fs::path(path).parent_path().string();
    std::string error;
    eng::RefPtr<eng::TMXMapInfo> map(eng::TMXMapInfo::createWithXML(xml, dir.empty() ? "." : dir, &error));
    if (!map) {
        errors["map"].push_back("err not a level map: " + error);
        return errors;
    }
    errors = checkLevelMap(*map);
    // The caller receives the map even when the checks found errors in it; only a file that could
    // not be read or parsed leaves it null.
    if (info) *info = map;
    return errors;
}

void checkLevelRecord(const DBC& levelTable, const std::string& mapFile, LevelErrors& errors) {
    // Either slash ends a folder name, so "maps/level1.tmx" and "maps\level1.tmx" both become
    // "level1.tmx".
    const std::size_t slash = mapFile.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? mapFile : mapFile.substr(slash + 1);
    for (int row = 0; row < levelTable.getRowCount(); ++row) {
        const char* name = levelTable.getString(row, kMapColumn);
        // The null test must come first, since comparing a std::string with a null pointer is
        // undefined.
        if (name && base == name) return;
    }
    errors["record"].push_back("err no level record names " + base);
}

bool findLevelRecord(const DBC& levelTable, const std::string& mapFile, LevelRecord& out, std::string* error) {
    const std::size_t slash = mapFile.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? mapFile : mapFile.substr(slash + 1);
    for (int row = 0; row < levelTable.getRowCount(); ++row) {
        const char* name = levelTable.getString(row, kMapColumn);
        const DBC::DBC_FIELD* id = levelTable.search(row, 0);
        // The first matching row with an id decides: if fromTable refuses it, the result is false
        // and later rows are not tried. The record is fetched by id, not by row number.
        if (name && base == name && id) return LevelRecord::fromTable(levelTable, id->toInt(), out, error);
    }
    if (error) *error = "no level record names " + base;
    return false;
}

// Starting the backward search at position 0 makes this a test of the beginning alone; "warn"
// further inside an "err" message does not count.
bool isLevelWarning(const std::string& message) { return message.rfind("warn", 0) == 0; }

void checkLevelStart(const LevelRecord& record, LevelErrors& errors) {
    constexpr int kSeeds = 3;
    int dead = 0, tried = 0;
    bool dealt = false;
    // Fixed seeds give the same verdict on each run. A board that cannot be built, or one with a
    // map error, ends the whole check and drops the counts so far.
    for (int seed = 1; seed <= kSeeds; ++seed) {
        eng::RefPtr<MatchThreeChessBoard> board(
            MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record, seed));
        if (!board) {
            errors["record"].push_back("err " + MatchThreeChessBoard::getLastError());
            return;
        }
        if (!board->getMapError().empty()) return;  // the map checks say what is wrong
        // The boards come from the same record, so the load warnings are taken from the first one
        // only and not repeated for each seed.
        if (seed == 1)
            for (const std::string& w : board->getLoadWarnings()) errors["spawn"].push_back(w);
        for (int x = 0; x < kCells; ++x)
            for (int y = 0; y < kCells; ++y) {
                const int code = board->getCellCode({x, y});
                const MatchThreeTile* t = board->tileAt({x, y});
                // One coloured tile on a cell with code 1 to 8 is enough to show that the deal
                // depends on the seed. Once set, the flag stays set for later seeds.
                dealt = dealt || (t && code >= 1 && code <= 8 && t->getTileColor() != MatchThreeTile::ColorNone);
            }
        ++tried;
        if (board->isDeadLock()) ++dead;
        if (!dealt) break;  // every deal is the same board
    }
    if (dead == 0) return;
    // Fixed boards stop after one try, so a dead one is reported without a count. Dealt boards
    // warn only if no try had a move: 3 dead of 3 warns, 2 of 3 says nothing.
    if (!dealt)
        errors["start"].push_back("warn no possible move at the start: the fixed tiles leave none");
    else if (dead == tried)
        errors["start"].push_back(fmt::format("warn no possible move at the start in {} of {} deals", dead, tried));
}

std::string formatLevelReport(const std::string& path, const LevelErrors& errors) {
    // Only a backslash is cut at, unlike in checkLevelRecord, so a path with forward slashes is
    // printed whole.
    const std::size_t slash = path.find_last_of('\\');
    std::string text = (slash == std::string::npos ? path : path.substr(slash + 1)) + ":\n\n";
    bool any = false;
    for (const auto& [category, messages] : errors) {
        // An empty list prints no heading and does not stand in the way of "OK!!!". Warnings do
        // count as messages here, so a level with only warnings is not reported as OK.
        if (messages.empty()) continue;
        any = true;
        text += category + ":\n";
        for (const std::string& m : messages) text += m + "\n";
        text += "\n\n";
    }
    if (!any) text += "OK!!!";
    return text;
}

}  // namespace larder
