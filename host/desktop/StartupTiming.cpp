/*
 * Measures start-up by noting clock times at the start of each frame and adding the age the
 * process had when main began. A frame's end is known only when the next one begins, so the
 * figures lag one call behind. The slowest frame is tracked until the cover has been drawn.
 */
#include "host/desktop/StartupTiming.h"

#include <fmt/core.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/AppInit.h"
#include "tools/FlowBot.h"

namespace larder::desktop {

double StartupTiming::sinceProcessStart() {
    // Field 22 of /proc/self/stat: the start in clock ticks after boot.
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    const std::size_t close = line.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    // Skips the bracket and the space after it, so the first word read is field 3.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) start = std::stoull(field);
    const long ticks = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (start == 0 || ticks <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    // Both times count from boot: at 100 ticks a second, a start of 12345 is 123450 ms.
    return nowMs - static_cast<double>(start) * 1000.0 / static_cast<double>(ticks);
}

// lastFrame_ copies main_, so main_ must stay declared before it.
StartupTiming::StartupTiming() : main_(Clock::now()), mainAt_(sinceProcessStart()), lastFrame_(main_) {}

double StartupTiming::msSinceMain(Clock::time_point t) const {
    return std::chrono::duration<double, std::milli>(t - main_).count();
}

void StartupTiming::frameBegins() {
    const Clock::time_point now = Clock::now();
    if (frames_ > 0) {
        const double took = std::chrono::duration<double, std::milli>(now - lastFrame_).count();
        // Tested before coverFrames_ is set below, so the frame that first shows the cover still
        // counts.
        if (coverFrames_ == 0 && took > slowest_) {
            slowest_ = took;
            slowestFrame_ = frames_;
        }
        if (frames_ == 1) firstFrame_ = now;
        if (coverFrames_ == 0 && runningScreenName() == "cover") {
            coverFrame_ = now;
            coverFrames_ = frames_;
        }
    }
    lastFrame_ = now;
    ++frames_;
}

std::string StartupTiming::report() const {
    // The process start is known to a clock tick (10 ms); main's own clock is exact.
    const double base = mainAt_ < 0 ? 0 : mainAt_;
    std::string out = fmt::format("larder-play timing: main {:.0f} ms after the process start", base);
    // The second call sets firstFrame_, so it is valid only once frames_ exceeds 1.
    if (frames_ > 1) out += fmt::format("; first frame drawn at {:.1f} ms", base + msSinceMain(firstFrame_));
    if (isAppInitDone())
        out += fmt::format("; appInit {:.2f} ms", appInitMilliseconds());
    else
        out += "; appInit not run yet";
    if (coverFrames_ > 0)
        out += fmt::format("; first cover frame drawn at {:.1f} ms ({} frames, the slowest frame {} of {:.1f} ms)",
                           base + msSinceMain(coverFrame_), coverFrames_, slowestFrame_, slowest_);
    else
        out += "; the cover was not reached";
    return out;
}

}  // namespace larder::desktop
