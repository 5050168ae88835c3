/*
 * Loads a font description together with its page textures and shares the result through a cache.
 * get() looks in the cache, then reads and parses the file, loads each page and checks the glyphs
 * against the real textures; the font object is built only after all of that succeeds. Failures
 * are not cached, so a later call tries again.
 */
#include "engine/media/BitmapFont.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/FileUtils.h"
#include "engine/media/TextureCache.h"

namespace eng {

namespace {
std::map<std::string, RefPtr<BitmapFont>>& cache() {
    static std::map<std::string, RefPtr<BitmapFont>> c;
    return c;
}
}  // namespace

BitmapFont* BitmapFont::get(const std::string& fntFile, std::string* error) {
    std::string localError;
    if (!error) error = &localError;
    FileUtils* fu = FileUtils::getInstance();
    // The resolved path is the key, so different names that resolve to one path share a font. An
    // unresolved name serves as its own key.
    std::string key = fu->fullPathForFilename(fntFile);
    if (key.empty()) key = fntFile;
    auto it = cache().find(key);
    if (it != cache().end()) return it->second.get();
    Data bytes;
    if (!fu->getContents(fntFile, &bytes)) {
        *error = fmt::format("bitmap font: cannot read '{}'", fntFile);
        return nullptr;
    }
    BMFontData data;
    if (!readBMFont(std::string(bytes.begin(), bytes.end()), &data, error)) {
        *error += fmt::format(" ({})", fntFile);
        return nullptr;
    }
    const auto slash = fntFile.find_last_of('/');
    // Keeps the slash: "fonts/a.fnt" gives "fonts/", and a bare file name gives an empty prefix.
    const std::string dir = slash == std::string::npos ? std::string() : fntFile.substr(0, slash + 1);
    std::vector<RefPtr<Texture2D>> pages;
    for (const std::string& p : data.pages) {
        Texture2D* tex = TextureCache::getInstance()->addImage(FileUtils::isAbsolutePath(p) ? p : dir + p);
        if (!tex) {
            *error = fmt::format("bitmap font: page '{}' of '{}' does not load", p, fntFile);
            return nullptr;
        }
        pages.emplace_back(tex);
    }
    // Glyphs must lie on their page as it really is, whatever the header said.
    for (const auto& [code, g] : data.glyphs) {
        // The index is within range because readBMFont refuses glyphs on missing pages and the
        // loop above added one texture per page.
        const Texture2D* tex = pages[static_cast<std::size_t>(g.page)].get();
        if (g.x + g.width > tex->getPixelsWide() || g.y + g.height > tex->getPixelsHigh()) {
            *error = fmt::format("bitmap font: char {} lies outside page '{}' of '{}'", code,
                                 data.pages[static_cast<std::size_t>(g.page)], fntFile);
            return nullptr;
        }
    }
    auto* raw = new BitmapFont();
    RefPtr<BitmapFont> font(raw);
    // Gives up the reference that came with new, leaving the RefPtr as the owner.
    raw->release();
    font->data_ = std::move(data);
    font->pages_ = std::move(pages);
    cache()[key] = font;
    // The caller gets no reference of its own; the cache keeps the font alive. Retain it if it
    // must outlast purgeCache().
    return font.get();
}

void BitmapFont::purgeCache() { cache().clear(); }

Texture2D* BitmapFont::page(int index) const {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
    return pages_[static_cast<std::size_t>(index)].get();
}

}  // namespace eng
