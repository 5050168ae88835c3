#pragma once
// Reads a sprite sheet description: the plist that texture packers write
// (formats 1 to 3), naming each frame's region of one texture. Only the text
// is read here; the cache checks the regions against the texture itself.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

struct SpriteSheetFrame {
    std::string name;
    Rect rect;            // texture pixels, y down; the picture's unrotated size
    bool rotated = false; // stored a quarter turn clockwise
    Vec2 offset;          // trimmed centre minus untrimmed centre, y up
    Size sourceSize;      // the untrimmed size
    std::vector<std::string> aliases;
};

struct SpriteSheet {
    int format = 2;
    Size textureSize;             // from the metadata; zero when not given
    std::string textureFileName;  // from the metadata; empty when not given
    std::vector<SpriteSheetFrame> frames;
};

// Parses a sheet. On failure returns false with a message naming what is wrong
// (and `out` is left empty): malformed XML, a missing "frames" dictionary, a
// frame whose geometry does not parse, a region outside the sheet's declared
// size, an unsupported format or a name used twice.
bool readSpriteSheet(const std::string& text, SpriteSheet* out, std::string* error);

// Parses "{a,b}" (points, sizes) and "{{a,b},{c,d}}" (rectangles).
bool parsePlistPoint(const std::string& text, Vec2* out);
bool parsePlistSize(const std::string& text, Size* out);
bool parsePlistRect(const std::string& text, Rect* out);

}  // namespace eng
