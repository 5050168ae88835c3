// The bitmap font reader on arbitrary bytes: refuse or accept without
// crashing; an accepted font has pages for all its glyphs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/media/BMFontReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::BMFontData font;
    std::string error;
    const bool ok = eng::readBMFont(std::string(reinterpret_cast<const char*>(data), size), &font, &error);
    if (!ok && error.empty()) std::abort();
    if (ok && font.lineHeight <= 0) std::abort();
    for (const auto& [code, g] : font.glyphs) {
        if (g.page < 0 || g.page >= static_cast<int>(font.pages.size())) std::abort();
        if (g.width < 0 || g.height < 0) std::abort();
    }
    return 0;
}
