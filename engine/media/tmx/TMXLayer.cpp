/*
 * Draws one tile layer of a map as textured quads, one per filled cell. The init step copies the
 * cell grid and loads a texture for each tileset, and draw then walks the grid, picks the tileset
 * that owns each gid and cuts the tile out of its texture. Each grid entry packs a gid with its
 * flip bits, so readers mask out the part they want. Row 0 is the top of the map while node
 * coordinates grow upwards, so positions are flipped on the way out.
 */
#include "engine/media/tmx/TMXLayer.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/media/TextureCache.h"

namespace eng {

TMXLayer* TMXLayer::create(const TMXLayerInfo& info, const std::vector<RefPtr<TMXTilesetInfo>>& tilesets,
                           const Size& tileSize, const std::string& textureDir) {
    return createAndInit<TMXLayer>(info, tilesets, tileSize, textureDir);
}

TMXLayer::~TMXLayer() {
    // Balances the retain in init; entries are null for tilesets that got no texture.
    for (Texture2D* t : textures_)
        if (t) t->release();
}

bool TMXLayer::init(const TMXLayerInfo& info, const std::vector<RefPtr<TMXTilesetInfo>>& tilesets,
                    const Size& tileSize, const std::string& textureDir) {
    if (!Node::init()) return false;
    // The bounds checks elsewhere test only width and height, so the grid must hold exactly one
    // entry per cell: a 10 by 5 layer needs 50.
    if (info.gids.size() != static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height)) return false;
    layerName_ = info.name;
    setName(info.name);
    width_ = info.width;
    height_ = info.height;
    tileSize_ = tileSize;
    properties_ = info.properties;
    gids_ = info.gids;
    tilesets_ = tilesets;
    textureDir_ = textureDir;
    setVisible(info.visible);
    setOpacity(info.opacity);
    setContentSize(Size(tileSize.width * static_cast<float>(width_), tileSize.height * static_cast<float>(height_)));
    setPosition(Vec2(info.offset.x, -info.offset.y));
    for (const auto& ts : tilesets_) {
        Texture2D* tex = nullptr;
        if (!ts->imageSource.empty()) {
            std::string path = FileUtils::isAbsolutePath(ts->imageSource) ? ts->imageSource
                                                                          : textureDir + ts->imageSource;
            tex = TextureCache::getInstance()->addImage(path);
            if (tex) tex->retain();
        }
        // Pushed even when null, so that textures_[i] stays the texture of tilesets_[i], which
        // draw relies on.
        textures_.push_back(tex);
    }
    return true;
}

int TMXLayer::getTileGIDAt(const Vec2& cell) const {
    return getTileGIDAt(static_cast<int>(cell.x), static_cast<int>(cell.y));
}

int TMXLayer::getTileGIDAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
    // Cells are stored row by row: with a width of 10, column 3 of row 2 is entry 23. Outside the
    // grid the answer is 0, the same as an empty cell.
    return static_cast<int>(gids_[static_cast<std::size_t>(row) * width_ + column] & ~TMXLayerInfo::kFlipFlags);
}

std::uint32_t TMXLayer::getTileFlagsAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
    return gids_[static_cast<std::size_t>(row) * width_ + column] & TMXLayerInfo::kFlipFlags;
}

void TMXLayer::setTileGID(int gid, const Vec2& cell) {
    int column = static_cast<int>(cell.x), row = static_cast<int>(cell.y);
    if (column < 0 || row < 0 || column >= width_ || row >= height_ || gid < 0) return;
    // Overwrites the whole entry, so flip bits the cell had before are lost.
    gids_[static_cast<std::size_t>(row) * width_ + column] = static_cast<std::uint32_t>(gid);
}

Vec2 TMXLayer::getPositionAt(const Vec2& cell) const {
    // Gives the cell's lower left corner. With 10 rows of height 32, row 0 lies at y 288 and row 9
    // at y 0.
    return {cell.x * tileSize_.width, (static_cast<float>(height_) - 1 - cell.y) * tileSize_.height};
}

TMXTilesetInfo* TMXLayer::tilesetForGID(int gid) const {
    TMXTilesetInfo* best = nullptr;
    if (gid <= 0) return nullptr;
    for (const auto& ts : tilesets_)
        if (ts->firstGid <= gid && (!best || ts->firstGid > best->firstGid)) best = ts.get();
    return best;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    for (int row = 0; row < height_; ++row) {
        for (int column = 0; column < width_; ++column) {
            int gid = getTileGIDAt(column, row);
            if (!gid) continue;
            std::size_t index = 0;
            TMXTilesetInfo* ts = nullptr;
            // Same choice as tilesetForGID, repeated because the index is needed to find the
            // texture.
            for (std::size_t i = 0; i < tilesets_.size(); ++i)
                if (tilesets_[i]->firstGid <= gid && (!ts || tilesets_[i]->firstGid > ts->firstGid)) {
                    ts = tilesets_[i].get();
                    index = i;
                }
            if (!ts || !textures_[index]) continue;
            const Texture2D* tex = textures_[index];
            Rect r = ts->getRectForGID(gid);
            float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
            float u0 = r.getMinX() / tw, u1 = r.getMaxX() / tw, v0 = r.getMinY() / th, v1 = r.getMaxY() / th;
            Vec2 o = getPositionAt(Vec2(static_cast<float>(column), static_cast<float>(row)));
            // Tiles larger than the map's cells grow upwards from the cell.
            Vec2 corners[4] = {transform.apply(o), transform.apply(o + Vec2(r.size.width, 0)),
                               transform.apply(o + Vec2(0, r.size.height)),
                               transform.apply(o + Vec2(r.size.width, r.size.height))};
            // The smaller v goes to the upper corners, matching the corner order of lower left,
            // lower right, upper left, upper right.
            Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
            renderer.addQuad(tex, corners, uvs, color, getGlobalZOrder());
        }
    }
}

Node* TMXLayer::cloneSelf() const {
    TMXLayerInfo info;
    info.name = layerName_;
    info.width = width_;
    info.height = height_;
    info.properties = properties_;
    // Taken from the live grid, so changes made through setTileGID carry over to the copy.
    info.gids = gids_;
    TMXLayer* copy = TMXLayer::create(info, tilesets_, tileSize_, textureDir_);
    if (copy) copyPropertiesTo(copy);
    return copy;
}

}  // namespace eng
