#pragma once
// Threads that share out the rows of a picture: run() cuts the rows into
// bands, and the threads (the caller's one among them) take bands until
// none is left; run() returns once every band is done. A thread that wakes
// late finds nothing left and sleeps again, so a busy machine slows a run
// down to the caller's own pace, never below it. The work must touch only
// its own rows; nothing else crosses the threads.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class BandPool {
public:
    // `threads` in all, the caller's included (1: all on the caller's).
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int getThreads() const { return static_cast<int>(workers_.size()) + 1; }
    // Calls work(y0, y1) for bands of at most bandRows rows covering [0, rows).
    void run(int rows, int bandRows, const std::function<void(int y0, int y1)>& work);

    // Threads worth using on this machine for drawing.
    static int defaultThreads();

private:
    struct Run {
        const std::function<void(int, int)>* work;
        int rows, bandRows, bands;
        std::atomic<int> next{0}, done{0};
    };
    void workerLoop();
    void takeBands(Run& r);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    unsigned long generation_ = 0;
    bool stopping_ = false;
    std::shared_ptr<Run> current_;
};

}  // namespace eng
