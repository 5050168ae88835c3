/*
 * Parses hexadecimal colour text into float channels, two digits to a channel.
 */
#include "engine/media/skeleton/SkeletonColor.h"

namespace eng {
namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool SkeletonColor::parse(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Six digits leave the fourth entry at 1, so the colour is opaque.
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // "80" gives 8 * 16 + 0 = 128, about 0.502.
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    r = ch[0], g = ch[1], b = ch[2], a = ch[3];
    return true;
}

}  // namespace eng
