// larder-play, the desktop host: opens the window (or an offscreen surface),
// installs the desktop host behind the host seam and runs the frames. With a
// package folder that holds the archive the game starts (logo first, or with
// --level straight into a level); without one the engine demo is shown.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/EngineDemo.h"
#include "app/GameStart.h"
#include "data/GameData.h"
#include "app/Version.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlApplication.h"
#include "host/desktop/DesktopHost.h"

namespace {

std::string defaultWritableDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/larder";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/larder";
    return ".larder";
}

std::string programDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"larder-play: the desktop host"};
    std::string packageDir, writableDir, screenshot;
    std::uint32_t seed = 1;
    long frames = 0;
    bool offscreen = false, special = false, noAudio = false, software = false;
    std::optional<int> level;
    int width = 0, height = 0;
    cli.add_option("--package-dir", packageDir, "Folder of the content package");
    cli.add_option("--writable", writableDir, "Folder of the profile (default $XDG_DATA_HOME/larder)");
    cli.add_option("--seed", seed, "Seed of every random source, for repeatable runs");
    cli.add_option("--frames", frames, "Frames to run, then stop (offscreen default 60)")->check(CLI::Range(1L, 100000000L));
    cli.add_flag("--offscreen", offscreen, "Draw into memory instead of a window");
    cli.add_option("--screenshot", screenshot, "Write the last frame's design area to this PNG");
    cli.add_option("--level", level, "Go straight into this level (developers)")->check(CLI::Range(1, 100000));
    cli.add_flag("--sp", special, "With --level: the special stage's level");
    cli.add_option("--width", width, "Window or surface width in pixels")->check(CLI::Range(16, 16384));
    cli.add_option("--height", height, "Window or surface height in pixels")->check(CLI::Range(16, 16384));
    cli.add_flag("--no-audio", noAudio, "Run silent (offscreen runs always are)");
    cli.add_flag("--software", software, "Draw with SDL's software renderer in the window too");
    CLI11_PARSE(cli, argc, argv);
    if (offscreen && frames == 0) frames = 60;

    // --- files ------------------------------------------------------------------
    if (writableDir.empty()) writableDir = defaultWritableDir();
    std::error_code ec;
    std::filesystem::create_directories(writableDir, ec);
    if (!std::filesystem::is_directory(writableDir)) {
        fmt::print(stderr, "larder-play: cannot use '{}' as the writable folder\n", writableDir);
        return 1;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(writableDir);
    if (!packageDir.empty()) {
        files->setPackagePath(packageDir);
        files->setDefaultResourceRootPath(packageDir);
    }

    // --- the host ---------------------------------------------------------------
    std::string source, settingsError;
    larder::desktop::DesktopSettings settings =
        larder::desktop::DesktopSettings::load(writableDir, programDir(argv[0]), &source, &settingsError);
    if (!settingsError.empty()) fmt::print(stderr, "larder-play: settings ignored: {}\n", settingsError);
    auto hostOwned = std::make_unique<larder::desktop::DesktopHost>(settings);
    larder::desktop::DesktopHost* host = hostOwned.get();
    host->setLog([](const std::string& line) { fmt::print("host: {}\n", line); });
    larder::HostInterface::install(std::move(hostOwned));
    fmt::print("larder {}: settings {}, payType \"{}\", payment answer \"{}\"\n", larder::versionString(),
               source.empty() ? "built in" : source, settings.meta["payType"],
               larder::desktop::paymentAnswerName(settings.payment.answer));

    // --- window and frames --------------------------------------------------------
    std::srand(seed);
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
    int rc = 0;
    {
        eng::SdlApplication app;
        eng::ApplicationOptions options;
        options.display.offscreen = offscreen;
        options.display.width = width;
        options.display.height = height;
        options.display.software = software;
        options.audio = !noAudio && !offscreen;
        std::string error;
        if (!app.init(options, &error)) {
            fmt::print(stderr, "larder-play: {}\n", error);
            larder::HostInterface::install(nullptr);
            return 1;
        }
        host->setNotificationSink([&app](const larder::desktop::Notification& n) {
            app.getDisplay().setTitle(fmt::format("larder - {}: {}", n.title, n.body));
        });
        app.setFrameHook([host] { host->update(); });

        bool game = false;
        if (!packageDir.empty()) {
            larder::StartOptions start;
            start.packageDir = packageDir;
            start.writableDir = writableDir;
            start.level = level ? *level : 0;
            start.seed = seed;
            std::string why;
            game = larder::startGame(start, &why);
            if (!game) fmt::print(stderr, "larder-play: the game cannot start ({}); showing the engine demo\n", why);
            if (game && level && special) GameData::getInstance()->spMode = true;  // before the loading scene reads it
        }
        if (!game) {
            if (level) fmt::print("larder-play: --level needs the game's package (--package-dir)\n");
            director->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
            director->runWithScene(larder::createEngineDemoScene(seed));
        }
        const long ran = app.run(frames);
        fmt::print("larder-play: {} frames{}\n", ran, app.hasAudio() ? "" : ", silent");
        if (!screenshot.empty()) {
            if (app.saveScreenshot(screenshot)) {
                fmt::print("larder-play: wrote {}\n", screenshot);
            } else {
                fmt::print(stderr, "larder-play: cannot write {}\n", screenshot);
                rc = 1;
            }
        }
        // Scenes and their pictures go while the drawing that holds them is alive.
        if (game)
            larder::stopGame();
        else
            eng::Director::reset();
    }
    larder::HostInterface::install(nullptr);
    return rc;
}
