#pragma once
// Where start-up time goes, for larder-play --timing: when main began, when
// the first frame and the first frame of the cover had been drawn (counted
// from the process start as the kernel recorded it), how long the game's
// one-time service start took, and the slowest frame on the way. Offscreen
// the frames run back to back, so the figures are the work itself; in a
// window they include the logo's fades, which last 2.5 s by design.
#include <chrono>
#include <string>

namespace larder::desktop {

class StartupTiming {
public:
    StartupTiming();

    // Called at the start of every frame (the application's frame hook):
    // the frame before it has been drawn and shown.
    void frameBegins();

    bool sawCover() const { return coverFrames_ > 0; }
    // One line of figures in milliseconds.
    std::string report() const;

    // Milliseconds from the process start to now; -1 where the system does
    // not say when the process started.
    static double sinceProcessStart();

private:
    using Clock = std::chrono::steady_clock;
    double msSinceMain(Clock::time_point t) const;

    Clock::time_point main_;
    double mainAt_ = -1;  // ms after the process start
    Clock::time_point lastFrame_;
    Clock::time_point firstFrame_;
    Clock::time_point coverFrame_;
    long frames_ = 0;
    long coverFrames_ = 0;
    double slowest_ = 0;
    long slowestFrame_ = 0;  // 1 is the first frame
};

}  // namespace larder::desktop
