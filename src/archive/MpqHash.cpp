/*
 * Hashes names byte by byte in wrapping 32-bit arithmetic, BlizzardHash through a table built on
 * its first call and kept for later ones, RSHash with a multiplier that changes at each step.
 */
#include "archive/MpqHash.h"

#include <array>

namespace larder {

namespace {
const std::array<std::uint32_t, 1280>& cryptTable() {
    static const std::array<std::uint32_t, 1280> table = [] {
        std::array<std::uint32_t, 1280> t{};
        std::uint32_t seed = 0x00100001;
        for (std::uint32_t i = 0; i < 256; ++i) {
            for (std::uint32_t j = 0; j < 5; ++j) {
                seed = (seed * 125 + 3) % 0x2AAAAB;
                std::uint32_t high = seed;
                seed = (seed * 125 + 3) % 0x2AAAAB;
                std::uint32_t low = seed;
                t[i + 256 * j] = (high << 16) | (low & 0xFFFF);
            }
        }
        return t;
    }();
    return table;
}
}  // namespace

std::uint32_t BlizzardHash(std::string_view name, std::uint32_t type) {
    const auto& table = cryptTable();
    std::uint32_t h1 = 0x7FED7FED, h2 = 0xEEEEEEEE;
    for (char ch : name) {
        auto c = static_cast<std::uint8_t>(ch);
        // type picks a block of 256 entries and must stay below 5: type 1 with byte 65 reads entry
        // 321.
        h1 = table[256 * type + c] ^ (h1 + h2);
        h2 = c + h1 + h2 + (h2 << 5) + 3;
    }
    return h1;
}

std::uint32_t RSHash(std::string_view path) {
    std::uint32_t h = 0, a = 63689;
    const std::uint32_t b = 378551;
    for (char ch : path) {
        // The byte is sign-extended whatever the platform's char is, so 0xFF adds 0xFFFFFFFF,
        // which is minus 1.
        h = h * a + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ch)));
        a *= b;
    }
    return h & 0x3FFF;
}

}  // namespace larder
