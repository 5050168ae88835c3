#pragma once
// The level map as the element readers see it: the tile codes of a named
// layer and the first ids of its tilesets. Either part may be missing (a map
// that could not be read); then every layer reads as empty.
#include <string>

#include "board/MapLocation.h"

namespace eng {
class TMXMapInfo;
class TMXTiledMap;
}  // namespace eng

namespace larder {

class ElementMap {
public:
    ElementMap(const eng::TMXTiledMap* map, const eng::TMXMapInfo* info) : map_(map), info_(info) {}

    bool hasLayer(const std::string& layer) const;
    // The code of the cell in the layer, 0 for none (or no such layer).
    int codeAt(const std::string& layer, const MapLocation& cell) const;
    // The first id of the tileset, -1 when the map has none of that name.
    int firstGid(const std::string& tileset) const;
    const eng::TMXMapInfo* info() const { return info_; }

    // Visits every cell of the board's 9 x 9 grid with a non-zero code in
    // the layer, row by row from the top, left to right.
    template <class Visit>
    void forEachCode(const std::string& layer, Visit&& visit) const {
        if (!hasLayer(layer)) return;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (const int code = codeAt(layer, {x, y}); code != 0) visit(MapLocation{x, y}, code);
    }

private:
    const eng::TMXTiledMap* map_;
    const eng::TMXMapInfo* info_;
};

}  // namespace larder
