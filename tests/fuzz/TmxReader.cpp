// Tile-map documents from level files: any bytes must be read or refused
// without a crash, and what is read must be consistent.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/media/tmx/TMXTiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(xml, "", &error)) {
        for (eng::Node* child : map->getChildren()) {
            auto* layer = static_cast<eng::TMXLayer*>(child);
            eng::Size s = layer->getLayerSize();
            for (int y = -1; y <= static_cast<int>(s.height); ++y)
                for (int x = -1; x <= static_cast<int>(s.width) && x < 64; ++x) (void)layer->getTileGIDAt(x, y);
        }
        for (const auto& g : map->getObjectGroups())
            for (const eng::Value& o : g->getObjects()) (void)eng::valueAt(o.asValueMap(), "y").asFloat();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    eng::AutoreleasePool::current().clear();
    return 0;
}
