/*
 * Splits a range of rows into bands that the worker threads and the caller take from a shared
 * counter. run publishes a Run under the mutex and raises generation_ to wake the workers;
 * takeBands then hands out bands without the lock, and whoever finishes the last one signals run.
 * Workers share ownership of the Run, so one that wakes late still reads valid counters.
 */
#include "engine/sdl/BandPool.h"

#include <algorithm>

namespace eng {

BandPool::BandPool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { workerLoop(); });
}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

int BandPool::defaultThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    // Past a handful the bands get too thin to pay for the wake-ups.
    return static_cast<int>(std::clamp(n, 1u, 6u));
}

void BandPool::takeBands(Run& r) {
    for (;;) {
        const int band = r.next.fetch_add(1);
        if (band >= r.bands) return;
        const int y0 = band * r.bandRows;
        (*r.work)(y0, std::min(r.rows, y0 + r.bandRows));
        if (r.done.fetch_add(1) + 1 == r.bands) {
            // The lock keeps the signal from falling between the waiter's test of done and its
            // going to sleep, which would leave run waiting for good.
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
}

void BandPool::run(int rows, int bandRows, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    bandRows = std::max(1, bandRows);
    if (workers_.empty() || rows <= bandRows) {
        for (int y = 0; y < rows; y += bandRows) work(y, std::min(rows, y + bandRows));
        return;
    }
    auto r = std::make_shared<Run>();
    r->work = &work;
    r->rows = rows;
    r->bandRows = bandRows;
    // Rounded up: 100 rows in bands of 16 make 7, the last one covering rows 96 to 99.
    r->bands = (rows + bandRows - 1) / bandRows;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = r;
        ++generation_;
    }
    wake_.notify_all();
    takeBands(*r);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return r->done.load() == r->bands; });
    current_.reset();
}

void BandPool::workerLoop() {
    unsigned long seen = 0;
    for (;;) {
        std::shared_ptr<Run> r;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            r = current_;
        }
        // A run already over leaves nothing to take (its work is never called).
        if (r) takeBands(*r);
    }
}

}  // namespace eng
