// larder-play, the desktop host: opens the window (or an offscreen surface),
// installs the desktop host behind the host seam and runs the game: the logo
// first, or with --level straight through the loading screen into a level.
// Without a display it plays the front of the game offscreen (the bot taps
// its way into level 1) and writes pictures of the cover and the level; that
// demo plays with a throwaway profile, so it never spends the player's
// tickets. A package folder without the archive shows the engine demo instead.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "start/AppDelegate.h"
#include "host/desktop/EngineDemo.h"
#include "start/GameStart.h"
#include "tools/OffscreenPlay.h"
#include "app/SceneTag.h"
#include "engine/core/EventDispatcher.h"
#include "tools/DeveloperScenes.h"
#include "app/Version.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlApplication.h"
#include "engine/sdl/SdlInput.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/StartupTiming.h"

using namespace larder;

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

// A fresh folder for a profile nobody keeps, removed when the run ends.
class ThrowawayFolder {
public:
    ThrowawayFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "larder-play-XXXXXX").string();
        if (ec) pattern = "/tmp/larder-play-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ThrowawayFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ThrowawayFolder(const ThrowawayFolder&) = delete;
    ThrowawayFolder& operator=(const ThrowawayFolder&) = delete;
    const std::string& path() const { return path_; }  // empty when none could be made

private:
    std::string path_;
};

constexpr const char* kFooter =
    "Controls: drag a tile onto its neighbour, or tap two neighbouring tiles, to swap them; Escape (or\n"
    "Backspace) pauses a level or goes back a screen; the window's close button quits.\n"
    "\n"
    "The profile (progress, tickets, coins, settings) and the archive copied out of the package live in\n"
    "$XDG_DATA_HOME/larder, or ~/.local/share/larder when XDG_DATA_HOME is not set. Delete that folder\n"
    "to start afresh. Tickets limit play (a level costs 5) and recover over time.\n"
    "Without a display the game plays offscreen (the bot plays the cover, the map and level 1) with a\n"
    "throwaway profile, leaving the player's alone; --writable DIR makes it use DIR instead.\n"
    "\n"
    "Exit status: 0 when the game ran (offscreen: the level was reached and pictured), 1 when it could\n"
    "not, 2 on bad arguments.";

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    larder::desktop::StartupTiming timing;
    CLI::App cli{"larder-play: plays the game in a window (or offscreen, without a display)"};
    cli.footer(kFooter);
    std::string packageDir, writableDir, screenshot;
    std::uint32_t seed = 1;
    long frames = 0;
    bool offscreen = false, special = false, noAudio = false, software = false;
    std::optional<int> level;
    int width = 0, height = 0;
    cli.add_option("--package-dir", packageDir, "Folder of the content package (default: ../package beside the program)");
    CLI::Option* writableOption = cli.add_option(
        "--writable", writableDir,
        "Folder of the profile and the extracted archive, used as given (default: $XDG_DATA_HOME/larder, "
        "else ~/.local/share/larder; without a display, a throwaway folder)");
    CLI::Option* seedOption = cli.add_option("--seed", seed, "Seed of every random source, for repeatable runs");
    cli.add_option("--frames", frames, "Frames to run, then stop (offscreen default 60)")->check(CLI::Range(1L, 100000000L));
    cli.add_flag("--offscreen", offscreen, "Draw into memory instead of a window");
    cli.add_option("--screenshot", screenshot, "Write the last frame's design area to this PNG");
    cli.add_option("--level", level, "Go straight into this level (developers)")->check(CLI::Range(1, 100000));
    cli.add_flag("--sp", special, "With --level: the special stage's level");
    cli.add_option("--width", width, "Window or surface width in pixels")->check(CLI::Range(16, 16384));
    cli.add_option("--height", height, "Window or surface height in pixels")->check(CLI::Range(16, 16384));
    cli.add_flag("--no-audio", noAudio, "Run silent (offscreen runs always are)");
    cli.add_flag("--software", software, "Draw with SDL's software renderer in the window too");
    std::string pictureDir;
    bool printTiming = false, verbose = false;
    cli.add_flag("--verbose", verbose, "Print the host's settings and the payment sandbox's answer at start");
    cli.add_flag("--timing", printTiming, "Print where the start-up time goes");
    cli.add_option("--pictures", pictureDir, "Without a display: where the cover and level pictures go (default: the build folder)");
    bool validator = false, picker = false;
    std::string dropped;
