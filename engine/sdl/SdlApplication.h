#pragma once
// The desktop frame loop: reads input, runs the director, draws its command
// list and shows it, at 60 frames a second (the display's refresh paces it
// where it offers vsync, a timer otherwise). Offscreen it steps a fixed 1/60 s
// per frame, so runs are repeatable, and can save the design area as a PNG.
#include <functional>
#include <memory>
#include <string>

#include "engine/sdl/SdlDisplay.h"

namespace eng {

class SdlInput;
class SdlFrameBackend;

struct ApplicationOptions {
    DisplayOptions display;
    bool audio = true;  // silent when false or when no device opens
    // The software canvas's pixels per design unit at most (0: as many as the
    // window has).
    float maxCanvasScale = 1;
    // A GL driver that draws on the CPU counts as no GPU (the software
    // canvas is faster) unless this is set (tests and benchmarks of the
    // accelerated path on such a machine).
    bool acceptCpuGl = false;
};

class SdlApplication {
public:
    SdlApplication();
    ~SdlApplication();
    SdlApplication(const SdlApplication&) = delete;
    SdlApplication& operator=(const SdlApplication&) = delete;

    // Opens the display, the drawing and (if asked and possible) the sound,
    // and tells the director the frame size. False with the reason in *error.
    bool init(const ApplicationOptions& options, std::string* error = nullptr);

    // Runs frames until the window is closed, the director is asked to end,
    // or maxFrames (0: no limit) have run. The number of frames run.
    long run(long maxFrames = 0);
    // One frame of dt seconds (offscreen and tests) or of the clock (dt < 0).
    void frame(float dt);
    // Draws the director's last commands and shows them (no step).
    void draw();

    // Called at the start of every frame, before input and the director.
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

    // The design area of the last frame as a PNG.
    bool saveScreenshot(const std::string& path);

    SdlDisplay& getDisplay() { return *display_; }
    // What draws the frames: the display's accelerated renderer where the
    // window has one, else the software canvas (drawn at most at the design
    // size and scaled when shown).
    SdlFrameBackend& getBackend() { return *backend_; }
    bool isAccelerated() const { return accelerated_; }
    // Which path draws, for the log.
    std::string describeDrawing() const;
    SdlInput& getInput() { return *input_; }
    bool hasAudio() const { return audio_; }

private:
    void updateFrameSize();

    std::unique_ptr<SdlDisplay> display_;
    std::unique_ptr<SdlFrameBackend> backend_;
    std::unique_ptr<SdlInput> input_;
    std::function<void()> frameHook_;
    bool audio_ = false;
    bool accelerated_ = false;
    std::string declined_;  // a GL device on the CPU passed over for the software canvas
    bool sdlInit_ = false;
};

}  // namespace eng
