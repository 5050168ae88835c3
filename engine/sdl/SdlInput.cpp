/*
 * Drains SDL's event queue and turns each event into a touch, key or drop dispatched through the
 * Director's EventDispatcher, or into a state change the owner reads or is told of. handle()
 * carries state from one event to the next: whether a touch is open, the last mouse position and
 * the files gathered so far. An open touch ends once, as Ended or Cancelled, and touching_ guards
 * that order. Mouse positions are scaled by the pixel ratio before the Director converts them, so
 * a changed ratio affects only later events.
 */
#include "engine/sdl/SdlInput.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace eng {

namespace {
constexpr int kMouseTouchId = 0;

EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

KeyCode keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default:
            // The function keys are consecutive in both lists.
            if (key >= SDLK_F1 && key <= SDLK_F12)
                return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
            // handle() drops Unknown, so unmapped keys reach no listener.
            return KeyCode::Unknown;
    }
}
}  // namespace

Vec2 SdlInput::toDesign(int x, int y) const {
    return Director::getInstance()->convertFrameToDesign(
        {static_cast<float>(x) * ratio_.x, static_cast<float>(y) * ratio_.y});
}

void SdlInput::cancelTouch() {
    if (!touching_) return;
    // Cleared before the dispatch, so a listener that asks isTouching() already sees the touch
    // closed. Window events carry no mouse position, hence lastMouse_.
    touching_ = false;
    events()->dispatchTouch(EventTouch::Code::Cancelled, kMouseTouchId, lastMouse_);
}

void SdlInput::setActive(bool active) {
    // One minimise can raise several of the events that lead here; after the first, active_
    // already matches and the listener is not called again.
    if (active == active_) return;
    active_ = active;
    if (onActive_) onActive_(active);
}

// Reading clears the flag, so several size events handled between two calls count as one resize.
bool SdlInput::takeResized() {
    const bool r = resized_;
    resized_ = false;
    return r;
}

void SdlInput::poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: resized_ = true; break;
                case SDL_WINDOWEVENT_LEAVE: cancelTouch(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    cancelTouch();
                    setActive(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: setActive(true); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || touching_) break;
            lastMouse_ = toDesign(e.button.x, e.button.y);
            touching_ = true;
            events()->dispatchTouch(EventTouch::Code::Began, kMouseTouchId, lastMouse_);
            break;
        case SDL_MOUSEMOTION:
            // Tracked with no button down too, because drops are dispatched at this position.
            lastMouse_ = toDesign(e.motion.x, e.motion.y);
            if (touching_) events()->dispatchTouch(EventTouch::Code::Moved, kMouseTouchId, lastMouse_);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release after a cancel, such as a drag that left the window, finds no open touch
            // and sends no Ended.
            if (e.button.button != SDL_BUTTON_LEFT || !touching_) break;
            lastMouse_ = toDesign(e.button.x, e.button.y);
            touching_ = false;
            events()->dispatchTouch(EventTouch::Code::Ended, kMouseTouchId, lastMouse_);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;  // one press is one press
            const KeyCode key = keyFor(e.key.keysym.sym);
            if (key != KeyCode::Unknown) events()->dispatchKey(key, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_DROPBEGIN:
            dropping_ = true;
            dropped_.clear();
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                // The name is copied into the string before SDL's buffer is freed.
                dropped_.emplace_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            // Without a begin (older systems) every file is its own drop.
            if (!dropping_) {
                events()->dispatchDrop(dropped_, lastMouse_);
                dropped_.clear();
            }
            break;
        case SDL_DROPTEXT:
            if (e.drop.file) SDL_free(e.drop.file);
            break;
        case SDL_DROPCOMPLETE:
            if (e.drop.file) SDL_free(e.drop.file);
            dropping_ = false;
            // A drop that brought only text gathered no files and sends nothing.
            if (!dropped_.empty()) events()->dispatchDrop(dropped_, lastMouse_);
            dropped_.clear();
            break;
        default: break;
    }
}

}  // namespace eng
