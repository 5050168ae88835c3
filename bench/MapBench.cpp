// The level map as larder-play draws it offscreen: the real content, the
// SDL backend's software renderer at 720 x 1280. The first frame of a fresh
// map (building the scene with its 113 level buttons, decorations, top bar
// and panels, one director step and the drawing) and one frame of scrolling
// (the map moved, stepped and drawn) are timed apart.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/SceneManager.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/media/TextureCache.h"
#include "engine/media/ui/ScrollView.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "map/StageSceneNormal.h"
#include "panels/StartPanel.h"
#include "profile/UserData.h"
#include "start/GameStart.h"
#include "tools/FlowBot.h"

namespace fs = std::filesystem;

namespace {

fs::path packageDir() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "package";
}

// The game started offscreen and taken to the map, once per benchmark.
class MapBench {
public:
    // Returns false after marking the benchmark as skipped with a reason, so a caller has only to
    // return. The members filled up to that point are released by the destructor.
    bool open(benchmark::State& state) {
        if (!fs::exists(packageDir() / "data.mpq")) {
            state.SkipWithError("no package beside bin/: build the content first");
            return false;
        }
        home = fs::temp_directory_path() / ("larder-map-bench-" + std::to_string(::getpid()));
        fs::create_directories(home);
        for (const char* name : {"data.mpq", "data.ver"})
            fs::copy_file(packageDir() / name, home / name, fs::copy_options::overwrite_existing);
        // No subsystem is asked for at this point; opening the display comes after it.
        SDL_Init(0);
        eng::DisplayOptions o;
        o.offscreen = true;
        display = eng::SdlDisplay::open(o);
        if (!display) {
            state.SkipWithError("no offscreen renderer");
            return false;
        }
        // The backend draws through the display's renderer, so the display has to outlive it.
        backend = std::make_unique<eng::SdlRenderBackend>(display->getRenderer());
        eng::Director* d = eng::Director::getInstance();
        d->setFrameSize(display->getFrameSize());
        *larder::UserData::getInstance() = larder::UserData();
        // Set on the freshly emptied profile and before the start, so the game finds it when it
        // begins.
        larder::UserData::getInstance()->setFirstLogin();
        larder::StartOptions start;
        start.packageDir = packageDir().string();
        start.writableDir = home.string();
        larder::startGame(start);
        larder::FlowBot bot;
        // The bot acts after a step until the map is the running screen. The limit is 1200 frames,
        // or 20 seconds of game time, after which the check below reports the failure.
        for (int frame = 0; frame < 1200 && larder::runningScreenName() != "map"; ++frame) {
            d->step(1.0f / 60);
            bot.act();
        }
        if (larder::runningScreenName() != "map") {
            state.SkipWithError("the map did not come");
            return false;
        }
        // The start panel the map opens by itself would hide the map.
        for (int frame = 0; frame < 60; ++frame) d->step(1.0f / 60);
        return true;
    }
    // Draws the commands that the director's last step left in its renderer, so a step has to come
    // first; calling this twice draws the same frame again.
    void draw() {
        eng::Director* d = eng::Director::getInstance();
        backend->drawFrame(*d->getRenderer(), d->getWinSize(), d->getScaleX(), d->getScaleY());
    }
    // Runs after a failed open too, when display and backend may still be null, which reset
    // accepts. The order matters: the game stops first, the backend goes before the display whose
    // renderer it uses, and SDL closes last.
    ~MapBench() {
        larder::stopGame();
        backend.reset();
        eng::TextureCache::destroyInstance();
        display.reset();
        SDL_Quit();
        // With an error code, a folder that can't be removed doesn't throw out of the destructor.
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    fs::path home;
    std::unique_ptr<eng::SdlDisplay> display;
    std::unique_ptr<eng::SdlRenderBackend> backend;
};

// Looks only at the direct children of the running scene and returns the first that is a
// StageBase; null when no scene runs or none of its children is a map.
larder::StageBase* runningMap() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* map = dynamic_cast<larder::StageBase*>(child)) return map;
    return nullptr;
}

// Nothing pauses the clock inside the loop, so building the map, swapping the scenes, the step and
// the drawing are measured as one.
void BM_MapFirstFrame(benchmark::State& state) {
    MapBench bench;
    if (!bench.open(state)) return;
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state) {
        larder::GameData::getInstance()->stageEnterMode = 4;  // no pop-ups of its own
        larder::StageSceneNormal* map = larder::StageSceneNormal::create();
        d->replaceScene(larder::SceneManager::wrap(map));
        d->step(1.0f / 60);
        bench.draw();
    }
    // Counted after the timing, as a check on what was built: a level without a widget adds 0, one
    // with a widget adds 1.
    state.counters["buttons"] = 0;
    if (larder::StageBase* map = runningMap())
        for (int level = 1; level <= larder::StageBase::kNormalLevels; ++level)
            state.counters["buttons"] += map->getLevelWidget(level) != nullptr;
}
// The count of passes is fixed because a pass builds a whole map.
BENCHMARK(BM_MapFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MapScrollFrame(benchmark::State& state) {
    MapBench bench;
    if (!bench.open(state)) return;
    eng::Director* d = eng::Director::getInstance();
    larder::StageBase* map = runningMap();
    if (map == nullptr) {
        state.SkipWithError("no map");
        return;
    }
    larder::StartPanel* panel = map->getStartPanel();
    if (panel != nullptr) panel->closePanel(false, {});
    eng::ui::ScrollView* scroll = map->getScrollView();
    // The inner container is taller than the view, so this is negative: a view of 1280 over a
    // container of 9000 gives -7720. The scroll position runs from there up to 0.
    const float lowest = scroll->getContentSize().height - scroll->getInnerContainerSize().height;
    float y = 0, dy = -12;
    for (auto _ : state) {
        y += dy;
        // Past an end the direction turns and two steps are taken back, so the position lands one
        // step inside of where it was before. With y at 0 and dy at 12, y becomes 12, dy turns to
        // -12 and y ends at -12.
        if (y < lowest || y > 0) {
            dy = -dy;
            y += 2 * dy;
        }
        scroll->setInnerContainerPosition({0, y});
        d->step(1.0f / 60);
        bench.draw();
    }
}
// 600 passes of 12 units move the map about 7200 units in all.
BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
