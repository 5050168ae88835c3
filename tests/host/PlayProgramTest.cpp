// larder-play as a person starts it on a machine without a display: it says
// so, plays the front of the game offscreen into level 1, and writes the two
// pictures where it says. That demo never touches the player's own profile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <algorithm>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

namespace {

// Runs a shell command and returns its standard output; the callers add 2>&1 to get the error
// output as well. The status is what pclose reports, which is 0 only if the command ended normally
// with exit code 0. If the pipe cannot be opened the status is left alone, so callers start it at
// -1 to make their check fail.
std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    // A line longer than the buffer arrives in several pieces, which are simply joined.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    *status = ::pclose(pipe);
    return out;
}

TEST(PlayProgram, WithoutADisplayItPlaysOffscreenIntoTheFirstLevelAndWritesThePictures) {
    const std::filesystem::path bin = std::filesystem::path(LARDER_BINARY_DIR) / "bin" / "larder-play";
    // The process number in the name keeps test programs that run at the same time out of each
    // other's folders.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("larder-play-program-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Both display variables are removed so that the program finds no display even when the tests
    // run on a desktop, and SDL's dummy driver stands in for a sound device. The single quotes
    // keep paths with spaces in one piece.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" + bin.string() +
                                "' --package-dir '" + LARDER_BINARY_DIR + "/package' --writable '" +
                                (dir / "home").string() + "' --pictures '" + (dir / "pictures").string() + "' 2>&1";
    int status = -1;
    const std::string out = run(command, &status);
    // The checks in this case do not stop it, so the folder is removed at the end even after a
    // failure.
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("no display; playing offscreen"), std::string::npos) << out;
    EXPECT_NE(out.find("the level is in play"), std::string::npos) << out;
    // A start-up says nothing a player cannot use: no host settings.
    EXPECT_EQ(out.find("payType"), std::string::npos) << out;
    // A folder named with --writable is the profile, as given.
    EXPECT_TRUE(std::filesystem::exists(dir / "home" / "user.dat"));
    // The picture folder did not exist: it is made.
    for (const char* name : {"cover.png", "level.png"}) {
        const std::filesystem::path picture = std::filesystem::path("pictures") / name;
        EXPECT_TRUE(std::filesystem::exists(dir / picture)) << picture;
        EXPECT_NE(out.find((dir / picture).string()), std::string::npos) << "the output names where " << picture
                                                                           << " went";
        // Asking for the size of a missing file throws, which would end the case before the
        // cleanup.
        if (std::filesystem::exists(dir / picture)) {
            EXPECT_GT(std::filesystem::file_size(dir / picture), 1000u);
        }
    }
    // With an error code a failed cleanup is ignored; without one it would throw and fail the
    // case.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(PlayProgram, WithoutADisplayTheDeveloperEntryPlaysTheGivenLevelAndPicturesIt) {
    const std::filesystem::path bin = std::filesystem::path(LARDER_BINARY_DIR) / "bin" / "larder-play";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("larder-play-level-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The picture folder here is the case's own folder, which exists already. Unlike the plain
    // start above, --verbose is given, so the host's settings are expected in the output.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" + bin.string() +
                                "' --package-dir '" + LARDER_BINARY_DIR + "/package' --writable '" +
                                (dir / "home").string() + "' --pictures '" + dir.string() + "' --level 3 --verbose 2>&1";
    int status = -1;
    const std::string out = run(command, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("level 3 by the bot"), std::string::npos) << out;
    EXPECT_NE(out.find("moves"), std::string::npos) << "the bot played: " << out;
    EXPECT_NE(out.find("payType"), std::string::npos) << "--verbose tells the host's settings: " << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "level.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "cover.png")) << "a level entered straight shows no cover";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Every file under a folder with its bytes, to tell whether anything changed.
std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // Errors go into the code and end the walk instead of throwing, so a missing folder gives an
    // empty map.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec)) {
        std::ifstream in(it->path(), std::ios::binary);
        // Folders are entered with a fixed text, so a new empty folder also makes two snapshots
        // differ. The paths are relative to the folder that was asked for.
        files[std::filesystem::relative(it->path(), dir).string()] =
            it->is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                                  : std::string("(folder)");
    }
    return files;
}

