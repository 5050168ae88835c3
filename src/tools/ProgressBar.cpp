/*
 * Keeps a count of finished work and redraws it over the same terminal line. advance and finish
 * take the mutex and then call draw, which relies on it being held; line builds the text from its
 * arguments alone.
 */
#include "tools/ProgressBar.h"

#include <unistd.h>

#include <algorithm>

#include <fmt/format.h>

namespace larder {

// A null stream simply shows nothing. start_ must stay declared before lastDrawn_, which is
// initialised from it.
ProgressBar::ProgressBar(std::FILE* stream, std::size_t total, std::string unit)
    : stream_(stream), total_(total), unit_(std::move(unit)), shown_(stream && ::isatty(::fileno(stream))),
      start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {}

std::string ProgressBar::line(std::size_t done, std::size_t total, double seconds, const std::string& unit,
                              int width) {
    const double share = total ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 1.0;
    // Rounds down, so the bar is full only at the end: 2999 of 3000 at width 30 gives 29 marks.
    const int marks = static_cast<int>(share * width);
    std::string s = "[" + std::string(static_cast<std::size_t>(marks), '#') +
                    std::string(static_cast<std::size_t>(width - marks), '.') + "] ";
    s += fmt::format("{}/{} {}", done, total, unit);
    if (seconds > 0 && done > 0) {
        const double rate = static_cast<double>(done) / seconds;
        s += fmt::format(" {:.1f}/s", rate);
        if (done < total) {
            const long left = static_cast<long>(static_cast<double>(total - done) / rate + 0.5);
            s += left >= 60 ? fmt::format(" {}m{:02}s left", left / 60, left % 60) : fmt::format(" {}s left", left);
        }
    }
    return s;
}

void ProgressBar::advance(std::size_t done) {
    std::lock_guard lock(mutex_);
    done_ += done;
    draw(false);
}

void ProgressBar::finish() {
    std::lock_guard lock(mutex_);
    if (!shown_) return;
    draw(true);
    std::fputc('\n', stream_);
    std::fflush(stream_);
}

void ProgressBar::draw(bool force) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // The update that reaches the total is drawn even within the 100 ms, so the bar doesn't stop
    // short.
    if (!force && now - lastDrawn_ < std::chrono::milliseconds(100) && done_ < total_) return;
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier text left behind.
    std::fprintf(stream_, "\r%s\x1b[K", line(done_, total_, seconds, unit_).c_str());
    std::fflush(stream_);
}

}  // namespace larder
