#pragma once
// A tile map as a node: one TMXLayer child per tile layer, in file order
// (local z = its index), plus the map's tilesets and object groups. See
// TMXObjectGroup for the object value maps (y bottom-up).
#include <string>

#include "engine/core/Node.h"
#include "engine/media/tmx/TMXLayer.h"
#include "engine/media/tmx/TMXMapInfo.h"

namespace eng {

class TMXTiledMap : public Node {
public:
    // Null when the file is missing or refused; `error` gets the reason.
    static TMXTiledMap* create(const std::string& tmxFile, std::string* error = nullptr);
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& resourcePath,
                                      std::string* error = nullptr);
    bool init(TMXMapInfo* info, const std::string& resourcePath);

    const Size& getMapSize() const { return info_->getMapSize(); }
    const Size& getTileSize() const { return info_->getTileSize(); }
    TMXLayer* getLayer(const std::string& name) const;
    TMXObjectGroup* getObjectGroup(const std::string& name) const { return info_->getObjectGroup(name); }
    const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return info_->getObjectGroups(); }
    const ValueMap& getProperties() const { return info_->getProperties(); }
    Value getProperty(const std::string& name) const { return valueAt(info_->getProperties(), name); }
    TMXMapInfo* getMapInfo() const { return info_.get(); }

    TMXTiledMap() = default;

protected:
    Node* cloneSelf() const override;

private:
    RefPtr<TMXMapInfo> info_;
    std::string resourcePath_;
};

}  // namespace eng
