// The front of the game as larder-play draws it offscreen: the real content,
// the SDL backend's software renderer at 720 x 1280, from a fresh start to
// the first frame of the cover. The director's steps (scenes, animations,
// the service start) and the drawing of each frame are timed apart, per
// screen, so that a slow start-up shows where its time goes.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tools/FlowBot.h"
#include "start/GameStart.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/media/TextureCache.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "profile/UserData.h"

namespace fs = std::filesystem;

namespace {
// The link to the running program gives the folder: /x/bin/larder-bench goes up twice to /x and
// becomes /x/package. When the link can't be read the path stays empty, and the result is the
// relative path "package".
fs::path packageDir() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "package";
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_FrontToFirstCoverFrameDrawn(benchmark::State& state) {
    if (!fs::exists(packageDir() / "data.mpq")) {
        state.SkipWithError("no package beside bin/: build the content first");
        return;
    }
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const fs::path home = fs::temp_directory_path() / ("larder-front-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    // Overwriting lets a folder left behind under the same process id be used again; without that
    // option the copy would throw on the existing file.
    for (const char* name : {"data.mpq", "data.ver"})
        fs::copy_file(packageDir() / name, home / name, fs::copy_options::overwrite_existing);
    SDL_Init(0);
    // All three are keyed by screen name, and a name seen for the first time starts from zero.
    std::map<std::string, double> stepMs, drawMs;
    std::map<std::string, int> frames;
    double slowestDraw = 0, slowestStep = 0;
    int slowestDrawFrame = 0, slowestStepFrame = 0;
    {
        eng::DisplayOptions o;
        o.offscreen = true;
        auto display = eng::SdlDisplay::open(o);
        if (!display) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        for (auto _ : state) {
            // The clock stands still while the game, the textures, the file access and the profile
            // are put back, so that a pass starts fresh and pays nothing for the one before.
            state.PauseTiming();
            larder::stopGame();
            eng::TextureCache::destroyInstance();
            eng::FileUtils::setInstance(nullptr);
            *larder::UserData::getInstance() = larder::UserData();
            // Clearing here means the counters reported at the end describe the last pass alone,
            // not the sum of the three.
            stepMs.clear();
            drawMs.clear();
            frames.clear();
            slowestDraw = slowestStep = 0;
            state.ResumeTiming();
            // Making the backend and starting the game count in the benchmark's own time but in
            // none of the per-screen sums, which begin with the frame loop.
            auto backend = std::make_unique<eng::SdlRenderBackend>(display->getRenderer());
            eng::Director* d = eng::Director::getInstance();
            d->setFrameSize(display->getFrameSize());
            larder::StartOptions start;
            start.packageDir = packageDir().string();
            start.writableDir = home.string();
            larder::startGame(start);
            // A bound of 600 frames, ten seconds of game time, ends the pass even if the cover
            // never comes.
            for (int frame = 0; frame < 600; ++frame) {
                // The name is taken before the step, so a step that changes screens is charged to
                // the screen it leaves.
                const std::string screen = larder::runningScreenName();
                auto t = Clock::now();
                // Frame 0 is drawn as the start left it, without a step.
                if (frame > 0) d->step(1.0f / 60);
                const double stepped = msSince(t);
                stepMs[screen] += stepped;
                t = Clock::now();
                backend->drawFrame(*d->getRenderer(), d->getWinSize(), d->getScaleX(), d->getScaleY());
                backend->present({0, 0, backend->getCanvasWidth(), backend->getCanvasHeight()});
                const double drawn = msSince(t);
                drawMs[screen] += drawn;
                if (stepped > slowestStep) {
                    slowestStep = stepped;
                    slowestStepFrame = frame;
                }
                if (drawn > slowestDraw) {
                    slowestDraw = drawn;
                    slowestDrawFrame = frame;
                }
                ++frames[screen];
                // The name must be "cover" both before the step and after the drawing. If the step
                // of frame 40 brings the cover, frame 40 still counts for the earlier screen, and
                // frame 41 is the one that ends the loop.
                if (larder::runningScreenName() == "cover" && screen == "cover") break;
            }
            state.PauseTiming();
            larder::stopGame();
            backend.reset();
            eng::TextureCache::destroyInstance();
            // The clock must run again here, since the next pass begins by pausing it.
            state.ResumeTiming();
        }
    }
    // The display belonged to the block above and is gone by now, so SDL shuts down after its
    // renderer.
    SDL_Quit();
    for (const auto& [screen, n] : frames) {
        state.counters[screen + "_frames"] = n;
        state.counters[screen + "_step_ms"] = stepMs[screen];
        state.counters[screen + "_draw_ms"] = drawMs[screen];
    }
    state.counters["slowest_draw_ms"] = slowestDraw;
    state.counters["slowest_draw_frame"] = slowestDrawFrame;
    state.counters["slowest_step_ms"] = slowestStep;
    state.counters["slowest_step_frame"] = slowestStepFrame;
    std::error_code ec;
    fs::remove_all(home, ec);
}
BENCHMARK(BM_FrontToFirstCoverFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
