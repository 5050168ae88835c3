#pragma once
// Turns SDL's window events into the engine's input: the left mouse button as
// one touch (began, moved, ended; cancelled when the window loses the mouse or
// the focus), Escape and Backspace as the back key, files dropped on the
// window as one drop event, and closing the window as a request to quit.
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Geometry.h"

namespace eng {

class SdlInput {
public:
    // Handles one event. Drop events' file names are SDL's to free, and are
    // freed here, as SDL asks of whoever takes the event.
    void handle(const SDL_Event& event);
    // Reads every pending SDL event.
    void poll();

    bool isQuitRequested() const { return quit_; }
    void clearQuit() { quit_ = false; }
    // The window changed size since the last call.
    bool takeResized();
    bool isTouching() const { return touching_; }

    // Told false when the window is minimised, hidden or loses the focus, and
    // true when it comes back; once per change.
    void setActiveListener(std::function<void(bool active)> listener) { onActive_ = std::move(listener); }
    bool isActive() const { return active_; }

    // Drawable pixels per window unit, for windows on dense screens.
    void setPixelRatio(const Vec2& ratio) { ratio_ = ratio; }

private:
    Vec2 toDesign(int x, int y) const;
    void cancelTouch();
    void setActive(bool active);

    bool quit_ = false;
    bool resized_ = false;
    bool touching_ = false;
    bool dropping_ = false;
    bool active_ = true;
    std::function<void(bool)> onActive_;
    Vec2 ratio_{1, 1};
    Vec2 lastMouse_;  // design units
    std::vector<std::string> dropped_;
};

}  // namespace eng
