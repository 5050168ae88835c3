#include "engine/media/TextureCache.h"

#include <memory>

#include "engine/core/FileUtils.h"

namespace eng {

namespace {
std::unique_ptr<TextureCache>& slot() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!slot()) slot() = std::make_unique<TextureCache>();
    return slot().get();
}

void TextureCache::destroyInstance() { slot().reset(); }

TextureCache::~TextureCache() = default;

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(name);
    const std::string key = full.empty() ? name : full;
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Data bytes;
    if (!fu->getContents(name, &bytes)) return nullptr;
    Texture2D* tex = Texture2D::createWithImageData(bytes, key);
    if (!tex) return nullptr;
    textures_[key] = tex;
    return tex;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!key.empty() && texture) textures_[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        const std::string full = FileUtils::getInstance()->fullPathForFilename(name);
        it = textures_.find(full);
    }
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name)) return;
    textures_.erase(FileUtils::getInstance()->fullPathForFilename(name));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace eng
