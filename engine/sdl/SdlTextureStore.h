#pragma once
// The SDL side of every Texture2D that gets drawn: the uploaded picture and
// the variants drawing needs (desaturated for disabled widgets, a black
// silhouette cut at an alpha level for clipping masks). An entry hangs on its
// Texture2D's backend handle, so it goes when the picture goes; the store in
// turn lets go of every picture when it is destroyed before them.
#include <cstdint>
#include <map>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Texture2D;

class SdlTextureStore {
public:
    explicit SdlTextureStore(SDL_Renderer* renderer);
    ~SdlTextureStore();
    SdlTextureStore(const SdlTextureStore&) = delete;
    SdlTextureStore& operator=(const SdlTextureStore&) = delete;

    // The picture as uploaded, or desaturated; null when it cannot be uploaded.
    SDL_Texture* get(const Texture2D& texture, bool grey);
    // Black where the picture's alpha is above minAlpha, clear elsewhere.
    SDL_Texture* mask(const Texture2D& texture, std::uint8_t minAlpha);

    // Pictures with an entry here (for tests of the lifetime rules).
    std::size_t size() const { return entries_.size(); }
    // Drops every uploaded picture (the next draw uploads again).
    void clear();

    struct Entry;

private:
    Entry* entryFor(const Texture2D& texture);
    SDL_Texture* variant(const Texture2D& texture, std::uint32_t key);
    void forget(Entry* entry);

    SDL_Renderer* renderer_;
    std::unordered_set<Entry*> entries_;
    bool closing_ = false;
};

}  // namespace eng