TEST(PlayProgram, WithoutADisplayTheDemoPlaysWithAThrowawayProfileAndLeavesThePlayersAlone) {
    const std::filesystem::path bin = std::filesystem::path(LARDER_BINARY_DIR) / "bin" / "larder-play";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("larder-play-throwaway-" + std::to_string(::getpid()));
    // The player's own profile, where a person's home keeps it.
    const std::filesystem::path profile = dir / "home" / ".local" / "share" / "larder";
    std::filesystem::create_directories(profile);
    // The content need not be a real profile, because it is only compared byte for byte before and
    // after.
    std::ofstream(profile / "user.dat", std::ios::binary) << "the player's progress";
    std::filesystem::create_directories(dir / "tmp");
    const auto before = snapshot(profile);
    // No --writable is given, so the program has to choose the profile itself. HOME points into
    // the case's folder, and XDG_DATA_HOME is removed because it would take the place of the usual
    // folder under HOME. TMPDIR gets a folder of its own, so that anything found there afterwards
    // comes from this run.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME='" + (dir / "home").string() +
                                "' TMPDIR='" + (dir / "tmp").string() + "' SDL_AUDIODRIVER=dummy '" + bin.string() +
                                "' --package-dir '" + LARDER_BINARY_DIR + "/package' --pictures '" +
                                (dir / "pictures").string() + "' 2>&1";
    // Twice in a row: a demo that spent the player's tickets would run out.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        int status = -1;
        const std::string out = run(command, &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("the level is in play"), std::string::npos) << out;
        EXPECT_NE(out.find("with a throwaway profile"), std::string::npos) << "it says so: " << out;
        EXPECT_EQ(snapshot(profile), before) << "the player's profile is as it was";
        // Checked after each run, so leftovers of the first are not mixed up with those of the
        // second.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "the throwaway profile goes with the run";
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The shell's "command -v" ends with 0 if it finds the program; its output is thrown away.
bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

TEST(PlayProgram, InAWindowStartUpSaysOnlyWhatAPlayerCanUse) {
    // Skipping leaves the case at once, so it comes before the folder is made and leaves nothing
    // to remove.
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const std::filesystem::path bin = std::filesystem::path(LARDER_BINARY_DIR) / "bin" / "larder-play";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("larder-play-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Whatever sound the machine has: SDL probes its real drivers. The
    // window system's libraries keep allocations the leak checker cannot
    // attribute.
    const std::string command = "env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=x11 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
                                "xvfb-run -a -s '-screen 0 800x1400x24' '" + bin.string() + "' --package-dir '" +
                                LARDER_BINARY_DIR + "/package' --writable '" + (dir / "home").string() +
                                "' --frames 30 2>&1";
    int status = -1;
    const std::string out = run(command, &status);
    EXPECT_EQ(status, 0) << out;
    // Every line is the game's own: no sound library's complaints, no
    // settings or payment sandbox.
    std::size_t lines = 0;
    // Goes through the output line by line. Text after the last line break counts as a line too,
    // but a final line break does not add an empty one: for "a\nb\n" the position ends at 4, the
    // size, after two lines.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the line begins with the prefix.
        EXPECT_EQ(line.rfind("larder-play: ", 0), 0u) << "a line that is not the game's: " << line << "\n" << out;
        ++lines;
        // Without this, adding 1 to npos would wrap to 0 and the loop would start again from the
        // top.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    EXPECT_LE(lines, 3u) << out;
    EXPECT_EQ(out.find("payType"), std::string::npos) << out;
    // Silent only with the one line that says so.
    if (out.find("frames, silent") != std::string::npos) {
        EXPECT_NE(out.find("larder-play: no sound device; playing silent\n"), std::string::npos) << out;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

// The validator as a developer starts it, with the file handed over as a
// drop on the window: the verdict is drawn in its colour.
TEST(PlayProgram, TheValidatorChecksAFileDroppedOnTheWindow) {
    const std::filesystem::path bin = std::filesystem::path(LARDER_BINARY_DIR) / "bin" / "larder-play";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("larder-play-validator-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path good = std::filesystem::path(LARDER_SOURCE_DIR) / "content" / "levels" / "level_2.tmx";
    // The name ends like that of a real map, so the refusal has to come from the content.
    std::ofstream(dir / "notes.tmx") << "not a level map";
    struct Case {
        std::filesystem::path file;
        bool green;
    };
    const Case cases[] = {{good, true}, {dir / "notes.tmx", false}};
    for (const Case& c : cases) {
        const std::filesystem::path picture = dir / "frame.png";
        // Both rounds use the same picture name. Without the removal, a second run that writes
        // nothing would be judged by the first run's picture.
        std::filesystem::remove(picture);
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" + bin.string() +
                                    "' --package-dir '" + LARDER_BINARY_DIR + "/package' --writable '" +
                                    (dir / "home").string() + "' --validator --drop '" + c.file.string() +
                                    "' --frames 5 --screenshot '" + picture.string() + "' 2>&1";
        int status = -1;
        const std::string out = run(command, &status);
        EXPECT_EQ(status, 0) << out;
        SDL_Surface* raw = IMG_Load(picture.c_str());
        // Stops the case here, since the conversion and the pixel loop need a loaded picture.
        ASSERT_NE(raw, nullptr) << out;
        // In this format each pixel is four bytes in the order red, green, blue, alpha on any
        // machine, which the loop below depends on.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(s, nullptr);
        int red = 0, green = 0;
        // The report's first lines, under the top-left corner.
        for (int y = 40; y < std::min(s->h, 260); ++y)
            for (int x = 40; x < std::min(s->w, 700); ++x) {
                // The pitch is the length of a row in bytes and can be more than four times the
                // width, so rows are stepped by it.
                const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                // Each comparison adds 0 or 1. A pixel of 220, 40, 40 counts as red; white counts
                // as neither, because its other channels are above 90.
                red += p[0] > 190 && p[1] < 90 && p[2] < 90;
                green += p[1] > 190 && p[0] < 90 && p[2] < 90;
            }
        SDL_FreeSurface(s);
        // More than 200 pixels show that text was really drawn in the expected colour, and the
        // next check allows none of the other colour, so a report with mixed verdicts fails.
        EXPECT_GT(c.green ? green : red, 200) << c.file;
        EXPECT_EQ(c.green ? red : green, 0) << c.file;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
