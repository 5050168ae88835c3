#pragma once
// A tileset of a tile map: its name, the first gid it covers and the
// geometry of its picture. Gids from firstGid up belong to it until the
// next tileset's firstGid.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class TMXTilesetInfo : public Ref {
public:
    static TMXTilesetInfo* create() { return createAndInit<TMXTilesetInfo>(); }
    bool init() { return true; }

    std::string name;
    int firstGid = 0;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    std::string imageSource;  // as written in the file, relative to it
    Size imageSize;

    // The rectangle of a gid's picture in the tileset image (y down).
    Rect getRectForGID(int gid) const;
};

}  // namespace eng
