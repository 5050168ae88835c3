#pragma once
// One worker thread for long jobs (archive extraction, comparison, patching).
// A job runs on the worker; its completion callback is handed back to the
// main thread through the scheduler's queue and runs in a later frame.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class AsyncTaskPool {
public:
    static AsyncTaskPool* getInstance();
    // Waits for queued jobs, then stops the worker (tests; the process end).
    static void destroyInstance();

    AsyncTaskPool();
    ~AsyncTaskPool();
    AsyncTaskPool(const AsyncTaskPool&) = delete;
    AsyncTaskPool& operator=(const AsyncTaskPool&) = delete;

    // `done` (optional) runs on the main thread after `job` has finished.
    void enqueue(std::function<void()> job, std::function<void()> done = {});
    // Blocks until every job queued so far has run (not their callbacks).
    void waitIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace eng
