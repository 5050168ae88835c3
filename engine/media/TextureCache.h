#pragma once
// Pictures by name, decoded once. Names resolve through the file utilities,
// so pictures inside the game's archive load like files on disk.
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/media/Texture2D.h"

namespace eng {

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The cached or newly decoded picture; null when missing or undecodable
    // (a failure is not remembered: a later call tries again).
    Texture2D* addImage(const std::string& name);
    // Caches a picture made elsewhere (render targets, generated pictures).
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    // Drops pictures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

    ~TextureCache();

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace eng
