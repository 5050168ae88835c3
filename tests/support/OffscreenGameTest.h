#pragma once
// The game started from the built package and drawn offscreen by the desktop
// backend: the set-up shared by the picture tests of the screens. It starts
// the real start-up flow into a scratch profile folder, steps the frames
// (with the worker jobs the flow starts), looks for a layer of the running
// scene, counts pixels of a kind in a design rectangle and writes a frame to
// the build folder (screens/<name>.png) for review and for the README.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <SDL_image.h>

#include "../sdl/SdlTestSupport.h"
#include "archive/AsyncJob.h"
#include "archive/MPQFileUtils.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/media/layout/LayoutReader.h"
#include "start/GameStart.h"
#include "util/SpineDataCache.h"

class OffscreenGameTest : public RenderTest {
protected:
    void TearDown() override {
        larder::waitForAsyncJobs();
        larder::stopGame();
        afterStop();
        larder::SpineDataCache::destroyInstance();
        eng::ui::LayoutReader::purgeCache();
        RenderTest::TearDown();
        larder::MPQFileUtils::uninstall();
        eng::FileUtils::setInstance(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    // Singletons of the game a test leaves behind, cleared once the game stopped.
    virtual void afterStop() {}

    // The shipped package, the scratch profile folder and a fixed seed.
    larder::StartOptions startOptions() const {
        larder::StartOptions options;
        options.packageDir = std::string(LARDER_BINARY_DIR) + "/package/";
        options.writableDir = home.string();
        options.seed = 7;
        return options;
    }
    void startWith(const larder::StartOptions& options) {
        std::string error;
        ASSERT_TRUE(larder::startGame(options, &error)) << error;
    }

    void save(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(LARDER_BINARY_DIR) / "screens";
        std::filesystem::create_directories(dir);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(IMG_SavePNG(s, (dir / name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            director()->step(1.0f / 64);
            larder::waitForAsyncJobs();
        }
    }
    // Steps until `pred` holds, at most `limit` frames; whether it came to hold.
    template <class Pred>
    bool stepUntil(Pred pred, int limit = 64 * 30) {
        for (int i = 0; i < limit; ++i) {
            steps(1);
            if (pred()) return true;
        }
        return false;
    }
    // The layer of type T of the running scene, or none.
    template <class T>
    T* running() {
        eng::Scene* scene = director()->getRunningScene();
        if (scene == nullptr) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    // Pixels on a 2-point grid of a design rectangle for which `looks` holds.
    template <class Looks>
    int count(float x0, float y0, float x1, float y1, Looks looks) const {
        int n = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2) n += looks(at(x, y));
        return n;
    }

    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("larder-offscreen-game-" + std::to_string(::getpid()));
};
