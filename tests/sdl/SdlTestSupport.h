/*
 * Drives render commands through an offscreen display and backend, then reads the canvas back into
 * `pixels`, `width` and `height`. A test either puts nodes in `scene` and calls frame(), or fills
 * a Renderer itself and hands it to drawCommands(). at() and litIn() look only at the last
 * readback, so a draw has to come first. The director and the caches are shared singletons, which
 * TearDown() clears so that one test's state does not reach the next.
 */
#pragma once
// Offscreen drawing for render tests: a software-rendered surface of the
// design size, a scene to put nodes in, and the drawn pixels to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/media/BitmapFont.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TrueTypeFont.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlRenderBackend.h"

struct Rgba {
    int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Channels within a tolerance (blending rounds differently per renderer).
inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tol = 3) {
    // Alpha is not compared, although a failure prints it.
    const bool ok = std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
                    std::abs(got.b - want.b) <= tol;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { open(720, 1280); }

    void open(int frameW, int frameH) {
        // The backend was built on the display's renderer, so it goes first, here and in
        // TearDown(). A test may call open() again to change the window size.
        backend.reset();
        display.reset();
        ASSERT_EQ(SDL_Init(0), 0);
        eng::DisplayOptions o;
        o.offscreen = true;
        o.width = frameW;
        o.height = frameH;
        std::string error;
        display = eng::SdlDisplay::open(o, &error);
        ASSERT_NE(display, nullptr) << error;
        backend = std::make_unique<eng::SdlRenderBackend>(display->getRenderer());
        // The design size stays fixed whatever the window: 360 x 640 gives a scale of 0.5.
        director()->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
        director()->setFrameSize(display->getFrameSize());
        // A second open() keeps the running scene and the nodes in it.
        if (!scene) {
            scene = eng::Scene::create();
            director()->runWithScene(scene);
        }
    }

    void TearDown() override {
        backend.reset();
        display.reset();
        scene = nullptr;
        eng::SpriteFrameCache::destroyInstance();
        eng::BitmapFont::purgeCache();
        eng::TrueTypeFont::purgeCache();
        eng::TextureCache::destroyInstance();
        eng::Director::reset();
        SDL_Quit();
    }

    static eng::Director* director() { return eng::Director::getInstance(); }

    // Steps the director and draws its commands; the canvas lands in `pixels`.
    void frame(int count = 1) {
        // Only the state after the last step is drawn: frame(30) advances half a second and draws
        // once; frame(0) redraws without advancing.
        for (int i = 0; i < count; ++i) director()->step(1.0f / 60);
        drawCommands(*director()->getRenderer());
    }

    void drawCommands(const eng::Renderer& r) {
        ASSERT_TRUE(backend->drawFrame(r, director()->getWinSize(), director()->getScaleX(), director()->getScaleY()));
        // Overwrites the previous readback; copy `pixels` first to compare two draws.
        ASSERT_TRUE(backend->readCanvas(&pixels, &width, &height));
    }

    // The canvas pixel under a design point (y up).
    Rgba at(float x, float y) const {
        const int px = static_cast<int>(x * static_cast<float>(width) / 720.0f);
        // Flipping y puts design y = 1280 on row 0, while y = 0 gives row `height`, which is
        // outside. Adding half a unit, as in y = 0.5, lands on the bottom row.
        const int py = static_cast<int>((1280.0f - y) * static_cast<float>(height) / 1280.0f);
        if (px < 0 || py < 0 || px >= width || py >= height) return {-1, -1, -1, -1};
        const std::size_t i = (static_cast<std::size_t>(py) * width + px) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Pixels brighter than black in a design rectangle.
    int litIn(float x0, float y0, float x1, float y1) const {
        int n = 0;
        for (float y = y0; y < y1; y += 1)
            for (float x = x0; x < x1; x += 1) {
                const Rgba c = at(x, y);
                // Samples once per design unit, so on a 360 x 640 canvas each pixel counts four
                // times. Points off the canvas sum to -3 and are not lit.
                n += (c.r + c.g + c.b) > 60;
            }
        return n;
    }

public:
    // A w x h picture filled by fn(x, y) (y down) -> RGBA.
    template <class Fn>
    static eng::Texture2D* picture(int w, int h, Fn fn) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba c = fn(x, y);
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                // The cast keeps the low eight bits, so fn must return 0 to 255; 256 would become
                // 0.
                p[0] = static_cast<std::uint8_t>(c.r);
                p[1] = static_cast<std::uint8_t>(c.g);
                p[2] = static_cast<std::uint8_t>(c.b);
                p[3] = static_cast<std::uint8_t>(c.a);
            }
        return eng::Texture2D::createWithPixels(std::move(px), w, h);
    }
    static eng::Texture2D* solid(Rgba c, int w = 8, int h = 8) {
        return picture(w, h, [c](int, int) { return c; });
    }

protected:

    std::unique_ptr<eng::SdlDisplay> display;
    std::unique_ptr<eng::SdlRenderBackend> backend;
    eng::Scene* scene = nullptr;
    // Four bytes per pixel in RGBA order, rows packed without padding, top row first.
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

inline const Rgba kBlack{0, 0, 0, 255};
inline const Rgba kRed{255, 0, 0, 255};
inline const Rgba kGreen{0, 255, 0, 255};
inline const Rgba kBlue{0, 0, 255, 255};
inline const Rgba kWhite{255, 255, 255, 255};
