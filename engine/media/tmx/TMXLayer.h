#pragma once
// A tile layer of a map as a node. Cells are addressed (column, row) with
// row 0 at the top, as the map editor shows them; gids come without their
// flip flags. The node's content is the layer's pixel size; it draws the
// cells whose tileset picture could be loaded.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/media/tmx/TMXLayerInfo.h"
#include "engine/media/tmx/TMXTilesetInfo.h"

namespace eng {

class Texture2D;

class TMXLayer : public Node {
public:
    // `tilesets` in file order (ascending first gids); `textureDir` is where
    // their pictures are looked up.
    static TMXLayer* create(const TMXLayerInfo& info, const std::vector<RefPtr<TMXTilesetInfo>>& tilesets,
                            const Size& tileSize, const std::string& textureDir);
    bool init(const TMXLayerInfo& info, const std::vector<RefPtr<TMXTilesetInfo>>& tilesets, const Size& tileSize,
              const std::string& textureDir);

    const std::string& getLayerName() const { return layerName_; }
    // In tiles.
    Size getLayerSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const Size& getMapTileSize() const { return tileSize_; }
    const ValueMap& getProperties() const { return properties_; }
    Value getProperty(const std::string& name) const { return valueAt(properties_, name); }

    // 0 for an empty cell and for cells outside the layer.
    int getTileGIDAt(const Vec2& cell) const;
    int getTileGIDAt(int column, int row) const;
    // The flip flags (top three bits) of a cell.
    std::uint32_t getTileFlagsAt(int column, int row) const;
    void setTileGID(int gid, const Vec2& cell);
    void removeTileAt(const Vec2& cell) { setTileGID(0, cell); }
    // The bottom-left corner of a cell in the layer's space.
    Vec2 getPositionAt(const Vec2& cell) const;
    // The tileset a gid belongs to, or null.
    TMXTilesetInfo* tilesetForGID(int gid) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    TMXLayer() = default;
    ~TMXLayer() override;

protected:
    Node* cloneSelf() const override;

private:
    std::string layerName_;
    int width_ = 0, height_ = 0;
    Size tileSize_;
    ValueMap properties_;
    std::vector<std::uint32_t> gids_;
    std::vector<RefPtr<TMXTilesetInfo>> tilesets_;
    std::vector<Texture2D*> textures_;  // retained, parallel to tilesets_; null when missing
    std::string textureDir_;
};

}  // namespace eng
