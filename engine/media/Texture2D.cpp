/*
 * Decodes PNG and JPEG bytes into tightly packed RGBA rows and wraps such rows in autoreleased
 * textures. createWithImageData does both steps in a row; a worker can run decodeImage alone and
 * leave createWithPixels to the thread that owns the objects. A texture also carries a backend's
 * handle together with the callback that frees it.
 */
#include "engine/media/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>

namespace eng {

Texture2D* Texture2D::createWithImageData(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (!decodeImage(bytes.data(), bytes.size(), &pixels, &w, &h)) return nullptr;
    return createWithPixels(std::move(pixels), w, h, path);
}

void Texture2D::prepareDecoders() {
    // The initialiser of a local static runs once, so repeated calls do no further work.
    static const bool ready = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)ready;
}

void Texture2D::releaseThreadState() { SDL_TLSCleanup(); }

bool Texture2D::decodeImage(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>* rgba, int* width,
                            int* height) {
    // SDL takes the length as an int, so a larger size would not survive the cast below.
    if (bytes == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return false;
    // Only the two formats the game ships are decoded: the library's own
    // detection would also hand outside bytes to decoders never meant for
    // them (SVG, TGA, ...).
    SDL_Surface* decoded = IMG_isPNG(rw) ? IMG_LoadPNG_RW(rw) : IMG_isJPG(rw) ? IMG_LoadJPG_RW(rw) : nullptr;
    // The two loaders leave the stream open, so it is closed here, ahead of the null check, for
    // success and failure alike.
    SDL_RWclose(rw);
    if (!decoded) return false;
    // Pictures with an alpha channel usually decode straight into RGBA8;
    // only the others (palette, RGB, grey) need converting.
    SDL_Surface* surface = decoded;
    // RGBA32 means the byte order R, G, B, A in memory on any machine; alphaAt counts on alpha
    // being the fourth byte.
    if (decoded->format->format != SDL_PIXELFORMAT_RGBA32) {
        surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        if (!surface) return false;
    }
    const int w = surface->w, h = surface->h;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    rgba->resize(row * static_cast<std::size_t>(h));
    SDL_LockSurface(surface);
    const auto* src = static_cast<const std::uint8_t*>(surface->pixels);
    // The pitch may be longer than width * 4. When they are equal one copy does it; otherwise the
    // rows are copied singly to leave the padding behind.
    if (static_cast<std::size_t>(surface->pitch) == row) {
        std::copy(src, src + rgba->size(), rgba->begin());
    } else {
        for (int y = 0; y < h; ++y)
            std::copy(src + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                      src + static_cast<std::ptrdiff_t>(y) * surface->pitch + row,
                      rgba->begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    *width = w;
    *height = h;
    return w > 0 && h > 0;
}

Texture2D* Texture2D::createWithPixels(std::vector<std::uint8_t> rgba, int width, int height, const std::string& path) {
    // The exact size test (2 x 3 pixels need 24 bytes) is what lets alphaAt index after checking
    // only the coordinates.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return nullptr;
    auto* t = new Texture2D();
    t->pixels_ = std::move(rgba);
    t->width_ = width;
    t->height_ = height;
    t->path_ = path;
    // A caller that wants to keep the texture must take its own reference, as the cache does with
    // its RefPtr.
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (handle_ && releaseHandle_) releaseHandle_(handle_);
}

std::uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // In a picture 4 wide, pixel (1, 2) has its alpha at (2 * 4 + 1) * 4 + 3 = 39.
    return pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4 + 3];
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> release) {
    // The old handle goes to the callback it came with, so this has to happen before either is
    // replaced.
    if (handle_ && releaseHandle_) releaseHandle_(handle_);
    handle_ = handle;
    releaseHandle_ = std::move(release);
}

}  // namespace eng
