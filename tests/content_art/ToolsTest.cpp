// The content tools run as the build runs them: larder-pack places pictures
// without overlap and copies their pixels; larder-sound writes WAV files of
// the length their notes ask for and refuses recipes it cannot play.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/media/SpriteSheetReader.h"
#include "engine/media/Texture2D.h"
#include "engine/media/skeleton/Atlas.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture and its own run of setup and teardown, so files written by one
// test are gone before the next starts.
class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // teardown, and the result is ignored.
        std::error_code ec;
        fs::remove_all(dir, ec);
        eng::Director::reset();  // releases what the readers handed out
    }
    // Returns the raw wait status of std::system, not the exit code: 0 means the tool exited with
    // 0, and other values have to be decoded with WIFEXITED and WEXITSTATUS. The shell splits args
    // at spaces, which is how several paths are passed in one string.
    static int run(const std::string& tool, const std::string& args) {
        const std::string cmd = std::string(LARDER_BINARY_DIR) + "/bin/" + tool + " " + args + " > /dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    // A file that cannot be opened reads as an empty string, so a missing output shows up in the
    // caller's checks on the content.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before a tool is started on it.
    static void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    // A w x h SVG square of one colour and opacity.
    void svgPicture(const std::string& name, int w, int h, const char* fill) {
        // The rectangle covers the whole picture, which leaves no clear pixels; the alpha checks
        // on packed frames depend on that.
        write(dir / (name + ".svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                                         "\" height=\"" + std::to_string(h) + "\"><rect width=\"100%\" height=\"100%\" fill=\"" +
                                         fill + "\"/></svg>");
        // A failed ASSERT leaves only this helper, not the test that called it. The test goes on
        // and fails later, when the packer is given a picture that is not there.
        ASSERT_EQ(std::system(("rsvg-convert -o " + (dir / (name + ".png")).string() + " " +
                               (dir / (name + ".svg")).string())
                                  .c_str()),
                  0);
    }

    // The process id keeps test processes that run at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("larder-tools-" + std::to_string(::getpid()));
};

// The three shapes differ in both proportions and colour, so a pixel that comes from the wrong
// picture can be told by its colour.
TEST_F(ToolsTest, PackedSheetFramesHoldTheirOwnPictures) {
    svgPicture("red", 80, 80, "#ff0000");
    svgPicture("wide", 300, 20, "#0000ff");
    svgPicture("tall", 20, 200, "#00ff00");
    const std::string ins = (dir / "red.png").string() + " " + (dir / "wide.png").string() + " " + (dir / "tall.png").string();
    // The fixture creates only dir, so the tool has to make the out directory itself.
    ASSERT_EQ(run("larder-pack", "sheet " + (dir / "out" / "s.plist").string() + " " + ins), 0);

    eng::SpriteSheet sheet;
    std::string error;
    ASSERT_TRUE(eng::readSpriteSheet(read(dir / "out" / "s.plist"), &sheet, &error)) << error;
    EXPECT_EQ(sheet.textureFileName, "s.png");
    ASSERT_EQ(sheet.frames.size(), 3u);
    const std::string png = read(dir / "out" / "s.png");
    eng::RefPtr<eng::Texture2D> tex(eng::Texture2D::createWithImageData(std::vector<std::uint8_t>(png.begin(), png.end())));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->getContentSize(), sheet.textureSize);
    for (const auto& f : sheet.frames) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(f.rotated);
        EXPECT_EQ(f.sourceSize, f.rect.size);
        // Opaque across the frame's own rectangle; the pixel just outside it
        // on every side (corners too) repeats the frame's edge, so that a
        // picture filtered across its edge meets its own colour, not the
        // clear gap or a neighbour's.
        const int x0 = static_cast<int>(f.rect.getMinX()), y0 = static_cast<int>(f.rect.getMinY());
        // getMaxX and getMaxY are one past the last pixel: a frame at x = 1 that is 80 wide has a
        // maximum of 81 and its last column at 80.
        const int x1 = static_cast<int>(f.rect.getMaxX()) - 1, y1 = static_cast<int>(f.rect.getMaxY()) - 1;
        EXPECT_EQ(tex->alphaAt(x0, y0), 255);
        EXPECT_EQ(tex->alphaAt(x1, y1), 255);
        // The points are one step left, right, up and down, then the top-left and bottom-right
        // corners.
        for (const auto& [x, y] : {std::pair{x0 - 1, y0}, std::pair{x1 + 1, y1}, std::pair{x0, y0 - 1},
                                   std::pair{x1, y1 + 1}, std::pair{x0 - 1, y0 - 1}, std::pair{x1 + 1, y1 + 1}}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // These must end the test before the reads below, since a negative coordinate cast to
            // size_t would index far outside the pixels. They also require a border pixel between
            // a frame and the top and left sides of the sheet.
            ASSERT_GE(x, 0);
            ASSERT_GE(y, 0);
            // Clamping moves the outside point to the nearest pixel of the frame, so (x0 - 1, y0 -
            // 1) is compared with (x0, y0). Pixels lie row by row at four bytes each, hence (y *
            // width + x) * 4.
            const auto* inside = &tex->getPixels()[(static_cast<std::size_t>(std::clamp(y, y0, y1)) * tex->getPixelsWide() +
                                                    std::clamp(x, x0, x1)) * 4];
            const auto* outside = &tex->getPixels()[(static_cast<std::size_t>(y) * tex->getPixelsWide() + x) * 4];
            EXPECT_TRUE(std::equal(inside, inside + 4, outside));
        }
        // Two pixels out is the next frame's or clear: the extrusion is one pixel.
        if (x1 + 2 < tex->getPixelsWide()) {
            // Column x1 + 1 holds the repeated edge, so x1 + 2 is the first that must not. A
            // neighbour's pixel there passes because no two pictures share a colour.
            const std::uint8_t* far = &tex->getPixels()[(static_cast<std::size_t>(y0) * tex->getPixelsWide() + x1 + 2) * 4];
            const std::uint8_t* edge = &tex->getPixels()[(static_cast<std::size_t>(y0) * tex->getPixelsWide() + x1) * 4];
            EXPECT_TRUE(far[3] == 0 || !std::equal(edge, edge + 4, far));
        }
    }
    // Starting j at i + 1 compares each pair once and never a frame with itself.
    for (std::size_t i = 0; i < sheet.frames.size(); ++i)
        for (std::size_t j = i + 1; j < sheet.frames.size(); ++j)
            EXPECT_FALSE(sheet.frames[i].rect.intersectsRect(sheet.frames[j].rect));
}

