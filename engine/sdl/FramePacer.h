#pragma once
// Keeps a window's frames at a steady rate when presenting does not wait for
// the display: after each frame it says how long to sleep until the next
// tick. Ticks are counted from the start, so sleeps that the system cuts
// short or lets run long even out instead of adding up; after a stall of
// more than a frame the count starts again from now rather than rushing
// through the frames that were missed.
namespace eng {

class FramePacer {
public:
    // period: seconds per frame; start: the clock when the first frame begins.
    FramePacer(double period, double start) : period_(period), next_(start) {}

    // The frame that ended at `now` is done: seconds to wait (0: go on at once).
    double afterFrame(double now);

    // Whether frames need pacing here: presenting does not wait for the
    // display, or the display refreshes faster than the game's rate (a
    // 120 Hz screen would otherwise run it at 120 frames a second). A
    // refresh rate of 0 is unknown and taken to be the game's.
    static bool needed(bool vsync, int refreshHz, double period);

private:
    double period_;
    double next_;
};

}  // namespace eng
