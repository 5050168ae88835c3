#pragma once
// A one-line progress bar on a terminal: "[#####.....] 120/3000 games
// 41.2/s 1m10s left". Redrawn at most ten times a second from whichever
// thread finished a game; says nothing when the stream is not a terminal.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace larder {

class ProgressBar {
public:
    ProgressBar(std::FILE* stream, std::size_t total, std::string unit);
    void advance(std::size_t done = 1);
    // Draws the last state and ends the line.
    void finish();
    bool shown() const { return shown_; }

    // The bar's text for `done` of `total` after `seconds`, `width` marks wide.
    static std::string line(std::size_t done, std::size_t total, double seconds, const std::string& unit,
                            int width = 30);

private:
    void draw(bool force);

    std::FILE* stream_;
    std::size_t total_, done_ = 0;
    std::string unit_;
    bool shown_;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
    std::mutex mutex_;
};

}  // namespace larder