TEST_F(ToolsTest, PackedAtlasNamesRegionsByBaseNameAndRefusesTwins) {
    svgPicture("a", 40, 40, "#ff0000");
    ASSERT_EQ(run("larder-pack", "atlas " + (dir / "x.atlas").string() + " " + (dir / "a.png").string()), 0);
    std::string error;
    eng::RefPtr<eng::Atlas> atlas(eng::Atlas::createWithText(read(dir / "x.atlas"), "", nullptr, &error));
    ASSERT_TRUE(atlas) << error;
    ASSERT_NE(atlas->findRegion("a"), nullptr);
    EXPECT_EQ(atlas->findRegion("a")->width, 40);
    // The same name twice would make one frame hide the other.
    fs::create_directories(dir / "b");
    // The two paths differ but both files have the base name a, which is the name a region is
    // found by.
    fs::copy_file(dir / "a.png", dir / "b" / "a.png");
    EXPECT_NE(run("larder-pack", "atlas " + (dir / "y.atlas").string() + " " + (dir / "a.png").string() + " " +
                                     (dir / "b" / "a.png").string()),
              0);
    // An input file that does not exist must fail the run too.
    EXPECT_NE(run("larder-pack", "sheet " + (dir / "z.plist").string() + " " + (dir / "missing.png").string()), 0);
}

