/*
 * Exercises one Label class over its three sources of glyphs: TrueType or system fonts, bitmap
 * fonts and character maps. TrueType text is laid out into lines and inked into one texture drawn
 * as a single quad, while the other two keep a list of glyph rectangles and issue one command for
 * each. Text, wrapping width and font size can change after creation, and the measurements are
 * expected to follow at once, without a visit in between.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MediaTestSupport.h"
#include "engine/media/Label.h"

using namespace eng;

class LabelTest : public MediaTest {
protected:
    // Lets the TrueType cases load the same face that system font names resolve to, so they need
    // no font fixture of their own.
    static std::string font() { return Label::getSystemFontFile(); }
};

TEST_F(LabelTest, TrueTypeTextIsMeasuredAndRenderedHeadless) {
    Label* l = Label::createWithTTF("Hello", font(), 32);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getKind(), Label::Kind::TTF);
    const Size s = l->getContentSize();
    // The range is loose because the exact width comes from the face's own advances, which the
    // test does not fix.
    EXPECT_GT(s.width, 40);
    EXPECT_LT(s.width, 160);
    EXPECT_EQ(s.height, l->getLineHeight());
    ASSERT_NE(l->getTextTexture(), nullptr);
    // Some pixels are inked, some are not.
    const auto& px = l->getTextTexture()->getPixels();
    int inked = 0;
    // Each pixel takes four bytes with alpha last, so starting at 3 and stepping by 4 reads alpha
    // alone. A pixel counts as inked above roughly half coverage.
    for (std::size_t i = 3; i < px.size(); i += 4) inked += px[i] > 128;
    EXPECT_GT(inked, 50);
    EXPECT_LT(inked, static_cast<int>(px.size() / 4));
    // A longer text is wider.
    Label* longer = Label::createWithTTF("Hello there", font(), 32);
    ASSERT_NE(longer, nullptr);
    EXPECT_GT(longer->getContentSize().width, s.width);
}

TEST_F(LabelTest, TextColourAndOpacityTintTheQuad) {
    Label* l = Label::createWithTTF("Hi", font(), 20);
    ASSERT_NE(l, nullptr);
    l->setTextColor(Color4B(255, 0, 0, 255));
    l->setOpacity(51);
    Renderer r;
    l->visit(r, AffineTransform::IDENTITY);
    const RenderCommand& c = onlyCommand(r);
    EXPECT_EQ(c.vertices[0].color, Color4B(255, 0, 0, 51));
    EXPECT_EQ(c.texture, l->getTextTexture());
}

TEST_F(LabelTest, MaximumLineWidthWrapsAtSpacesAndTheSizeFollows) {
    Label* l = Label::createWithTTF("one two three four", font(), 24);
    ASSERT_NE(l, nullptr);
    const float full = l->getContentSize().width;
    // The limit is a share of the measured width, so it does not depend on the face: 60 percent
    // cannot hold the whole text, which forces at least one break.
    l->setMaxLineWidth(full * 0.6f);
    ASSERT_GE(l->getStringNumLines(), 2u);
    float widest = 0;
    for (const auto& line : l->getLines()) {
        EXPECT_LE(line.width, full * 0.6f);
        // The space at a break belongs to neither line; if it stayed, it would widen the line and
        // shift centred or right-aligned text.
        EXPECT_NE(line.text.front(), ' ');
        EXPECT_NE(line.text.back(), ' ');
        widest = std::max(widest, line.width);
    }
    EXPECT_FLOAT_EQ(l->getContentSize().width, widest);
    EXPECT_FLOAT_EQ(l->getContentSize().height, l->getLineHeight() * static_cast<float>(l->getStringNumLines()));
    // The texture is as tall as the stacked lines: with a line height of 28 and two lines it has
    // 56 rows.
    EXPECT_EQ(l->getTextTexture()->getPixelsHigh(),
              static_cast<int>(l->getLineHeight()) * static_cast<int>(l->getStringNumLines()));
}

// Here x and yFromTop are shares of the space left free in the box, not coordinates: 0.5 puts half
// of it to the left of the line, or above it.
struct AlignCase {
    TextHAlignment h;
    TextVAlignment v;
    float x;  // expected origin of the single line, given its width w
    float yFromTop;
};

TEST_F(LabelTest, AlignmentPlacesLinesInTheirBox) {
    const AlignCase cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1, 1},
    };
    for (const auto& c : cases) {
        Label* l = Label::createWithTTF("ab", font(), 20, Size(200, 100), c.h, c.v);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getContentSize(), Size(200, 100));
        ASSERT_EQ(l->getLines().size(), 1u);
        const auto& line = l->getLines()[0];
        const float lh = l->getLineHeight();
        EXPECT_FLOAT_EQ(line.origin.x, (200 - line.width) * c.x);
        // The y axis points up, so a line at the top starts at 100 - lh and the share moves it
        // down. With lh = 24 the three cases give 76, 38 and 0.
        EXPECT_FLOAT_EQ(line.origin.y, 100 - lh - (100 - lh) * c.yFromTop);
        EXPECT_FLOAT_EQ(l->getTextTextureRect().getMinY(), line.origin.y);
    }
}

TEST_F(LabelTest, SystemFontNamesMapToTheBundledFace) {
    Label* l = Label::createWithSystemFont("abc", "Arial", 24);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getKind(), Label::Kind::System);
    EXPECT_EQ(l->getFontFile(), Label::getSystemFontFile());
    Label* same = Label::createWithTTF("abc", Label::getSystemFontFile(), 24);
    EXPECT_EQ(l->getContentSize(), same->getContentSize());
    l->setSystemFontSize(48);
    EXPECT_GT(l->getContentSize().height, same->getContentSize().height);
}

TEST_F(LabelTest, MissingOrBadFontsYieldNoLabel) {
    EXPECT_EQ(Label::createWithTTF("x", "absent.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", "sheet.png", 20), nullptr);  // not a font
    EXPECT_EQ(Label::createWithTTF("x", font(), 0), nullptr);
    EXPECT_EQ(Label::createWithBMFont("absent.fnt", "x"), nullptr);
    EXPECT_EQ(Label::createWithCharMap("absent.png", 8, 12, '0'), nullptr);
    // The picture itself loads, as another case shows, so the refusal here comes from the zero
    // cell width.
    EXPECT_EQ(Label::createWithCharMap("digits.png", 0, 12, '0'), nullptr);
}

TEST_F(LabelTest, EmptyTextHasNoLinesAndDrawsNothing) {
    Label* l = Label::createWithTTF("", font(), 20);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getStringNumLines(), 0u);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    Renderer r;
    l->visit(r, AffineTransform::IDENTITY);
    EXPECT_TRUE(r.commands().empty());
    // An empty label stays usable: giving it text later lays it out like any other.
    l->setString("x");
    EXPECT_GT(l->getContentSize().width, 0);
}

TEST_F(LabelTest, BitmapFontPlacesGlyphsWithOffsetsAdvancesAndKerning) {
    Label* l = Label::createWithBMFont("font.fnt", "AB A");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getKind(), Label::Kind::BMFont);
    // A(10) - kerning 2 + B(9) + space(4) + A(10).
    EXPECT_EQ(l->getContentSize(), Size(31, 16));
    const auto& g = l->getGlyphs();
    ASSERT_EQ(g.size(), 3u);  // the space has no picture
    EXPECT_EQ(g[0].dst, Rect(1, 2, 8, 12));   // x offset 1; top 16 - yoffset 2 - height 12
    EXPECT_EQ(g[1].dst, Rect(8, 2, 8, 12));   // pen 10 - 2
    EXPECT_EQ(g[1].src, Rect(8, 0, 8, 12));
    EXPECT_EQ(g[2].dst, Rect(22, 2, 8, 12));  // pen 8 + 9 + 4 = 21, offset 1
    Renderer r;
    l->visit(r, AffineTransform::IDENTITY);
    EXPECT_EQ(r.commands().size(), 3u);
}

TEST_F(LabelTest, BitmapFontWrapsIdeographsWithoutSpaces) {
    // The text is one three-byte UTF-8 character repeated three times, each 16 wide. Two fill 32
    // of the 40 units and a third would reach 48, so it starts a new line.
    Label* l = Label::createWithBMFont("font.fnt", "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", TextHAlignment::LEFT, 40);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->getStringNumLines(), 2u);
    EXPECT_EQ(l->getLines()[0].width, 32);
    EXPECT_EQ(l->getLines()[1].width, 16);
    EXPECT_EQ(l->getContentSize(), Size(32, 32));
}

TEST_F(LabelTest, CharMapCellsFollowTheStartCharacter) {
    Label* l = Label::createWithCharMap("digits.png", 8, 12, '0');
    ASSERT_NE(l, nullptr);
    l->setString("07x");
    // The unmapped 'x' still advances by one cell, so the width is 3 * 8 = 24 although two glyphs
    // are drawn.
    EXPECT_EQ(l->getContentSize(), Size(24, 12));
    const auto& g = l->getGlyphs();
    ASSERT_EQ(g.size(), 2u);  // 'x' is past the map: a gap, not a stray cell
    EXPECT_EQ(g[0].src, Rect(0, 0, 8, 12));
    // '7' - '0' = 7, and with five cells in a row 7 = 1 * 5 + 2, hence x = 2 * 8 and y = 1 * 12.
    EXPECT_EQ(g[1].src, Rect(16, 12, 8, 12));  // seventh cell: second row, third column
    EXPECT_EQ(g[1].dst, Rect(8, 0, 8, 12));
}

TEST_F(LabelTest, CloneKeepsTextAndFont) {
    Label* l = Label::createWithBMFont("font.fnt", "AB");
    ASSERT_NE(l, nullptr);
    l->setTextColor(Color4B(1, 2, 3, 4));
    auto* c = dynamic_cast<Label*>(l->clone());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getString(), "AB");
    EXPECT_EQ(c->getGlyphs().size(), 2u);
    EXPECT_EQ(c->getTextColor(), Color4B(1, 2, 3, 4));
}

TEST_F(LabelTest, HugeTextKeepsItsLayoutWithoutAHugeTexture) {
    // At size 64 this single line is over a million units wide. The label is still created and
    // measured, but it holds no texture, so a visit has nothing to draw.
    Label* l = Label::createWithTTF(std::string(200000, 'W'), font(), 64);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getStringNumLines(), 1u);
    EXPECT_GT(l->getContentSize().width, 1e6);
    EXPECT_EQ(l->getTextTexture(), nullptr);
    Renderer r;
    l->visit(r, AffineTransform::IDENTITY);
    EXPECT_TRUE(r.commands().empty());
}
