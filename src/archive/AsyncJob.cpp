#include "archive/AsyncJob.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// One worker thread for the archive jobs, started on first use and joined
// when the process ends. Jobs run in the order they were handed over.
class Worker {
public:
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void post(IRunnable* job) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        jobs_.emplace_back(job);
        ++pending_;
        wake_.notify_all();
    }

    void waitIdle() {
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping with nothing left
            std::unique_ptr<IRunnable> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job->execute();
            job.reset();
            lock.lock();
            if (--pending_ == 0) drained_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::deque<std::unique_ptr<IRunnable>> jobs_;
    int pending_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

Worker& worker() {
    static Worker w;
    return w;
}
}  // namespace

void doAsync(IRunnable* job) {
    if (job != nullptr) worker().post(job);
}

void waitForAsyncJobs() { worker().waitIdle(); }
