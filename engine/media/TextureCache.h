#pragma once
// Pictures by name, decoded once. Names resolve through the file utilities,
// so pictures inside the game's archive load like files on disk.
//
// A big picture can be decoded ahead on the engine's worker thread
// (preloadImage) while the screen before the one that shows it is up. The
// file is still read on the main thread (the file utilities are not shared
// with the worker); only the decoding moves. A later addImage of that name
// takes the result, waiting for the rest of the decoding if it has not
// finished: a picture is never decoded twice.
#include <memory>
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
    // Reads a picture now and decodes it on the worker for a later addImage.
    // True when it is cached or on its way; false when the file cannot be read.
    bool preloadImage(const std::string& name);
    bool isPreloading(const std::string& name) const;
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
    struct Decoding;
    std::string keyFor(const std::string& name) const;
    // Waits for a preloaded picture, caches it and returns it (null when it
    // could not be decoded).
    Texture2D* takeDecoded(const std::string& key);

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_map<std::string, std::shared_ptr<Decoding>> decoding_;
};

}  // namespace eng
