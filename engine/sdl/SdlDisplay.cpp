/*
 * Opens the place frames go to, a window with a renderer or a memory surface with SDL's software
 * renderer, and moves pictures between files and RGBA bytes. open() fills the display step by step
 * and returns null at the first failure, leaving the destructor to release whatever was already
 * made. The other methods tell the two kinds apart by which of the window and surface pointers is
 * set. The two picture functions at the end use no display at all.
 */
#include "engine/sdl/SdlDisplay.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace eng {

namespace {
void setError(std::string* error, const std::string& what) {
    // SDL's message is read here, before the half-built display is destroyed on return, since the
    // cleanup calls could replace it.
    if (error) *error = what + ": " + SDL_GetError();
}
}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(const DisplayOptions& options, std::string* error) {
    std::unique_ptr<SdlDisplay> d(new SdlDisplay());
    d->title_ = options.title;
    if (options.offscreen) {
        // Each side falls back by itself: a width of 0 with a height of 600 gives 720 x 600.
        const int w = options.width > 0 ? options.width : 720;
        const int h = options.height > 0 ? options.height : 1280;
        d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!d->surface_) {
            setError(error, "offscreen surface");
            return nullptr;
        }
        // The renderer draws straight into the surface, so the surface has to outlive it.
        d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
        if (!d->renderer_) {
            setError(error, "software renderer");
            return nullptr;
        }
        return d;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError(error, "video");
        return nullptr;
    }
    // Set only once the subsystem has started, so that the destructor's quit matches exactly one
    // init. The offscreen path never sets it.
    d->ownsVideo_ = true;
    int w = options.width, h = options.height;
    // One missing side discards the other too, which keeps the shape at 9:16.
    if (w <= 0 || h <= 0) {
        // The design's 9:16 shape at most 90% of the screen's usable height.
        SDL_Rect usable{0, 0, 720, 1280};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1280};
        // A usable height of 1040 gives 936, and the width follows as 936 * 720 / 1280 = 526.
        h = std::clamp(usable.h * 9 / 10, 320, 1280);
        w = h * 720 / 1280;
    }
    d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d->window_) {
        setError(error, "window");
        return nullptr;
    }
    // Presenting waits for the display where it can (the flag and the hint
    // both, as renderers differ in which they read).
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, options.vsync ? "1" : "0");
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!options.software)
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    // Reached both when software was asked for and when the accelerated renderer could not be
    // made.
    if (!d->renderer_) d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!d->renderer_) {
        setError(error, "renderer");
        return nullptr;
    }
    SDL_RendererInfo info{};
    // Keeps what the renderer reports, which may differ from what was asked for.
    if (SDL_GetRendererInfo(d->renderer_, &info) == 0) d->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return d;
}

SdlDisplay::~SdlDisplay() {
    // The renderer goes before the surface or window it draws to, and the video subsystem last.
    // Each check matters because open() may have stopped halfway.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlDisplay::getFrameSize() const {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlDisplay::getPixelRatio() const {
    if (!window_) return {1, 1};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size f = getFrameSize();
    if (ww <= 0 || wh <= 0) return {1, 1};
    // A drawable 1080 pixels wide in a window of 540 units gives 2. The check above keeps a zero
    // window size from being divided by.
    return {f.width / static_cast<float>(ww), f.height / static_cast<float>(wh)};
}

int SdlDisplay::getRefreshRate() const {
    if (!window_) return 0;
    const int index = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode{};
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlDisplay::setTitle(const std::string& title) {
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlDisplay::present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

bool SdlDisplay::readFrame(std::vector<std::uint8_t>* rgba, int* width, int* height) const {
    if (!renderer_) return false;
    const Size f = getFrameSize();
    const int w = static_cast<int>(f.width), h = static_cast<int>(f.height);
    if (w <= 0 || h <= 0) return false;
    // The buffer is resized before the read, so a failed read still replaces its contents, while
    // width and height are written only on success.
    rgba->assign(static_cast<std::size_t>(w) * h * 4, 0);
    // SDL reads from the current target, so the display's own is selected first, and it stays
    // selected afterwards.
    SDL_SetRenderTarget(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), w * 4) != 0) return false;
    *width = w;
    *height = h;
    return true;
}

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    // The surface below trusts the size it is told, so a short buffer has to be refused here: 720
    // x 1280 needs 3686400 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    // The surface only borrowed the caller's pixels, so freeing it leaves rgba intact.
    SDL_FreeSurface(s);
    return ok;
}

bool readPicture(const std::string& path, std::vector<std::uint8_t>* rgba, int* width, int* height) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    // PNG and JPEG only, as the game's own pictures.
    SDL_Surface* loaded = IMG_isPNG(rw) ? IMG_LoadPNG_RW(rw) : IMG_isJPG(rw) ? IMG_LoadJPG_RW(rw) : nullptr;
    // The loaders leave the source open, so it is closed here whether or not a picture came out.
    SDL_RWclose(rw);
    if (!loaded) return false;
    // Palette, 24-bit and other layouts all become four bytes per pixel, which the copy below
    // counts on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    rgba->resize(static_cast<std::size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y) {
        // Rows are copied one by one because the surface's pitch may be wider than w * 4, while
        // the output has no gaps.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        std::copy(row, row + s->w * 4, rgba->begin() + static_cast<std::ptrdiff_t>(y) * s->w * 4);
    }
    *width = s->w;
    *height = s->h;
    SDL_FreeSurface(s);
    return true;
}

}  // namespace eng
