#pragma once
// What a TMX document holds, read without building any node: map and tile
// size, tilesets, tile layers in file order and object groups. A file the
// reader cannot trust (bad XML, a layer whose data does not fill it, a
// damaged stream, an unknown encoding) is refused as a whole with a message
// in getError(); nothing half-read is handed out.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/media/tmx/TMXLayerInfo.h"
#include "engine/media/tmx/TMXObjectGroup.h"
#include "engine/media/tmx/TMXTilesetInfo.h"

namespace eng {

class TMXMapInfo : public Ref {
public:
    // Reads the file through FileUtils; null when it is missing or refused.
    static TMXMapInfo* create(const std::string& tmxFile, std::string* error = nullptr);
    // Reads a document held in memory; `resourcePath` is the folder that
    // external tilesets are looked up in.
    static TMXMapInfo* createWithXML(const std::string& xml, const std::string& resourcePath,
                                     std::string* error = nullptr);

    // In tiles.
    const Size& getMapSize() const { return mapSize_; }
    // In pixels.
    const Size& getTileSize() const { return tileSize_; }
    const std::string& getOrientation() const { return orientation_; }
    const std::vector<RefPtr<TMXTilesetInfo>>& getTilesets() const { return tilesets_; }
    const std::vector<TMXLayerInfo>& getLayers() const { return layers_; }
    const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return groups_; }
    const ValueMap& getProperties() const { return properties_; }

    TMXTilesetInfo* getTileset(const std::string& name) const;
    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    // The first gid of the named tileset, or -1.
    int getFirstGid(const std::string& tilesetName) const;

    // Maps larger than this many cells per layer are refused.
    static constexpr int kMaxCells = 1 << 22;

private:
    friend class TMXReader;
    TMXMapInfo() = default;
    Size mapSize_;
    Size tileSize_;
    std::string orientation_;
    std::vector<RefPtr<TMXTilesetInfo>> tilesets_;
    std::vector<TMXLayerInfo> layers_;
    std::vector<RefPtr<TMXObjectGroup>> groups_;
    ValueMap properties_;
};

}  // namespace eng
