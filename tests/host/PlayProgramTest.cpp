// larder-play as a person starts it on a machine without a display: it says
// so, plays the front of the game offscreen into level 1, and writes the two
// pictures where it says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    *status = ::pclose(pipe);
    return out;
}

TEST(PlayProgram, WithoutADisplayItPlaysOffscreenIntoTheFirstLevelAndWritesThePictures) {
    const std::filesystem::path bin = std::filesystem::path(LARDER_BINARY_DIR) / "bin" / "larder-play";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("larder-play-program-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" + bin.string() +
                                "' --package-dir '" + LARDER_BINARY_DIR + "/package' --writable '" +
                                (dir / "home").string() + "' --pictures '" + (dir / "pictures").string() + "' 2>&1";
    int status = -1;
    const std::string out = run(command, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("no display; playing offscreen"), std::string::npos) << out;
    EXPECT_NE(out.find("the level is in play"), std::string::npos) << out;
    // The picture folder did not exist: it is made.
    for (const char* name : {"cover.png", "level.png"}) {
        const std::filesystem::path picture = std::filesystem::path("pictures") / name;
        EXPECT_TRUE(std::filesystem::exists(dir / picture)) << picture;
        EXPECT_NE(out.find((dir / picture).string()), std::string::npos) << "the output names where " << picture
                                                                           << " went";
        if (std::filesystem::exists(dir / picture)) {
            EXPECT_GT(std::filesystem::file_size(dir / picture), 1000u);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(PlayProgram, WithoutADisplayTheDeveloperEntryPlaysTheGivenLevelAndPicturesIt) {
    const std::filesystem::path bin = std::filesystem::path(LARDER_BINARY_DIR) / "bin" / "larder-play";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("larder-play-level-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" + bin.string() +
                                "' --package-dir '" + LARDER_BINARY_DIR + "/package' --writable '" +
                                (dir / "home").string() + "' --pictures '" + dir.string() + "' --level 3 2>&1";
    int status = -1;
    const std::string out = run(command, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("level 3 by the bot"), std::string::npos) << out;
    EXPECT_NE(out.find("moves"), std::string::npos) << "the bot played: " << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "level.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "cover.png")) << "a level entered straight shows no cover";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
