/*
 * Uploads a picture's pixels to one renderer on first use and hands back the same SDL_Texture on
 * later requests. get() and mask() turn their request into a key for variant(), which finds the
 * picture's Entry through its backend handle and builds the texture if that key has none yet. The
 * store owns each Entry through entries_, and the release callback given to the picture leads back
 * to forget().
 */
#include "engine/sdl/SdlTextureStore.h"

#include <SDL.h>

#include <vector>

#include "engine/media/Texture2D.h"

namespace eng {

struct SdlTextureStore::Entry {
    SdlTextureStore* store = nullptr;
    const Texture2D* owner = nullptr;
    unsigned revision = 0;
    std::map<std::uint32_t, SDL_Texture*> variants;

    void destroyVariants() {
        for (auto& [key, tex] : variants)
            if (tex) SDL_DestroyTexture(tex);
        variants.clear();
    }
};

namespace {

constexpr std::uint32_t kPlain = 0;
constexpr std::uint32_t kGrey = 1;
// The low byte carries the threshold, so each one is a variant of its own: minAlpha 128 gives key
// 0x180. The flag bit keeps thresholds 0 and 1 apart from kPlain and kGrey.
constexpr std::uint32_t kMask = 0x100;  // | minAlpha

// Textures are kept in the renderer's native 32-bit layout so that blits need
// no conversion on the software renderer.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

std::vector<std::uint8_t> makeVariant(const Texture2D& texture, std::uint32_t key) {
    std::vector<std::uint8_t> px = texture.getPixels();
    if (key == kGrey) {
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            // The weights add up to 256, so the shift divides by their sum: white stays 255, and
            // pure red gives 255 * 77 >> 8 = 76.
            const auto lum = static_cast<std::uint8_t>((px[i] * 77 + px[i + 1] * 150 + px[i + 2] * 29) >> 8);
            px[i] = px[i + 1] = px[i + 2] = lum;
        }
    } else if (key & kMask) {
        const std::uint8_t minAlpha = static_cast<std::uint8_t>(key & 0xff);
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            px[i] = px[i + 1] = px[i + 2] = 0;
            px[i + 3] = px[i + 3] > minAlpha ? 255 : 0;
        }
    }
    return px;
}

}  // namespace

SdlTextureStore::SdlTextureStore(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlTextureStore::~SdlTextureStore() { clear(); }

void SdlTextureStore::clear() {
    closing_ = true;
    // Detaching runs each entry's release, which lands in forget().
    std::vector<Entry*> all(entries_.begin(), entries_.end());
    // Walks the copy because forget() erases from entries_ as the handles are released.
    for (Entry* e : all) const_cast<Texture2D*>(e->owner)->setBackendHandle(nullptr, {});
    for (Entry* e : entries_) {  // anything the release did not reach
        e->destroyVariants();
        delete e;
    }
    entries_.clear();
    closing_ = false;
}

void SdlTextureStore::forget(Entry* entry) {
    // The erase doubles as a membership test, so an entry already gone is not deleted twice.
    if (!entries_.erase(entry)) return;
    entry->destroyVariants();
    delete entry;
}

SdlTextureStore::Entry* SdlTextureStore::entryFor(const Texture2D& texture) {
    auto* e = static_cast<Entry*>(texture.getBackendHandle());
    if (e && e->store == this && entries_.count(e)) {
        // A changed picture loses all its textures but keeps its Entry, so the handle need not be
        // set again.
        if (e->revision != texture.getRevision()) {
            e->destroyVariants();
            e->revision = texture.getRevision();
        }
        return e;
    }
    // Not ours (or none): the picture's handle moves to this store.
    e = new Entry();
    e->store = this;
    e->owner = &texture;
    e->revision = texture.getRevision();
    entries_.insert(e);
    const_cast<Texture2D&>(texture).setBackendHandle(
        e, [this](void* h) { forget(static_cast<Entry*>(h)); });
    return e;
}

SDL_Texture* SdlTextureStore::variant(const Texture2D& texture, std::uint32_t key) {
    // While clear() runs, requests get null, so no new entry can join the set being emptied.
    if (closing_) return nullptr;
    Entry* e = entryFor(texture);
    auto it = e->variants.find(key);
    // A stored null is returned too; it stays until the picture's revision changes or the entry is
    // dropped.
    if (it != e->variants.end()) return it->second;
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    SDL_Texture* tex = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (tex) {
        const std::vector<std::uint8_t> rgba = makeVariant(texture, key);
        std::vector<std::uint8_t> native(rgba.size());
        // RGBA32 means the bytes R, G, B, A in memory order on any machine, whereas ARGB8888 is a
        // packed 32-bit value.
        if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, kFormat, native.data(), w * 4) != 0 ||
            SDL_UpdateTexture(tex, nullptr, native.data(), w * 4) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        } else {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            // Masks keep hard edges; pictures are smoothed when scaled.
            SDL_SetTextureScaleMode(tex, (key & kMask) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        }
    }
    e->variants[key] = tex;  // a failed upload is remembered, not retried every frame
    return tex;
}

SDL_Texture* SdlTextureStore::get(const Texture2D& texture, bool grey) {
    return variant(texture, grey ? kGrey : kPlain);
}

SDL_Texture* SdlTextureStore::mask(const Texture2D& texture, std::uint8_t minAlpha) {
    return variant(texture, kMask | minAlpha);
}

}  // namespace eng