#if LARDER_DEVELOPER_SCENES
    CLI::Option* validatorOption = cli.add_flag(
        "--validator", validator, "Open the level validator: drop a level map (TMX) on the window to check it (F9 in the game)");
    CLI::Option* pickerOption =
        cli.add_flag("--picker", picker, "Open the level picker: every level, normal and special (F10 in the game)");
    validatorOption->excludes(pickerOption);
    cli.add_option("--drop", dropped, "With --validator: check this file at once, as if dropped on the window")
        ->needs(validatorOption);
    for (CLI::Option* o : {validatorOption, pickerOption}) o->excludes("--level");
#endif
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        fmt::print(stderr, "larder-play: {} (see --help)\n", e.what());
        return 2;
    }
    // No display and no explicit offscreen run: play the front of the game
    // offscreen instead of failing to open a window.
    // A developer scene is drawn as it is, never played by the bot.
    const bool developerScene = validator || picker;
    if (developerScene && !hasDisplay()) offscreen = true;
    const bool autoplay = !offscreen && !hasDisplay();
    if (autoplay) offscreen = true;
    if (offscreen && frames == 0) frames = 60;

    // --- files ------------------------------------------------------------------
    // The offscreen demo is for looking, not for keeping: unless a folder is
    // named, it plays with a profile of its own that goes when it ends.
    std::error_code ec;
    std::optional<ThrowawayFolder> throwaway;
    if (autoplay && writableOption->count() == 0) {
        throwaway.emplace();
        if (throwaway->path().empty()) {
            fmt::print(stderr, "larder-play: cannot make a throwaway profile folder in {}: {}\n",
                       std::filesystem::temp_directory_path(ec).string(), std::strerror(errno));
            return 1;
        }
        writableDir = throwaway->path();
    }
    if (writableDir.empty()) writableDir = defaultWritableDir();
    std::filesystem::create_directories(writableDir, ec);
    if (!std::filesystem::is_directory(writableDir)) {
        fmt::print(stderr, "larder-play: cannot use '{}' as the writable folder\n", writableDir);
        return 1;
    }
    writableDir = std::filesystem::absolute(writableDir, ec).lexically_normal().string();  // looked up on disk, never under the package
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(writableDir);
    if (packageDir.empty()) packageDir = programDir(argv[0]) + "/../package";
    if (pictureDir.empty()) pictureDir = std::filesystem::weakly_canonical(programDir(argv[0]) + "/..", ec).string();

    // --- the host ---------------------------------------------------------------
    std::string source, settingsError;
    larder::desktop::DesktopSettings settings =
        larder::desktop::DesktopSettings::load(writableDir, programDir(argv[0]), &source, &settingsError);
    if (!settingsError.empty()) fmt::print(stderr, "larder-play: settings ignored: {}\n", settingsError);
    settings.payment.keptFile = (std::filesystem::path(writableDir) / "larder-sandbox-kept.txt").string();
    auto hostOwned = std::make_unique<larder::desktop::DesktopHost>(settings);
    larder::desktop::DesktopHost* host = hostOwned.get();
    host->setLog([](const std::string& line) { fmt::print("host: {}\n", line); });
    larder::HostInterface::install(std::move(hostOwned));
    // The settings and the sandbox's answer mean nothing to a player: they
    // are told when asked for, or when a settings file of one's own is in use.
    const bool ownSettings =
        !source.empty() && std::filesystem::path(source).parent_path() != std::filesystem::path(programDir(argv[0]));
    if (verbose || ownSettings)
        fmt::print("larder {}: settings {}, payType \"{}\", payment answer \"{}\"\n", larder::versionString(),
                   source.empty() ? "built in" : source, settings.meta["payType"],
                   larder::desktop::paymentAnswerName(settings.payment.answer));

    // --- window and frames --------------------------------------------------------
    std::srand(seed);
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
    larder::StartOptions start;
    start.packageDir = packageDir;
    start.writableDir = writableDir;
    start.level = level.value_or(0);
    start.special = special && start.level > 0;
