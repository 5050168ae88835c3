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

void BandPool::takeBands() {
    for (;;) {
        const int y0 = next_.fetch_add(bandRows_);
        if (y0 >= rows_) return;
        (*work_)(y0, std::min(rows_, y0 + bandRows_));
    }
}

void BandPool::run(int rows, int bandRows, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    bandRows = std::max(1, bandRows);
    if (workers_.empty() || rows <= bandRows) {
        for (int y = 0; y < rows; y += bandRows) work(y, std::min(rows, y + bandRows));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        rows_ = rows;
        bandRows_ = bandRows;
        next_.store(0);
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    takeBands();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    work_ = nullptr;
}

void BandPool::workerLoop() {
    unsigned long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        takeBands();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
}

}  // namespace eng
