#pragma once
// A tile layer as read from the file: name, size, visibility, opacity,
// properties and one gid per cell, row by row from the top. Gids keep the
// flip flags of their top bits; TMXLayer strips them for callers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Value.h"

namespace eng {

struct TMXLayerInfo {
    static constexpr std::uint32_t kFlipFlags = 0xE0000000u;

    std::string name;
    int width = 0, height = 0;
    bool visible = true;
    std::uint8_t opacity = 255;
    Vec2 offset;
    ValueMap properties;
    std::vector<std::uint32_t> gids;
};

}  // namespace eng
