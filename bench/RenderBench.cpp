// Drawing one frame of a scene like the game's with the SDL backend,
// offscreen on the software renderer: a gradient background, 81 tile
// sprites from one sheet, 40 skeleton nodes, 4 particle systems, labels and
// a dark cover with nine holes cut by an inverted mask. Measured: the
// director's step (which builds the command list) and the drawing of it.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TrueTypeFont.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/skeleton/SkeletonJson.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlRenderBackend.h"

namespace {

// Makes a w by h RGBA picture with no file behind it. The seed shifts the three colour channels,
// so pictures made with different seeds differ, while the alpha channel follows from the pixel's
// position alone.
eng::Texture2D* picture(int w, int h, std::uint32_t seed) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // The remainder by 80 restarts the disc in each 80-pixel cell, so a 480 by 80 sheet
            // gets six discs side by side. At x = 85 the remainder is 5 and dx is -35, near the
            // left edge of the second cell.
            const float dx = static_cast<float>(x % 80) - 40, dy = static_cast<float>(y % 80) - 40;
            const bool inside = dx * dx + dy * dy < 36 * 36;
            p[0] = static_cast<std::uint8_t>((x * 3 + seed) & 0xff);
            p[1] = static_cast<std::uint8_t>((y * 5 + seed * 7) & 0xff);
            p[2] = static_cast<std::uint8_t>(((x ^ y) + seed * 13) & 0xff);
            // Alpha is either 0 or 255, with no soft edge: the corners of a cell are fully
            // transparent and the disc of radius 36 is fully opaque.
            p[3] = inside ? 255 : 0;
        }
    return eng::Texture2D::createWithPixels(std::move(px), w, h);
}

// Two 80 by 80 regions side by side, which together cover the 160 by 80 page picture that open()
// makes. The sizes here and there have to change together.
const char* kAtlas = "page.png\nsize: 160,80\nbody\nbounds: 0,0,80,80\nhat\nbounds: 80,0,80,80\n";
// The attachment names must match the region names in kAtlas. The head swings from -10 to 10 and
// back within one second, and since the first and last keys are equal the looped animation has no
// jump.
const char* kSkeleton = R"({
  "skeleton": { "spine": "4.1" },
  "bones": [ { "name": "root" }, { "name": "head", "parent": "root", "y": 30 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" },
             { "name": "hat", "bone": "head", "attachment": "hat" } ],
  "skins": [ { "name": "default", "attachments": {
      "body": { "body": { "width": 60, "height": 60 } },
      "hat": { "hat": { "width": 40, "height": 40 } } } } ],
  "animations": { "idle": { "bones": { "head": {
      "rotate": [ { "time": 0, "value": -10 }, { "time": 0.5, "value": 10 }, { "time": 1, "value": -10 } ] } } } }
})";

// Emission and life balance at the cap: 60 particles a second living about 1 second each gives
// about 60 alive, which is also maxParticles.
eng::ParticleSettings sparks() {
    eng::ParticleSettings s;
    s.maxParticles = 60;
    s.life = 1;
    s.lifeVar = 0.3f;
    s.speed = 120;
    s.speedVar = 40;
    s.angleVar = 180;
    s.gravity = eng::Vec2(0, -80);
    s.startSize = 16;
    s.endSize = 4;
    s.emissionRate = 60;
    s.blend = eng::BlendMode::Additive;
    return s;
}

// Owns the display and the backend, while the scene itself is handed to the director singleton.
// Call open() first and go on only if it returns true, since draw() uses the backend without
// checking it.
struct GameLikeScene {
    std::unique_ptr<eng::SdlDisplay> display;
    std::unique_ptr<eng::SdlRenderBackend> backend;