// Reads four bytes, lowest first: 0x22 0x56 0 0 gives 0x5622, or 22050. Each char goes through
// uint8_t because a signed one of 0x80 or more would fill the upper bits with ones. The caller
// makes sure that at + 3 is inside the string.
std::uint32_t u32(const std::string& s, std::size_t at) {
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
           static_cast<std::uint8_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

// The first voice has 1 + 0.5 + 0.5 beats, rest included; the second has only one beat, so the
// longer voice sets the length. Two voices at gain 2.0 push the mix past full scale and bring the
// limiting into play.
TEST_F(ToolsTest, SoundsLastAsLongAsTheirNotesAndNeverClip) {
    // Two beats at 120 a minute (1 s) plus a 0.1 s release.
    write(dir / "r.json", R"({"sounds": [{"out": "sfx/a.wav", "tempo": 120,
        "voices": [{"wave": "square", "gain": 2.0, "release": 0.1, "notes": "C5/1 -/0.5 E5/0.5"},
                   {"wave": "noise", "gain": 2.0, "release": 0.1, "notes": "C3/1"}]}]})");
    ASSERT_EQ(run("larder-sound", (dir / "r.json").string() + " " + (dir / "out").string()), 0);
    const std::string wav = read(dir / "out" / "sfx" / "a.wav");
    // The header takes 44 bytes; this check comes first because the reads below use fixed offsets
    // inside it.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    EXPECT_EQ(u32(wav, 4), wav.size() - 8);
    EXPECT_EQ(u32(wav, 24), 22050u);
    // The data size must cover everything after the header, so no other chunk may follow the
    // samples.
    const std::uint32_t bytes = u32(wav, 40);
    EXPECT_EQ(bytes, wav.size() - 44);
    // Two bytes a sample on one channel: 1.1 s is 24255 samples, or 48510 bytes.
    const double seconds = bytes / 2.0 / 22050.0;
    EXPECT_NEAR(seconds, 1.1, 0.01);
    int peak = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[i]) | static_cast<std::uint8_t>(wav[i + 1]) << 8);
        // The absolute value is taken as an int because 32768, the opposite of the lowest sample,
        // does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(peak, 10000);                         // loud gains are limited, not silenced
    EXPECT_LE(peak, static_cast<int>(0.81 * 32767));  // and never reach full scale
}

TEST_F(ToolsTest, RecipesWithBadNotesAreRefused) {
    // In order: a letter that is no note, a note without a length, a negative length, an unknown
    // wave, a sound without out, a tempo of 0, and text that does not parse.
    const char* bad[] = {
        R"({"sounds": [{"out": "a.wav", "voices": [{"notes": "H5/1"}]}]})",
        R"({"sounds": [{"out": "a.wav", "voices": [{"notes": "C5"}]}]})",
        R"({"sounds": [{"out": "a.wav", "voices": [{"notes": "C5/-1"}]}]})",
        R"({"sounds": [{"out": "a.wav", "voices": [{"wave": "saw", "notes": "C5/1"}]}]})",
        R"({"sounds": [{"voices": []}]})",
        R"({"sounds": [{"out": "a.wav", "tempo": 0}]})",
        R"(not json)",
    };
    for (const char* text : bad) {
        write(dir / "bad.json", text);
        const int status = run("larder-sound", (dir / "bad.json").string() + " " + (dir / "out").string());
        // Refused with a message and exit code 1, not a crash.
        ASSERT_TRUE(WIFEXITED(status)) << text;
        // The exact code matters: a shell that waits for the tool exits normally even when a
        // signal killed it, with 128 plus the signal number, such as 139 for a segmentation fault.
        // A tool that is not found gives 127.
        EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    }
}

}  // namespace
