/*
 * Builds a node tree from a read map: the create functions read a TMXMapInfo, then init sizes the
 * node in pixels and adds one TMXLayer child per layer. The info stays referenced and answers
 * later lookups of sizes, groups and properties, while getLayer searches the children themselves.
 * A clone shares the info.
 */
#include "engine/media/tmx/TMXTiledMap.h"

namespace eng {

namespace {
std::string folderOf(const std::string& file) {
    std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
}  // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile, std::string* error) {
    TMXMapInfo* info = TMXMapInfo::create(tmxFile, error);
    if (!info) return nullptr;
    return createAndInit<TMXTiledMap>(info, folderOf(tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& resourcePath,
                                        std::string* error) {
    TMXMapInfo* info = TMXMapInfo::createWithXML(xml, resourcePath, error);
    if (!info) return nullptr;
    return createAndInit<TMXTiledMap>(info, resourcePath);
}

bool TMXTiledMap::init(TMXMapInfo* info, const std::string& resourcePath) {
    if (!info || !Node::init()) return false;
    info_ = info;
    resourcePath_ = resourcePath;
    // Layers get a folder that ends in a slash, unless it is empty: "maps" becomes "maps/".
    std::string dir = resourcePath.empty() || resourcePath.back() == '/' ? resourcePath : resourcePath + "/";
    setContentSize(Size(info->getMapSize().width * info->getTileSize().width,
                        info->getMapSize().height * info->getTileSize().height));
    int z = 0;
    for (const TMXLayerInfo& li : info->getLayers()) {
        TMXLayer* layer = TMXLayer::create(li, info->getTilesets(), info->getTileSize(), dir);
        if (!layer) return false;
        addChild(layer, z++);
    }
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    // A layer removed from the map is no longer found, and other node types among the children are
    // passed over.
    for (Node* child : children_)
        if (auto* layer = dynamic_cast<TMXLayer*>(child); layer && layer->getLayerName() == name) return layer;
    return nullptr;
}

Node* TMXTiledMap::cloneSelf() const {
    auto* copy = new TMXTiledMap();
    // Node::init is called directly, since this class's own init would build the layers a second
    // time.
    copy->Node::init();
    copy->info_ = info_;
    copy->resourcePath_ = resourcePath_;
    copyPropertiesTo(copy);
    copy->autorelease();
    return copy;  // the layers come along as cloned children
}

}  // namespace eng