    // parts: which of background, tiles, skeletons, particles, labels, mask (bits 0..5).
    bool open(unsigned parts = 0x3f) {
        eng::DisplayOptions o;
        o.offscreen = true;
        display = eng::SdlDisplay::open(o);
        if (!display) return false;
        backend = std::make_unique<eng::SdlRenderBackend>(display->getRenderer());
        // The director is a singleton, so these settings outlive this function and last until the
        // destructor resets it.
        eng::Director* d = eng::Director::getInstance();
        d->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
        d->setFrameSize(display->getFrameSize());
        eng::Scene* scene = eng::Scene::create();
        if (parts & 1) scene->addChild(eng::LayerGradient::create({250, 240, 220, 255}, {230, 190, 150, 255}));

        eng::Texture2D* sheet = picture(480, 80, 1);  // six tiles side by side
        // Multiplying the count by the part's bit turns the loop off without another branch: with
        // parts = 2 the bit is 1 and nine rows are made, with parts = 4 it is 0 and none are. The
        // skeleton, particle and label loops do the same.
        for (int row = 0; row < 9 * static_cast<int>((parts >> 1) & 1); ++row)
            for (int col = 0; col < 9; ++col) {
                // Neighbouring tiles show different cells of the one shared texture. For row 1,
                // column 0 the index is 9 % 6 = 3, so the cell starts at x = 240.
                auto* tile = eng::Sprite::createWithSpriteFrame(eng::SpriteFrame::createWithTexture(
                    sheet, eng::Rect(static_cast<float>(((row * 9 + col) % 6) * 80), 0, 80, 80)));
                // Columns are centred at x = 40 to 680, which fills the design width of 720 with
                // nine tiles of 80.
                tile->setPosition(40.0f + 80.0f * col, 320.0f + 80.0f * row);
                scene->addChild(tile, 1);
            }

        eng::Texture2D* page = picture(160, 80, 2);
        // The callback ignores the page name it is given and returns the picture made above, so
        // "page.png" needs no file.
        eng::Atlas* atlas = eng::Atlas::createWithText(kAtlas, "", [page](const std::string&) { return page; });
        eng::SkeletonJson reader(atlas);
        // Read once and shared by all the skeleton nodes below; each node gets only its own
        // position and animation state from here.
        eng::SkeletonData* data = reader.readSkeletonData(kSkeleton);
        if (!data) return false;
        for (int i = 0; i < 40 * static_cast<int>((parts >> 2) & 1); ++i) {
            auto* s = eng::SkeletonAnimation::createWithData(data);
            // Nodes fill rows of nine on the same grid as the tiles. The last one, i = 39, is in
            // column 3 of row 4, at (280, 640).
            s->setPosition(40.0f + 80.0f * static_cast<float>(i % 9), 320.0f + 80.0f * static_cast<float>(i / 9));
            s->setAnimation(0, "idle", true);
            scene->addChild(s, 2);
        }

        eng::Texture2D* dot = picture(16, 16, 3);
        for (int i = 0; i < 4 * static_cast<int>((parts >> 3) & 1); ++i) {
            auto* p = eng::ParticleSystemQuad::createWithSettings(sparks());
            p->setTexture(dot);
            p->setPosition(120.0f + 160.0f * i, 700);
            scene->addChild(p, 3);
        }

        for (int i = 0; i < 6 * static_cast<int>((parts >> 4) & 1); ++i) {
            auto* l = eng::Label::createWithTTF("Score " + std::to_string(1000 * i), eng::Label::getSystemFontFile(), 32);
            // A label can come back null, for instance when there is no usable system font. The
            // scene then goes without it, and the command count is lower than on a machine that
            // has the font.
            if (l) {
                l->setPosition(360, 1240.0f - 40.0f * i);
                scene->addChild(l, 4);
            }
        }

        // The guide's cover: dark everywhere but nine round holes.
        auto* holes = eng::Node::create();
        eng::Texture2D* hole = picture(80, 80, 4);
        for (int i = 0; i < 9; ++i) {
            auto* h = eng::Sprite::createWithTexture(hole);
            h->setPosition(40.0f + 80.0f * i, 360.0f + 40.0f * (i % 3));
            holes->addChild(h);
        }
        // The sprites under holes are the stencil. Inverting it keeps the dark layer where the
        // stencil is absent, and the alpha threshold lets only the opaque discs count, not the
        // transparent corners of their squares.
        auto* clip = eng::ClippingNode::create(holes);
        clip->setInverted(true);
        clip->setAlphaThreshold(0.05f);
        clip->addChild(eng::LayerColor::create({0, 0, 0, 150}));
        // The cover is built whatever the parts are, but it costs drawing time only when bit 5
        // puts it in the scene.
        if (parts & 32) scene->addChild(clip, 5);

        d->runWithScene(scene);
        // Sixty steps make one simulated second, the mean life of a spark, so measuring starts
        // with the particle count near its steady level.
        for (int i = 0; i < 60; ++i) d->step(1.0f / 60);  // particles fill up
        return true;
    }

    // Draws the command list left by the director's last step and does not step by itself. Calling
    // it again without a step draws the same frame again, which the drawing-only benchmark relies
    // on.
    void draw() {
        eng::Director* d = eng::Director::getInstance();
        backend->drawFrame(*d->getRenderer(), d->getWinSize(), d->getScaleX(), d->getScaleY());
    }

    // The order matters: the director goes first, with the scene that uses the textures and fonts,
    // then the backend, which was built on the display's renderer, then the display. The caches
    // are emptied last, when the scene no longer needs them.
    ~GameLikeScene() {
        eng::Director::reset();
        backend.reset();
        display.reset();
        eng::TrueTypeFont::purgeCache();
        eng::TextureCache::destroyInstance();
    }
};

void BM_GameLikeFrame(benchmark::State& state) {
    SDL_Init(0);
    {
        // The inner block ends the scene's life before SDL_Quit below, so the renderer and window
        // are destroyed while SDL is still up.
        GameLikeScene scene;
        if (!scene.open()) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        for (auto _ : state) {
            eng::Director::getInstance()->step(1.0f / 60);
            scene.draw();
        }
        // Both counters are read after the loop and describe the last frame only, not a sum or a
        // mean.
        state.counters["commands"] = static_cast<double>(eng::Director::getInstance()->getRenderer()->commands().size());
        state.counters["draw_calls"] = scene.backend->getDrawCalls();
    }
    SDL_Quit();
}
BENCHMARK(BM_GameLikeFrame)->Unit(benchmark::kMillisecond);

// The drawing alone, of the whole scene (63) or of one part (1 background,
// 2 tiles, 4 skeletons, 8 particles, 16 labels, 32 mask).
void BM_GameLikeDrawOnly(benchmark::State& state) {
    SDL_Init(0);
    {
        GameLikeScene scene;
        if (!scene.open(static_cast<unsigned>(state.range(0)))) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        // Builds the command list once, outside the timed loop; every iteration then draws that
        // same list.
        eng::Director::getInstance()->step(1.0f / 60);
        for (auto _ : state) scene.draw();
    }
    SDL_Quit();
}
// Arg(0) draws a scene with none of the parts. It gives the fixed cost of a frame, to be
// subtracted when comparing single parts.
BENCHMARK(BM_GameLikeDrawOnly)->Arg(63)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
