#pragma once
// A colour with float channels 0..1, as skeleton files key them; parsed from
// "rrggbbaa" (or "rrggbb") hexadecimal text.
#include <string_view>

namespace eng {

struct SkeletonColor {
    float r = 1, g = 1, b = 1, a = 1;
    // False (and the colour unchanged) when the text is not 6 or 8 hex digits.
    bool parse(std::string_view hex);
    SkeletonColor operator*(const SkeletonColor& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const SkeletonColor&) const = default;
};

}  // namespace eng
