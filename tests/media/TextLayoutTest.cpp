/*
 * Checks line wrapping and UTF-8 decoding with tables of cases. wrapText takes its measuring
 * function as an argument, so a fixed width per character stands in for a font and each expected
 * break can be counted by hand. The decoding cases list the code points that damaged bytes turn
 * into, then send good code points through appendUtf8 and back.
 */
#include <gtest/gtest.h>

#include "engine/media/TextLayout.h"

using namespace eng;

namespace {
// Every code point is 10 wide.
float tenEach(const std::string& s) { return 10.0f * static_cast<float>(decodeUtf8(s).size()); }
}  // namespace

struct WrapCase {
    const char* what;
    const char* text;
    // In the units of tenEach, with 0 for no limit. Spaces count: "aa bb" is five characters,
    // measures 50 and still fits a width of 50.
    float width;
    std::vector<std::string> lines;
};

TEST(TextLayout, WrapsAtSpacesIdeographsAndLongWords) {
    const WrapCase cases[] = {
        {"no limit", "aa bb cc", 0, {"aa bb cc"}},
        {"fits", "aa bb", 50, {"aa bb"}},
        {"breaks at the space", "aa bb cc", 50, {"aa bb", "cc"}},
        {"spaces at a break vanish", "aa   bb", 30, {"aa", "bb"}},
        {"newlines always break", "a\nb\r\n\nc", 0, {"a", "b", "", "c"}},
        {"long word is cut", "abcdefg", 30, {"abc", "def", "g"}},
        {"long word after a short one", "ab cdefgh", 30, {"ab", "cde", "fgh"}},
        {"ideographs break anywhere", "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 20, {"\xE4\xB8\xAD\xE4\xB8\xAD", "\xE4\xB8\xAD"}},
        {"narrower than one character", "ab", 5, {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapText(c.text, c.width, tenEach), c.lines) << c.what;
}

TEST(TextLayout, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::vector<std::uint32_t> cps;
    } cases[] = {
        {"a\xE4\xB8\xAD", {'a', 0x4E2D}},
        {"\xE4\xB8", {0xFFFD, 0xFFFD}},         // truncated sequence
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},         // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
        {"\xFF", {0xFFFD}},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.cps);
    std::string back;
    // These take one, three and four bytes in UTF-8, so the round trip covers three encoded
    // lengths.
    for (std::uint32_t cp : {0x41u, 0x4E2Du, 0x1F600u}) appendUtf8(cp, &back);
    EXPECT_EQ(decodeUtf8(back), (std::vector<std::uint32_t>{0x41, 0x4E2D, 0x1F600}));
}
