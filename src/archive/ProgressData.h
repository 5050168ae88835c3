#pragma once
// Progress of a job on a worker thread, polled by the main thread each frame.
// total, done and idle are atomic; the worker sets idle last, after closing
// its files, so a main thread that sees idle may use the results at once.
#include <atomic>
#include <mutex>
#include <string>

namespace larder {

class CProgressData {
public:
    virtual ~CProgressData() = default;

    int getTotal() const { return total.load(); }
    int getDone() const { return done.load(); }
    bool isIdle() const { return idle.load(); }
    // Whether the last finished job did what it was asked.
    bool succeeded() const { return ok.load(); }
    // The last job's result count (files added + modified + deleted).
    int getResult() const { return result.load(); }
    std::string getMessage() const {
        std::lock_guard lock(messageMutex_);
        return message_;
    }
    void setMessage(std::string text) {
        std::lock_guard lock(messageMutex_);
        message_ = std::move(text);
    }

    std::atomic<int> total{0};
    std::atomic<int> done{0};
    std::atomic<bool> idle{true};
    std::atomic<bool> ok{false};
    std::atomic<int> result{0};

private:
    mutable std::mutex messageMutex_;
    std::string message_;
};

}  // namespace larder
