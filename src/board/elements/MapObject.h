#pragma once
// A tile object of one of the level map's object groups (belt pieces,
// portals): its cell, its local id within its tileset and its name.
#include <string>

#include "board/MapLocation.h"
#include "engine/core/Value.h"

namespace eng {
class TMXMapInfo;
}  // namespace eng

namespace larder {

struct MapObject {
    MapLocation cell;
    int localId = 0;  // gid minus the first gid of the tileset
    std::string name;

    // The cell follows the map editor's anchor (the object's bottom-left
    // corner, y growing upwards once read); a value no cell could have
    // becomes a cell plainly off the board.
    static MapObject read(const eng::TMXMapInfo& info, const eng::ValueMap& object, int firstGid);
};

}  // namespace larder
