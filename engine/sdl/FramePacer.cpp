#include "engine/sdl/FramePacer.h"

#include <cmath>

namespace eng {

double FramePacer::afterFrame(double now) {
    if (!(period_ > 0) || !std::isfinite(now)) return 0;
    next_ += period_;
    if (next_ > now) return next_ - now;
    if (now - next_ > period_) next_ = now;  // a stall: start counting again
    return 0;
}

bool FramePacer::needed(bool vsync, int refreshHz, double period) {
    if (!vsync) return true;
    if (refreshHz <= 0 || !(period > 0)) return false;
    // Up to 2% faster than the game's rate passes for the same (59.94 Hz and
    // 60 Hz screens both run a 60 fps game on vsync alone).
    return refreshHz * period > 1.02;
}

}  // namespace eng
