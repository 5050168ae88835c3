/*
 * Opens TrueType faces with SDL_ttf and shares them through one map keyed by resolved path and
 * pixel size. get returns a plain pointer that the map's reference keeps alive, so whoever needs
 * the face beyond purgeCache must hold a reference too. Measuring and rendering then work on the
 * open face, which reads from the file bytes stored beside it.
 */
#include "engine/media/TrueTypeFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <utility>

#include "engine/core/FileUtils.h"

namespace eng {

namespace {
std::map<std::pair<std::string, int>, RefPtr<TrueTypeFont>>& cache() {
    static std::map<std::pair<std::string, int>, RefPtr<TrueTypeFont>> c;
    return c;
}

bool ensureTtf() {
    // Decided once: a failed start is remembered and not retried. The first test accepts a library
    // that is already running.
    static const bool ok = TTF_WasInit() > 0 || TTF_Init() == 0;
    return ok;
}

TTF_Font* face(void* p) { return static_cast<TTF_Font*>(p); }
}  // namespace

TrueTypeFont* TrueTypeFont::get(const std::string& fontFile, int pixelSize) {
    if (pixelSize <= 0 || pixelSize > 4096 || fontFile.empty()) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(fontFile);
    if (full.empty()) full = fontFile;
    // One file at 12 and at 24 pixels makes two entries, each with its own copy of the bytes.
    auto key = std::make_pair(full, pixelSize);
    auto it = cache().find(key);
    if (it != cache().end()) return it->second.get();
    if (!ensureTtf()) return nullptr;
    Data bytes;
    if (!fu->getContents(fontFile, &bytes) || bytes.empty()) return nullptr;
    RefPtr<TrueTypeFont> f;
    {
        auto* raw = new TrueTypeFont();
        f = raw;
        raw->release();  // the RefPtr keeps the only reference
    }
    // The bytes move into the object before the face is opened, because SDL_ttf goes on reading
    // from that address while the face is open.
    f->bytes_ = std::move(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(f->bytes_.data(), static_cast<int>(f->bytes_.size()));
    if (!rw) return nullptr;
    // The 1 hands the stream over to SDL_ttf, which closes it even when opening fails.
    f->font_ = TTF_OpenFontRW(rw, 1, pixelSize);
    // Leaving here destroys the half-built object and caches nothing, so a later call tries again.
    if (!f->font_) return nullptr;
    f->size_ = pixelSize;
    cache()[key] = f;
    return f.get();
}

void TrueTypeFont::purgeCache() { cache().clear(); }

TrueTypeFont::~TrueTypeFont() {
    // The destructor's body runs before the members are destroyed, so the face is closed while
    // bytes_ still exists.
    if (font_) TTF_CloseFont(face(font_));
}

int TrueTypeFont::getLineHeight() const { return TTF_FontLineSkip(face(font_)); }

int TrueTypeFont::getAscent() const { return TTF_FontAscent(face(font_)); }

float TrueTypeFont::measure(const std::string& utf8) const {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    // A failed measurement gives 0, the same as empty text.
    if (TTF_SizeUTF8(face(font_), utf8.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

std::vector<std::uint8_t> TrueTypeFont::renderAlpha(const std::string& utf8, int* width) const {
    *width = 0;
    std::vector<std::uint8_t> out;
    if (utf8.empty()) return out;
    SDL_Surface* s = TTF_RenderUTF8_Blended(face(font_), utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return out;
    // Conversion fixes the byte order, so the coverage is always the fourth byte of a pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return out;
    const int lh = getLineHeight();
    *width = rgba->w;
    // The result is exactly one line height tall whatever the surface's height. With a line height
    // of 18, a surface of 20 rows loses its last two, and one of 16 leaves two rows at zero.
    out.assign(static_cast<std::size_t>(rgba->w) * lh, 0);
    SDL_LockSurface(rgba);
    const int rows = std::min(rgba->h, lh);
    for (int y = 0; y < rows; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) out[static_cast<std::size_t>(y) * rgba->w + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace eng
