/*
 * Checks the bitmap font reader on good and broken text, then the loading of whole fonts with
 * their pictures. The text reader can only hold glyphs against the page size the header states;
 * BitmapFont::get also holds them against the picture it loads. Both report a refusal through the
 * error string, and the tests look for a telling part of it.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/media/BMFontReader.h"
#include "engine/media/Label.h"

using namespace eng;

namespace {
// A valid start for a font with one page of 32 x 32. Tests append their own lines, so a refusal
// comes from the appended part.
const char* kHeader = "common lineHeight=16 base=12 scaleW=32 scaleH=32 pages=1\npage id=0 file=\"f.png\"\n";
}

TEST(BMFontReader, ReadsHeaderGlyphsAndKerning) {
    // The text mixes forms the reader has to take: a quoted value with a space in it, several
    // spaces between fields, negative numbers and a line that ends in \r\n.
    const std::string text = std::string("info face=\"Two Words\" size=16\n") + kHeader +
                             "char id=65   x=1 y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6 page=0\n"
                             "kerning first=65 second=66 amount=-2\r\n";
    BMFontData f;
    std::string error;
    ASSERT_TRUE(readBMFont(text, &f, &error)) << error;
    EXPECT_EQ(f.face, "Two Words");
    EXPECT_EQ(f.lineHeight, 16);
    EXPECT_EQ(f.pages, std::vector<std::string>{"f.png"});
    const BMFontGlyph* g = f.glyph('A');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, 1);
    EXPECT_EQ(g->xOffset, -1);
    EXPECT_EQ(g->xAdvance, 6);
    EXPECT_EQ(f.kerningFor('A', 'B'), -2);
    // Kerning depends on the order of the pair. A pair without an entry gives 0.
    EXPECT_EQ(f.kerningFor('B', 'A'), 0);
    EXPECT_EQ(f.glyph('Z'), nullptr);
}

// mentions is a piece the error has to contain, so that a case refused for some other reason does
// not pass.
struct BadFont {
    const char* what;
    std::string text;
    const char* mentions;
};

TEST(BMFontReader, RefusesWhatItCannotTrust) {
    const std::string h = kHeader;
    // Each row breaks one rule. For the glyph outside its page, x=30 plus width 8 reaches 38 on a
    // page 32 wide.
    const BadFont cases[] = {
        {"empty", "", "no 'common'"},
        {"no page", "common lineHeight=16\n", "no page"},
        {"zero line height", "common lineHeight=0\n", "lineHeight"},
        {"number with junk", "common lineHeight=16x\n", "not a number"},
        {"huge number", "common lineHeight=99999999999999999999\n", "not a number"},
        {"unterminated quote", "common lineHeight=16 pages=1\npage id=0 file=\"f.png\n", "quote"},
        {"page out of range", "common lineHeight=16 pages=1\npage id=3 file=\"f.png\"\n", "out of range"},
        {"glyph on missing page", h + "char id=65 x=0 y=0 width=1 height=1 page=2\n", "missing page"},
        {"glyph outside page", h + "char id=65 x=30 y=0 width=8 height=1 page=0\n", "outside"},
        {"negative region", h + "char id=65 x=0 y=0 width=-8 height=1\n", "negative"},
        {"truncated char", h + "char id=65 x=", "not a number"},
    };
    for (const auto& c : cases) {
        BMFontData f;
        std::string error;
        EXPECT_FALSE(readBMFont(c.text, &f, &error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        // A refused font hands over no glyphs, even if the header before the bad line was sound.
        EXPECT_TRUE(f.glyphs.empty()) << c.what;
    }
}

class BitmapFontTest : public MediaTest {};

TEST_F(BitmapFontTest, GlyphOutsideTheRealPageIsRefused) {
    // The header claims a big page, the picture is 32x32.
    const std::string dir = "/tmp/larder-bmfont-" + std::to_string(::getpid()) + "/";
    ASSERT_TRUE(FileUtils::createDirectory(dir));
    // The glyph ends at 108, well inside the claimed 256, so the text alone gives no cause to
    // refuse it. Only the loaded picture shows that it lies outside.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
        "common lineHeight=16 scaleW=256 scaleH=256 pages=1\npage id=0 file=\"" + data("font.png") +
            "\"\nchar id=65 x=100 y=0 width=8 height=8\n",
        dir + "big.fnt"));
    std::string error;
    EXPECT_EQ(BitmapFont::get(dir + "big.fnt", &error), nullptr);
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
    // The counterpart: a sound font still loads through the same call, so the refusal above is
    // down to the file.
    EXPECT_NE(BitmapFont::get("font.fnt", &error), nullptr) << error;
    FileUtils::removeFile(dir + "big.fnt");
    ::rmdir(dir.c_str());
}

TEST_F(BitmapFontTest, MalformedFontFileIsRefusedWithItsName) {
    std::string error;
    EXPECT_EQ(BitmapFont::get("malformed.fnt", &error), nullptr);
    // The message carries both the offending field and the file name, enough to find the bad line.
    EXPECT_NE(error.find("lineHeight=sixteen"), std::string::npos) << error;
    EXPECT_NE(error.find("malformed.fnt"), std::string::npos) << error;
    // A label is not made without its font: the caller gets null and has to check for it.
    EXPECT_EQ(Label::createWithBMFont("malformed.fnt", "AB"), nullptr);
}
