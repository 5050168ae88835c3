// Real frames of the game as the desktop host draws them: the cover, the
// map, level 1 and the busiest level of the content, each caught in the
// middle of a cascade (the frame with the most draw commands after the
// bot's first move: falling tiles, removal flashes, particles). The frame's
// command list is kept and drawn and shown again and again through the
// host's own application (SdlApplication::draw): the software canvas
// offscreen (the canvas at most the design size, scaled into the frame, on
// its threads or on one) and, where SDL gives one, the accelerated renderer
// of a window (here SDL's offscreen video driver on Mesa's software GL).
// At 720 x 1280 and 1440 x 2560.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tools/FlowBot.h"
#include "start/GameStart.h"
#include "archive/AsyncJob.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/media/TextureCache.h"
#include "engine/sdl/SdlApplication.h"
#include "engine/sdl/SdlFrameBackend.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "profile/UserData.h"

namespace fs = std::filesystem;

namespace {

fs::path packageDir() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "package";
}

enum class Shot { Cover, Map, Level };
enum class Path { Software, SoftwareOneThread, Accelerated };

constexpr float kFrame = 1.0f / 60;
constexpr int kSeed = 3;

struct Home {
    fs::path dir;
    Home() {
        dir = fs::temp_directory_path() / ("larder-real-frame-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~Home() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Plays up to the shot; false when it never came. Leaves the frame's
// commands in the director's renderer.
bool playTo(Shot shot, int level, int* commands) {
    larder::StartOptions start;
    // Every shot starts as a first start: a writable folder of its own.
    static Home home;
    static int runs = 0;
    const fs::path writable = home.dir / ("run-" + std::to_string(++runs));
    fs::create_directories(writable);
    start.packageDir = packageDir().string();
    start.writableDir = writable.string();
    start.level = shot == Shot::Level ? level : 0;
    start.seed = kSeed;
    start.boardSeed = kSeed + 1;
    if (!larder::startGame(start)) return false;
    eng::Director* d = eng::Director::getInstance();
    larder::FlowBot bot(shot == Shot::Level ? level : 1, kSeed);
    std::map<std::string, int> firstFrame;
    int cascadeFrames = 0, busiest = 0;
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        d->step(kFrame);
        larder::waitForAsyncJobs();
        const std::string screen = larder::runningScreenName();
        firstFrame.emplace(screen, frame);
        const int n = static_cast<int>(d->getRenderer()->commands().size());
        if (shot == Shot::Cover && screen == "cover" && frame - firstFrame["cover"] == 110) {
            *commands = n;
            return true;
        }
        if (shot == Shot::Map && screen == "map" && frame - firstFrame["map"] == 60) {
            *commands = n;
            return true;
        }
        if (shot == Shot::Level && screen == "game" && bot.moves() >= 1) {
            // The cascade after the first move: stop on its busiest frame
            // (the one after which the count drops the first time).
            ++cascadeFrames;
            if (n >= busiest) {
                busiest = n;
            } else if (cascadeFrames > 10) {
                // Step back is impossible: keep this frame, one past the peak.
                *commands = n;
                return true;
            }
            if (cascadeFrames > 240) {
                *commands = n;
                return true;
            }
        }
        // As in the offscreen run: the bot starts once the cover has had its
        // time (a level entered straight has no cover).
        // The map is caught before the bot picks its level there.
        const bool waiting = shot == Shot::Map && screen == "map";
        if (!waiting && (shot == Shot::Level || (firstFrame.count("cover") && frame - firstFrame["cover"] >= 110)))
            bot.act();
    }
    return false;
}

void resetGame() {
    larder::stopGame();
    eng::TextureCache::destroyInstance();
    eng::FileUtils::setInstance(nullptr);
    *larder::UserData::getInstance() = larder::UserData();
}

// The content's busiest level: the most draw commands in the frame caught
// mid-cascade (found once, by playing every level to its shot).
int busiestLevel() {
    static int found = [] {
        if (const char* only = std::getenv("LARDER_BENCH_BUSIEST_LEVEL")) return std::atoi(only);  // skips the search
        int best = 1, most = -1;
        for (int level = 1; level <= 15; ++level) {
            int n = 0;
            SDL_Init(0);
            eng::Director::getInstance()->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
            eng::Director::getInstance()->setFrameSize({720, 1280});
            if (playTo(Shot::Level, level, &n) && n > most) {
                most = n;
                best = level;
            }
            resetGame();
            eng::Director::reset();
            SDL_Quit();
        }
        return best;
    }();
    return found;
}

void BM_RealFrame(benchmark::State& state, Shot shot, int level, Path path) {
    if (!fs::exists(packageDir() / "data.mpq")) {
        state.SkipWithError("no package beside bin/: build the content first");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (level < 0) level = busiestLevel();
    state.counters["level"] = level;
    const char* was = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = was ? was : "";
    if (path == Path::Accelerated) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        eng::SdlApplication app;
        eng::ApplicationOptions o;
        o.display.offscreen = path != Path::Accelerated;
        o.display.width = w;
        o.display.height = h;
        o.display.vsync = false;
        o.audio = false;
        o.acceptCpuGl = true;  // here the GL is Mesa's, on the CPU
        std::string error;
        eng::Director::getInstance()->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
        if (!app.init(o, &error) || (path == Path::Accelerated && !app.isAccelerated())) {
            state.SkipWithError(("no such drawing here: " + error).c_str());
        } else {
            if (path == Path::SoftwareOneThread)
                static_cast<eng::SdlRenderBackend&>(app.getBackend()).setThreads(1);
            int commands = 0;
            if (!playTo(shot, level, &commands)) {
                state.SkipWithError("the shot never came");
            } else {
                app.draw();  // uploads, canvases
                std::vector<std::uint8_t> one(4);
                const SDL_Rect corner{0, 0, 1, 1};
                for (auto _ : state) {
                    app.draw();
                    app.getDisplay().present();
                    // The GPU's queue drained: one pixel read back.
                    if (path == Path::Accelerated)
                        SDL_RenderReadPixels(app.getDisplay().getRenderer(), &corner, SDL_PIXELFORMAT_RGBA32,
                                             one.data(), 4);
                }
                state.counters["commands"] = commands;
                state.counters["draw_calls"] = app.getBackend().getDrawCalls();
                state.counters["canvas_w"] = app.getBackend().getCanvasWidth();
                state.SetLabel(app.describeDrawing());
            }
            resetGame();
        }
        eng::Director::reset();
    }
    if (path == Path::Accelerated) {
        if (was)
            setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
}

void registerAll() {
    struct Named {
        const char* name;
        Shot shot;
        int level;
    };
    const Named shots[] = {
        {"Cover", Shot::Cover, 0},
        {"Map", Shot::Map, 0},
        {"Level1MidCascade", Shot::Level, 1},
        {"BusiestLevelMidCascade", Shot::Level, -1},
    };
    const std::pair<const char*, Path> paths[] = {
        {"Software", Path::Software},
        {"SoftwareOneThread", Path::SoftwareOneThread},
        {"Accelerated", Path::Accelerated},
    };
    for (const Named& s : shots)
        for (const auto& [pathName, path] : paths) {
            std::string name = std::string("BM_RealFrame/") + s.name;
            name += std::string("/") + pathName;
            benchmark::RegisterBenchmark(name.c_str(), BM_RealFrame, s.shot, s.level, path)
                ->Args({720, 1280})
                ->Args({1440, 2560})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        }
}

const int registered = (registerAll(), 0);

}  // namespace
