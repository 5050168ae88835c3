#pragma once
// The checks a level map must pass before anyone plays it. The developer
// validator scene and the larder-level tool share them: each check adds its
// messages to an error table keyed by category ("layer", "spawn", "lock",
// "ice", "barrier", "portal", "couveyor_belt" as the validator has always spelled it,
// plus "map" for what the level loader itself needs and "record" for the
// level table). A category appears only with at least one message.
//
// Cells are addressed as the loader does: column x and row y from the top,
// 0..8. Objects are tile objects on their cell: column = trunc(x / tile
// width), row = trunc(map rows - (y / tile height + 2)) on the engine's
// bottom-up object y.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/LevelRecord.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {
class TMXMapInfo;
}

namespace larder {

class DBC;

using LevelErrors = std::map<std::string, std::vector<std::string>>;

// "err gid at x = 2, y = 3" and the like.
std::string levelCellMessage(const std::string& prefix, int x, int y);

// An object's code within its group's tileset and its cell. The code is
// the object's "gid" minus firstGid.
void getGidAndCoord(const eng::TMXMapInfo& info, const eng::ValueMap& object, int firstGid, int* gid, int* x,
                    int* y);

// Every tile layer that is not visible.
void checkLayers(const eng::TMXMapInfo& info, LevelErrors& errors);
// A non-zero code of the layer that is not in `allowed`, under the layer's
// name; nothing when the layer is missing.
void checkGid(const eng::TMXMapInfo& info, const std::string& layerName, const std::vector<int>& allowed,
              LevelErrors& errors);
void checkSpawn(const eng::TMXMapInfo& info, LevelErrors& errors);
// Lock and crab codes, and only on cells that hold a tile.
void checkLock(const eng::TMXMapInfo& info, LevelErrors& errors);
// Every "barriers" polyline has points and a length, and its walls lie
// within columns and rows 0..9 (the loader drops the edges outside).
void checkBarriers(const eng::TMXMapInfo& info, LevelErrors& errors);
// Ice codes 9, 10, 11; codes from 52 up are oil, which the loader reads
// from the same layer, and pass.
void checkIce(const eng::TMXMapInfo& info, LevelErrors& errors);
void checkConveyorBelt(const eng::TMXMapInfo& info, LevelErrors& errors);
void checkPortal(const eng::TMXMapInfo& info, LevelErrors& errors);
void checkFlamer(const eng::TMXMapInfo& info, LevelErrors& errors);
// What the loader needs to build a board: a 9 x 9 map with a tile size,
// the layer "tile", the tileset "tiles_2" and at least one spawn point
// (from the "spawn" layer or the "custom_spawn" group).
void checkLoaderNeeds(const eng::TMXMapInfo& info, LevelErrors& errors);

// All map checks, in the validator's order, then the loader's needs.
LevelErrors checkLevelMap(const eng::TMXMapInfo& info);

// Reads a level map file and runs every map check on it. The path is
// only opened and read: a file that cannot be a map (missing, a folder or
// other non-file, too large, empty, binary or not TMX) gives one "map"
// message saying so and no map. External tilesets are read only from the
// map's own folder. `info` (may be null) receives the map when it was read.
LevelErrors checkLevelMapFile(const std::string& path, eng::RefPtr<eng::TMXMapInfo>* info = nullptr);

// Larger files are not level maps (a 9 x 9 map is a few kilobytes).
constexpr std::uintmax_t kMaxLevelMapBytes = 8u << 20;

// A row of the level table names this map file (column 48, compared with
// the file name without its folders).
void checkLevelRecord(const DBC& levelTable, const std::string& mapFile, LevelErrors& errors);

// The record of the level table that names this map (as checkLevelRecord
// matches it); false when none does or the row is refused.
bool findLevelRecord(const DBC& levelTable, const std::string& mapFile, LevelRecord& out, std::string* error);

// Builds the level as the game does (the map read through the file
// utilities by the record's file name) for a few board seeds and adds what
// only a built board shows: the load's doubts about custom spawn lists
// ("spawn") and boards that start without any possible move ("start"):
// the fixed tiles leave none and no cell is dealt at random, or every deal
// tried is dead-locked. Such a level is shuffled at once, or lost for want
// of a move. These are "warn" lines: the level plays, but not as meant.
void checkLevelStart(const LevelRecord& record, LevelErrors& errors);

// Whether a message only warns ("warn ..."): tools print it and pass.
bool isLevelWarning(const std::string& message);

// The validator's report: the file name (after the last backslash), ":\n\n",
// then each category with its messages, or "OK!!!" when there are none.
std::string formatLevelReport(const std::string& path, const LevelErrors& errors);

}  // namespace larder
