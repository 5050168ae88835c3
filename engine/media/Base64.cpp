/*
 * Decodes Base64 text by shifting six-bit values into an accumulator and writing three bytes for
 * every four of them; a shorter last group is handled after the loop. Empty text gives an empty
 * vector, while malformed text gives nullopt.
 */
#include "engine/media/Base64.h"

namespace eng {

namespace {
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int have = 0;      // sextets in acc
    int padding = 0;   // '=' seen; only blanks and more '=' may follow
    for (char c : text) {
        if (blank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding) return std::nullopt;
        int v = sextet(c);
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        if (++have == 4) {
            // The four sextets make 24 bits, taken from the top: "TWFu" gives 0x4D616E, the bytes
            // of "Man".
            out.push_back(static_cast<std::uint8_t>(acc >> 16));
            out.push_back(static_cast<std::uint8_t>(acc >> 8));
            out.push_back(static_cast<std::uint8_t>(acc));
            acc = 0;
            have = 0;
        }
    }
    // A lone sextet cannot carry a byte; padding must complete the group.
    if (have == 1) return std::nullopt;
    // Padding may be left out altogether, but if present it must be complete: "TQ" and "TQ=="
    // pass, "TQ=" fails.
    if (padding && (have + padding) % 4 != 0) return std::nullopt;
    // Two sextets hold 12 bits, so the low 4 are dropped; three hold 18, so the low 2 are.
    if (have == 2) out.push_back(static_cast<std::uint8_t>(acc >> 4));
    if (have == 3) {
        out.push_back(static_cast<std::uint8_t>(acc >> 10));
        out.push_back(static_cast<std::uint8_t>(acc >> 2));
    }
    return out;
}

}  // namespace eng
