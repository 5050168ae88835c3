#include "engine/media/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

namespace eng {

Texture2D* Texture2D::createWithImageData(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    const int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return createWithPixels(std::move(pixels), w, h, path);
}

Texture2D* Texture2D::createWithPixels(std::vector<std::uint8_t> rgba, int width, int height, const std::string& path) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return nullptr;
    auto* t = new Texture2D();
    t->pixels_ = std::move(rgba);
    t->width_ = width;
    t->height_ = height;
    t->path_ = path;
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (handle_ && releaseHandle_) releaseHandle_(handle_);
}

std::uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4 + 3];
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> release) {
    if (handle_ && releaseHandle_) releaseHandle_(handle_);
    handle_ = handle;
    releaseHandle_ = std::move(release);
}

}  // namespace eng
