#pragma once
// Reads a bitmap font description in the text layout of the usual bitmap font
// generators (.fnt): "info", "common", "page", "char" and "kerning" lines of
// key=value pairs. Glyph pictures live on one or more page textures.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // on the page, pixels, y down
    int xOffset = 0, yOffset = 0;             // from the pen and the line top
    int xAdvance = 0;
    int page = 0;
};

struct BMFontData {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;  // the page size
    std::vector<std::string> pages;
    std::unordered_map<std::uint32_t, BMFontGlyph> glyphs;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> kerning;

    const BMFontGlyph* glyph(std::uint32_t code) const {
        auto it = glyphs.find(code);
        return it == glyphs.end() ? nullptr : &it->second;
    }
    int kerningFor(std::uint32_t first, std::uint32_t second) const {
        auto it = kerning.find({first, second});
        return it == kerning.end() ? 0 : it->second;
    }
};

// Parses a .fnt text. On failure returns false with a message: no "common"
// line, a line height that is not positive, a number that does not parse, a
// page id out of range or without a file, a glyph on a missing page or outside
// the page size.
bool readBMFont(const std::string& text, BMFontData* out, std::string* error);

}  // namespace eng
