#pragma once
// Where frames end up: a desktop window, or (offscreen) a memory surface of a
// given size drawn by SDL's software renderer, which needs no display at all.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

struct DisplayOptions {
    bool offscreen = false;
    // Pixels; 0 picks a size that fits the screen (window) or the design size (offscreen).
    int width = 0, height = 0;
    std::string title = "larder";
    bool vsync = true;
    // Windows only: force SDL's software renderer.
    bool software = false;
};

class SdlDisplay {
public:
    // Null (and the reason in *error) when SDL cannot give a window or renderer.
    static std::unique_ptr<SdlDisplay> open(const DisplayOptions& options, std::string* error = nullptr);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    SDL_Renderer* getRenderer() const { return renderer_; }
    SDL_Window* getWindow() const { return window_; }
    // Offscreen: the memory the frames land in (null for a window).
    SDL_Surface* getSurface() const { return surface_; }
    bool isOffscreen() const { return window_ == nullptr; }
    // Presenting waits for the display's refresh.
    bool hasVsync() const { return vsync_; }
    // The refresh rate of the screen the window is on (Hz); 0 when unknown or offscreen.
    int getRefreshRate() const;
    // The drawable size in pixels (more than the window's size on dense screens).
    Size getFrameSize() const;
    // Drawable pixels per window unit (mouse positions come in window units).
    Vec2 getPixelRatio() const;
    void setTitle(const std::string& title);
    const std::string& getTitle() const { return title_; }
    void present();
    // The last presented frame, RGBA rows top down.
    bool readFrame(std::vector<std::uint8_t>* rgba, int* width, int* height) const;

private:
    SdlDisplay() = default;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    bool ownsVideo_ = false;
    std::string title_;
};

// Writes RGBA rows (top down) as a PNG; false when the file cannot be written.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);
// Reads a PNG (or any picture SDL_image knows) as RGBA rows; false when unreadable.
bool readPicture(const std::string& path, std::vector<std::uint8_t>* rgba, int* width, int* height);

}  // namespace eng
