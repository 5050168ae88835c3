/*
 * Runs queued jobs one at a time, in order, on a single worker thread. The mutex guards the queue
 * and both flags, but a job runs unlocked, so others can be queued meanwhile. Destruction lets the
 * worker drain the queue before joining it.
 */
#include "engine/core/AsyncTaskPool.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {
std::unique_ptr<AsyncTaskPool>& slot() {
    static std::unique_ptr<AsyncTaskPool> pool;
    return pool;
}
}  // namespace

AsyncTaskPool* AsyncTaskPool::getInstance() {
    if (!slot()) slot() = std::make_unique<AsyncTaskPool>();
    return slot().get();
}

void AsyncTaskPool::destroyInstance() { slot().reset(); }

// The thread is the last member declared, so the mutex, conditions and queue exist before run uses
// them.
AsyncTaskPool::AsyncTaskPool() : worker_([this] { run(); }) {}

AsyncTaskPool::~AsyncTaskPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the worker cannot miss it between its check and its sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void AsyncTaskPool::enqueue(std::function<void()> job, std::function<void()> done) {
    // The scheduler is looked up here, on the main thread, not by the worker.
    Scheduler* scheduler = done ? Director::getInstance()->getScheduler() : nullptr;
    auto wrapped = [job = std::move(job), done = std::move(done), scheduler]() mutable {
        if (job) job();
        if (done) scheduler->performFunctionInMainThread(std::move(done));
    };
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.emplace_back(std::move(wrapped));
    }
    wake_.notify_one();
}

void AsyncTaskPool::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, since the last job may still be running.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void AsyncTaskPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and everything queued has run
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the same lock as the pop, so waitIdle never sees a taken job as finished.
            busy_ = true;
        }
        job();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

}  // namespace eng
