#pragma once
// What the element families keep when the board is stored for a restore:
// per family (by its name) a few numbers per cell, and a few for the whole
// family. Each family writes and reads only its own entries.
#include <map>
#include <string>
#include <vector>

#include "board/MapLocation.h"

namespace larder {

struct ElementSnapshot {
    std::map<std::string, std::map<MapLocation, std::vector<int>>> cells;
    std::map<std::string, std::vector<int>> family;
    void clear() {
        cells.clear();
        family.clear();
    }
};

}  // namespace larder
