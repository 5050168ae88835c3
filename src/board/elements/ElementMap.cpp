/*
 * Looks up layers, tile codes and tileset ids, testing the map and info pointers first, so that a
 * missing part gives false, 0 or -1 instead of a crash.
 */
#include "board/elements/ElementMap.h"

#include "engine/media/tmx/TMXLayer.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "engine/media/tmx/TMXTiledMap.h"

namespace larder {

bool ElementMap::hasLayer(const std::string& layer) const { return map_ && map_->getLayer(layer); }

int ElementMap::codeAt(const std::string& layer, const MapLocation& cell) const {
    const eng::TMXLayer* l = map_ ? map_->getLayer(layer) : nullptr;
    return l ? l->getTileGIDAt(cell.x, cell.y) : 0;
}

int ElementMap::firstGid(const std::string& tileset) const { return info_ ? info_->getFirstGid(tileset) : -1; }

}  // namespace larder
