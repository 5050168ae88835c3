#pragma once
// What turns a frame's command list into pixels and shows them in the
// display: the software canvas (offscreen runs, tests, machines without a
// GPU) or the display's accelerated renderer. Both read the same commands in
// Renderer::sorted() order, so both draw the same scene.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"

namespace eng {

class SdlFrameBackend {
public:
    virtual ~SdlFrameBackend() = default;

    // Draws the commands into the frame's canvas: the design area of
    // designSize units at the given pixels per unit (the canvas may be drawn
    // smaller and scaled when shown). False when the canvas cannot be made.
    virtual bool drawFrame(const Renderer& commands, const Size& designSize, float scaleX, float scaleY,
                           Color4B background = {0, 0, 0, 255}) = 0;
    // Shows the canvas in the display at `viewport` (pixels, y down),
    // scaled to fit it, and fills the rest with the bar colour.
    virtual void present(const SDL_Rect& viewport, Color4B bars = {0, 0, 0, 255}) = 0;
    // The canvas's pixels as RGBA rows top down; false before the first frame.
    virtual bool readCanvas(std::vector<std::uint8_t>* rgba, int* width, int* height) = 0;
    virtual int getCanvasWidth() const = 0;
    virtual int getCanvasHeight() const = 0;
    // Batches and fills sent in the last frame.
    virtual int getDrawCalls() const = 0;
    // Which path draws, for the log ("software canvas 720x1280", ...).
    virtual std::string describe() const = 0;
};

}  // namespace eng
