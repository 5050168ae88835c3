/*
 * Owns the display, the drawing backend, the input and the optional sound of a desktop run, and
 * drives the director frame by frame. init must succeed before frames are run or drawn, since they
 * use the objects it creates. A frame runs the hook, input, any resize and the director's step in
 * that order, then draw passes the director's renderer to the backend and presents the result.
 */
#include "engine/sdl/SdlApplication.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/media/audio/SimpleAudioEngine.h"
#include "engine/sdl/FramePacer.h"
#include "engine/sdl/SdlAudioBackend.h"
#include "engine/sdl/SdlGpuBackend.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlRenderBackend.h"

namespace eng {

SdlApplication::SdlApplication() = default;

SdlApplication::~SdlApplication() {
    // The mixer closes with the backend; the engine goes back to silence.
    if (audio_) SimpleAudioEngine::getInstance()->setBackend(nullptr);
    // The backend was built on the display's renderer, so it goes before the display, and SDL
    // itself shuts down last.
    backend_.reset();
    display_.reset();
    if (sdlInit_) SDL_Quit();
}

bool SdlApplication::init(const ApplicationOptions& options, std::string* error) {
    // Remembered so that another init, say after the display failed to open, does not start SDL
    // twice. No subsystem is asked for here; the audio backend starts its own.
    if (!sdlInit_) {
        if (SDL_Init(0) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        sdlInit_ = true;
    }
    display_ = SdlDisplay::open(options.display, error);
    if (!display_) return false;
    accelerated_ = false;
    declined_.clear();
    if (!display_->isOffscreen() && !options.display.software) {
        const std::string device = SdlGpuBackend::deviceName(display_->getRenderer());
        const bool cpuGl = SdlGpuBackend::isSoftwareRasteriser(device);
        if (cpuGl && !options.acceptCpuGl) declined_ = device;
        if (!cpuGl || options.acceptCpuGl) {
            // When this gives nothing, backend_ stays empty and the software canvas below takes
            // over.
            if (auto gpu = SdlGpuBackend::create(display_->getRenderer())) {
                backend_ = std::move(gpu);
                accelerated_ = true;
            }
        }
    }
    if (!backend_) {
        // The canvas costs the same at any window size: a larger window
        // shows it scaled.
        auto software = std::make_unique<SdlRenderBackend>(display_->getRenderer());
        software->setMaxScale(options.maxCanvasScale);
        software->setDisplaySurface(display_->getSurface());
        backend_ = std::move(software);
    }
    input_ = std::make_unique<SdlInput>();
    if (options.audio) {
        // A missing sound device is no error: init goes on with audio_ still false.
        if (auto sound = SdlAudioBackend::open()) {
            SimpleAudioEngine::getInstance()->setBackend(std::move(sound));
            audio_ = true;
        }
    }
    // Uses both the display and the input, so it has to follow their creation.
    updateFrameSize();
    return true;
}

std::string SdlApplication::describeDrawing() const {
    if (!backend_) return "nothing (not initialised)";
    if (!declined_.empty()) return backend_->describe() + " (the window's GL, " + declined_ + ", draws on the CPU)";
    return backend_->describe();
}

void SdlApplication::updateFrameSize() {
    Director::getInstance()->setFrameSize(display_->getFrameSize());
    input_->setPixelRatio(display_->getPixelRatio());
}

void SdlApplication::frame(float dt) {
    Director* director = Director::getInstance();
    if (frameHook_) frameHook_();
    if (!display_->isOffscreen()) input_->poll();
    // Done before the step, so the director already works with the new size in this frame.
    if (input_->takeResized()) updateFrameSize();
    if (dt >= 0)
        director->step(dt);
    else
        director->mainLoop();
    draw();
}

void SdlApplication::draw() {
    Director* director = Director::getInstance();
    const Rect vp = director->getViewportInFrame();
    backend_->drawFrame(*director->getRenderer(), director->getWinSize(), director->getScaleX(),
                        director->getScaleY());
    // Rounded to the nearest whole pixel rather than cut off: an edge at 79.6 becomes 80.
    const SDL_Rect viewport{static_cast<int>(std::lround(vp.origin.x)), static_cast<int>(std::lround(vp.origin.y)),
                            static_cast<int>(std::lround(vp.size.width)), static_cast<int>(std::lround(vp.size.height))};
    backend_->present(viewport);
    display_->present();
}

long SdlApplication::run(long maxFrames) {
    Director* director = Director::getInstance();
    const bool offscreen = display_->isOffscreen();
    // Read once: a change of the interval during the run reaches neither the pacer nor the fixed
    // offscreen step.
    const double period = director->getAnimationInterval();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [ticks] { return static_cast<double>(SDL_GetPerformanceCounter()) / ticks; };
    // Offscreen frames run as fast as they can; a window's are paced by the
    // display's refresh where it waits for it at the game's rate, by sleeping
    // otherwise.
    const bool pace = !offscreen && FramePacer::needed(display_->hasVsync(), display_->getRefreshRate(), period);
    FramePacer pacer(period, now());
    long frames = 0;
    // Tested between frames, so a quit that arrives during a frame still lets that frame be drawn
    // and counted.
    while ((maxFrames <= 0 || frames < maxFrames) && !director->isEnding() && !input_->isQuitRequested()) {
        frame(offscreen ? static_cast<float>(period) : -1.0f);
        ++frames;
        if (!pace) continue;
        const double wait = pacer.afterFrame(now());
        // Whole milliseconds only: a wait of 0.0167 s sleeps 16 ms. The pacer measures from its
        // own ticks, so the part cut off comes back in the next wait instead of adding up.
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    return frames;
}

bool SdlApplication::saveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Nothing is written when the canvas cannot be read.
    return backend_->readCanvas(&rgba, &w, &h) && writePng(path, rgba, w, h);
}

}  // namespace eng
