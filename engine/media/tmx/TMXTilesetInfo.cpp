/*
 * Finds where in its tileset's image a gid's picture lies, counting tiles row by row.
 */
#include "engine/media/tmx/TMXTilesetInfo.h"

namespace eng {

Rect TMXTilesetInfo::getRectForGID(int gid) const {
    int local = gid - firstGid;
    float stepX = tileSize.width + static_cast<float>(spacing);
    // The last column has no spacing after it, so one is added back: width 136, margin 1, spacing
    // 2, tile 32 gives 136 / 34 = 4.
    int columns = stepX > 0 ? static_cast<int>((imageSize.width - 2.0f * margin + spacing) / stepX) : 0;
    if (local < 0 || columns <= 0) return {0, 0, tileSize.width, tileSize.height};
    float x = static_cast<float>(margin) + static_cast<float>(local % columns) * stepX;
    float y = static_cast<float>(margin) + static_cast<float>(local / columns) * (tileSize.height + spacing);
    return {x, y, tileSize.width, tileSize.height};
}

}  // namespace eng