#if LARDER_DEVELOPER_SCENES
    larder::registerDeveloperScenes();
    if (validator) start.scene = larder::DetectionTmx;
    if (picker) start.scene = larder::TestTmx;
#endif
    start.seed = seed;
    // Asked for a repeatable run: the boards are dealt from the seed too.
    if (seedOption->count() > 0) start.boardSeed = static_cast<int>(seed % 0x7fffffffu) + 1;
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
        if (options.audio && !app.hasAudio()) fmt::print("larder-play: no sound device; playing silent\n");
        fmt::print("larder-play: drawing with the {}\n", app.describeDrawing());
        host->setNotificationSink([&app](const larder::desktop::Notification& n) {
            app.getDisplay().setTitle(fmt::format("larder - {}: {}", n.title, n.body));
        });
        app.setFrameHook([host, &timing] {
            timing.frameBegins();
            host->update();
        });

        if (autoplay) {
            const char* profile = throwaway ? " with a throwaway profile" : "";
            if (start.level > 0)
                fmt::print("larder-play: no display; playing offscreen{} (level {} by the bot), picture in {}\n",
                           profile, start.level, pictureDir);
            else
                fmt::print("larder-play: no display; playing offscreen{} (cover, then level 1 by the bot), pictures in {}\n",
                           profile, pictureDir);
            larder::OffscreenPlayOptions play;
            play.start = start;
            play.pictureDir = pictureDir;
            play.frame = [&app](float dt) { app.frame(dt); };
            play.capture = [&app](const std::string& file) { return app.saveScreenshot(file); };
            const larder::OffscreenPlayReport report = larder::runOffscreenPlay(play);
            if (!report.started) {
                fmt::print(stderr, "larder-play: {}\n", report.error);
                rc = 1;
            } else {
                for (const std::string& file : report.pictures) fmt::print("larder-play: wrote {}\n", file);
                // Each failure is told once, by its own cause: a picture that
                // could not be written, or a level that never came up (and so
                // was never pictured).
                for (const std::string& file : report.unwritten) {
                    fmt::print(stderr, "larder-play: could not write {}\n", file);
                    rc = 1;
                }
                std::string level = report.reachedLevel() ? fmt::format("the level is in play after {} moves", report.moves)
                                                          : std::string("the level was not reached");
                if (!report.reachedLevel()) {
                    level += report.lastScreen.empty() ? std::string(" (no screen was shown)")
                                                       : fmt::format(" (still on the {} screen", report.lastScreen);
                    if (!report.lastScreen.empty())
                        level += report.stuckBecause.empty() ? ")" : fmt::format(": {})", report.stuckBecause);
                }
                if (report.levelEnded)
                    level = fmt::format("the level was {} after {} moves, {} stars, score {}",
                                        report.levelWon ? "won" : "lost", report.moves, report.stars, report.score);
                fmt::print("larder-play: {} frames, {}\n", report.frames, level);
                if (!report.reachedLevel()) rc = 1;
            }
            if (printTiming) fmt::print("{}\n", timing.report());
            larder::stopGame();
            eng::Director::reset();
            larder::HostInterface::install(nullptr);
            return rc;
        }
        std::string startError;
        const bool game = larder::startGame(start, &startError);
        if (!game) {
            fmt::print(stderr, "larder-play: the game cannot start ({}); showing the engine demo\n", startError);
            director->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
            director->runWithScene(larder::createEngineDemoScene(seed));
        }
#if LARDER_DEVELOPER_SCENES
        if (game) {
            larder::addDeveloperSceneKeys();
            // The file to check arrives as a drop on the window would.
            if (!dropped.empty()) director->getEventDispatcher()->dispatchDrop({dropped});
        }
#endif
        // Minimised, hidden or out of focus, the game goes to the background as on a phone.
        app.getInput().setActiveListener([](bool active) {
            if (AppDelegate* delegate = larder::getAppDelegate()) {
                if (active)
                    delegate->applicationWillEnterForeground();
                else
                    delegate->applicationDidEnterBackground();
            }
        });
        const long ran = app.run(frames);
        fmt::print("larder-play: {} frames{}\n", ran, app.hasAudio() ? "" : ", silent");
        if (printTiming) fmt::print("{}\n", timing.report());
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
