// Start-up with the game's real content (the package the content build
// writes beside bin/): the one-time service start alone, and everything from
// a fresh start to the first frame of the cover (logo frames, cover
// animations, archive checks and the service start), headless.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/AppInit.h"
#include "tools/FlowBot.h"
#include "start/GameStart.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/media/TextureCache.h"
#include "profile/UserData.h"

using namespace larder;

namespace fs = std::filesystem;

namespace {
// Goes up two levels from the running program: /x/bin/bench gives /x/package. If the link cannot
// be read the path is empty, and the result is "package" relative to the working directory.
fs::path packageDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return exe.parent_path().parent_path() / "package";
}

// A writable folder for one run, with the process id in its name so that runs at the same time do
// not share it. It starts with its own copy of the archive and version file and is deleted with
// the object.
struct Home {
    fs::path dir = fs::temp_directory_path() / ("larder-startup-bench-" + std::to_string(::getpid()));
    Home() {
        fs::create_directories(dir);
        for (const char* name : {"data.mpq", "data.ver"})
            fs::copy_file(packageDir() / name, dir / name, fs::copy_options::overwrite_existing);
    }
    ~Home() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Brings the process-wide state back to what a new process would have: game stopped, textures and
// file utilities dropped, and the user data overwritten in place, so pointers to that singleton
// stay valid.
void freshProcess() {
    larder::stopGame();
    eng::TextureCache::destroyInstance();
    eng::FileUtils::setInstance(nullptr);
    *larder::UserData::getInstance() = larder::UserData();
}

larder::StartOptions options(const Home& home) {
    larder::StartOptions o;
    o.packageDir = packageDir().string();
    o.writableDir = home.dir.string();
    return o;
}

void BM_AppInit(benchmark::State& state) {
    Home home;
    if (!fs::exists(packageDir() / "data.mpq")) {
        state.SkipWithError("no package beside bin/: build the content first");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The reset and startGame run with the clock stopped, so only appInit is measured.
        freshProcess();
        larder::startGame(options(home));
        state.ResumeTiming();
        appInit();
        benchmark::DoNotOptimize(isAppInitDone());
    }
    freshProcess();
}
BENCHMARK(BM_AppInit)->Unit(benchmark::kMillisecond);

void BM_StartToFirstCoverFrame(benchmark::State& state) {
    Home home;
    if (!fs::exists(packageDir() / "data.mpq")) {
        state.SkipWithError("no package beside bin/: build the content first");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshProcess();
        state.ResumeTiming();
        // Here startGame is inside the timed part, unlike in BM_AppInit; only the reset is left
        // out.
        larder::startGame(options(home));
        frames = 0;
        // The limit of 600 frames, ten simulated seconds, ends the loop if the cover never comes
        // up. A "frames" counter of 600 is the sign to look for.
        while (larder::runningScreenName() != "cover" && frames < 600) {
            eng::Director::getInstance()->step(1.0f / 60);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
    freshProcess();
}
BENCHMARK(BM_StartToFirstCoverFrame)->Unit(benchmark::kMillisecond);
}  // namespace
