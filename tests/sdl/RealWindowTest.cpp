// The desktop frame loop in a real X window: the test runs itself again
// under a virtual X server (xvfb-run), where the window opens at the size
// asked for, shows the design area letter-boxed, and a close from the
// window system ends the loop. Skipped where xvfb-run is not installed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/media/TextureCache.h"
#include "engine/sdl/SdlApplication.h"
#include "engine/sdl/SdlDisplay.h"

using namespace eng;

namespace {

constexpr const char* kChildFlag = "LARDER_REAL_WINDOW_CHILD";

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string file = dirs.substr(from, to - from) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) return true;
        from = to + 1;
    }
    return false;
}

std::string self() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// What runs inside the virtual X server.
void playInAWindow() {
    constexpr int kW = 400, kH = 500;  // wider than 9:16: bars left and right
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    SdlApplication app;
    ApplicationOptions o;
    o.display.width = kW;
    o.display.height = kH;
    o.display.title = "larder window test";
    o.display.software = true;  // its window surface reads back the presented frame
    o.audio = false;
    std::string error;
    ASSERT_TRUE(app.init(o, &error)) << error;
    ASSERT_FALSE(app.getDisplay().isOffscreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(app.getDisplay().getWindow(), &w, &h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    auto* corner = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);  // the design's bottom left
    scene->addChild(corner);
    d->runWithScene(scene);

    // The window system closes the window during the fourth frame.
    int frames = 0;
    app.setFrameHook([&] {
        if (++frames != 4) return;
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(app.getDisplay().getWindow());
        SDL_PushEvent(&close);
    });
    EXPECT_EQ(app.run(600), 4);

    std::vector<std::uint8_t> px;
    ASSERT_TRUE(app.getDisplay().readFrame(&px, &w, &h));
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    auto rgb = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
    };
    // The design (281 x 500 pixels at this height) sits in the middle.
    const int left = (kW - kH * 720 / 1280) / 2;
    EXPECT_EQ(rgb(left / 2, kH / 2), 0x000000) << "bar on the left";
    EXPECT_EQ(rgb(kW - left / 2, kH / 2), 0x000000) << "bar on the right";
    EXPECT_EQ(rgb(kW / 2, kH / 2), 0xff0000) << "the scene";
    EXPECT_EQ(rgb(left + 10, kH - 10), 0x0000ff) << "the design's bottom left corner";
    writePng(::testing::TempDir() + "/larder-real-window.png", px, w, h);

    Director::reset();
    TextureCache::destroyInstance();
}

}  // namespace

TEST(RealWindow, OpensAtItsSizeShowsTheFrameLetterBoxedAndClosesOnRequest) {
    if (std::getenv(kChildFlag)) {
        playInAWindow();
        return;
    }
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    // The run under the virtual server: this same test, with the X driver.
    // The window system's libraries (loaded and unloaded at run time) keep
    // allocations the leak checker cannot attribute; every other test keeps
    // checking our own.
    const std::string command = std::string("env ") + kChildFlag +
                                "=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                                "xvfb-run -a -s '-screen 0 1280x1024x24' '" + self() +
                                "' --gtest_filter=RealWindow.* > '" + ::testing::TempDir() +
                                "/larder-real-window.log' 2>&1";
    const int status = std::system(command.c_str());
    std::string log;
    if (FILE* f = std::fopen((::testing::TempDir() + "/larder-real-window.log").c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) log.append(buf, n);
        std::fclose(f);
    }
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
}
