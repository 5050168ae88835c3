/*
 * Checks the sheet reader on its own, with text in and plain data out, without a texture or the
 * frame cache. It covers the braced number strings that hold rectangles and points, the differing
 * key names of sheet formats, and the bounds check against the size a sheet declares.
 */
#include <gtest/gtest.h>

#include "engine/media/SpriteSheetReader.h"

using namespace eng;

struct BracedCase {
    const char* text;
    bool ok;
    // Compared only when ok is true; refused cases leave it empty.
    Rect want;
};

// The accepted strings show that blanks, fractions and signs are allowed, while the refused ones
// each break the nesting, the count of numbers or the end of the text. Two cases depend on the
// number parser: strtof would take "nan", and from_chars would refuse the leading plus.
TEST(SpriteSheetReader, RectangleStrings) {
    const BracedCase cases[] = {
        {"{{2,2},{80,80}}", true, Rect(2, 2, 80, 80)},
        {" { { 1.5 , -2 } , { 3 , 4 } } ", true, Rect(1.5f, -2, 3, 4)},
        {"{{+1,2},{3,4}}", true, Rect(1, 2, 3, 4)},
        {"{{1,2},{3}}", false, {}},
        {"{{1,2},{3,4}", false, {}},
        {"{{1,2},{3,4}}x", false, {}},
        {"{1,2,3,4}", false, {}},
        {"{{1,2},{3,nan}}", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        Rect r;
        EXPECT_EQ(parsePlistRect(c.text, &r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r, c.want) << c.text;
        }
    }
    Vec2 p;
    EXPECT_TRUE(parsePlistPoint("{-3,4}", &p));
    EXPECT_EQ(p, Vec2(-3, 4));
    // A point is a single pair, so a second level of braces is an error and not something to skip.
    EXPECT_FALSE(parsePlistPoint("{{1,2}}", &p));
}

TEST(SpriteSheetReader, FormatThreeKeysAndAliases) {
    const char* text = R"(<plist><dict><key>frames</key><dict>
        <key>a.png</key><dict>
          <key>aliases</key><array><string>alias.png</string></array>
          <key>spriteOffset</key><string>{1,2}</string>
          <key>spriteSourceSize</key><string>{20,20}</string>
          <key>textureRect</key><string>{{4,4},{10,12}}</string>
          <key>textureRotated</key><true/>
        </dict></dict>
      <key>metadata</key><dict><key>format</key><integer>3</integer>
        <key>realTextureFileName</key><string>pics.png</string></dict>
    </dict></plist>)";
    SpriteSheet s;
    std::string error;
    ASSERT_TRUE(readSpriteSheet(text, &s, &error)) << error;
    EXPECT_EQ(s.format, 3);
    EXPECT_EQ(s.textureFileName, "pics.png");
    // The alias is kept in its frame's own list and doesn't become a second frame.
    ASSERT_EQ(s.frames.size(), 1u);
    // The rectangle keeps the upright width and height from the text even though the frame is
    // rotated.
    EXPECT_EQ(s.frames[0].rect, Rect(4, 4, 10, 12));
    EXPECT_TRUE(s.frames[0].rotated);
    EXPECT_EQ(s.frames[0].offset, Vec2(1, 2));
    EXPECT_EQ(s.frames[0].sourceSize, Size(20, 20));
    EXPECT_EQ(s.frames[0].aliases, std::vector<std::string>{"alias.png"});
}

TEST(SpriteSheetReader, DeclaredSizeBoundsTheFrames) {
    const char* text = R"(<plist><dict><key>frames</key><dict>
        <key>a.png</key><dict><key>frame</key><string>{{0,0},{10,40}}</string><key>rotated</key><true/></dict>
      </dict><key>metadata</key><dict><key>size</key><string>{64,32}</string></dict></dict></plist>)";
    SpriteSheet s;
    std::string error;
    // Rotated, the 10x40 picture occupies 40x10 and fits.
    EXPECT_TRUE(readSpriteSheet(text, &s, &error)) << error;
    std::string unrotated = text;
    // Swaps the seven characters of the only true tag. Upright, the picture is 40 high and the
    // declared sheet only 32.
    unrotated.replace(unrotated.find("<true/>"), 7, "<false/>");
    EXPECT_FALSE(readSpriteSheet(unrotated, &s, &error));
    EXPECT_NE(error.find("outside"), std::string::npos);
    // The successful read above had filled s, so a refused read must also clear what was there
    // before.
    EXPECT_TRUE(s.frames.empty());
}
