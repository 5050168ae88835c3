/*
 * Turns a payment request into a call of a channel's native callback, at once, twice, after a
 * delay, on the next run or not at all. Each callback goes through send, which picks the code and
 * counts it. Late answers run on threads of their own that share mutex_ with the caller; it guards
 * the list of threads, the count and the closing flag, and is not held while a callback runs.
 */
#include "host/desktop/PaymentSandbox.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "hostapi/HostCallbacks.h"

namespace larder::desktop {

PaymentSandbox::PaymentSandbox(PaymentSandboxSettings settings, std::string payType)
    : settings_(std::move(settings)), payType_(std::move(payType)) {}

PaymentSandbox::~PaymentSandbox() {
    {
        // Set under the lock, so a waiting thread cannot test closing_ and then miss the wake-up.
        // The lock is let go before the joins because the threads need it to finish.
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    cancel_.notify_all();
    for (Late& l : late_) l.thread.join();
}

void PaymentSandbox::joinFinished(std::unique_lock<std::mutex>& lock) {
    // A finished thread only has to return; it takes no lock after saying
    // it is finished, so it can be joined with the lock let go.
    std::list<Late> done;
    for (auto it = late_.begin(); it != late_.end();) {
        // The next position is taken first, as splice moves the element into the other list. It
        // moves no Late object, so the pointers held by threads stay good.
        auto next = std::next(it);
        if (it->finished) done.splice(done.end(), late_, it);
        it = next;
    }
    // The caller's lock is open during the joins, so anything it read under the lock before this
    // call may have changed.
    lock.unlock();
    for (Late& l : done) l.thread.join();
    lock.lock();
}

std::size_t PaymentSandbox::lateThreads() {
    std::unique_lock<std::mutex> lock(mutex_);
    joinFinished(lock);
    return late_.size();
}

int PaymentSandbox::sendKept() {
    if (settings_.keptFile.empty()) return 0;
    std::ifstream in(settings_.keptFile);
    if (!in) return 0;
    std::vector<std::string> channels;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) channels.push_back(line);
    in.close();
    // The file goes before the first callback, so no answer is sent again by a later run. Lines
    // that name no channel are dropped and not counted.
    std::remove(settings_.keptFile.c_str());
    int n = 0;
    for (const std::string& c : channels) n += send(c, true) ? 1 : 0;
    return n;
}

int PaymentSandbox::answersSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
}

// Call without mutex_ held: it is taken at the end for the count, and the callbacks run outside
// it.
bool PaymentSandbox::send(const std::string& channelName, bool success) {
    const auto channel = paymentChannelFromName(channelName);
    if (!channel) return false;  // no channel: nobody to answer
    const int ok = paymentSuccessCode(*channel);
    // A configured code wins for success and failure alike. Otherwise a failure is 0 where success
    // is 1, and 1 for any other success code.
    const int code = settings_.code ? *settings_.code : success ? ok : (ok == 1 ? 0 : 1);
    switch (*channel) {
        case PaymentChannel::AiBei: aibeiPaymentCallback(code); break;
        case PaymentChannel::YiDong: yidongPaymentCallback(code); break;
        case PaymentChannel::DianXin: dianxinPaymentCallback(code); break;
        case PaymentChannel::LianTong: liantongPaymentCallback(code); break;
        case PaymentChannel::Oppo: oppoPaymentCallback(code); break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ++sent_;
    return true;
}

std::string PaymentSandbox::answer() {
    const std::string what = paymentAnswerName(settings_.answer);
    switch (settings_.answer) {
        case PaymentAnswer::Succeed:
        case PaymentAnswer::Fail:
            if (!send(payType_, settings_.answer == PaymentAnswer::Succeed)) return "no channel named '" + payType_ + "'";
            return what + " via " + payType_;
        case PaymentAnswer::Never: return "never answered";
        case PaymentAnswer::Twice:
            if (!send(payType_, true)) return "no channel named '" + payType_ + "'";
            send(payType_, true);
            return "answered twice via " + payType_;
        case PaymentAnswer::Other:
            if (!send(settings_.channel, true)) return "no channel named '" + settings_.channel + "'";
            return "answered via the other channel " + settings_.channel;
        case PaymentAnswer::Restart: {
            if (!paymentChannelFromName(payType_)) return "no channel named '" + payType_ + "'";
            if (settings_.keptFile.empty()) return "nowhere to keep the answer";
            // Appending keeps several purchases, one line each, until sendKept reads them.
            std::ofstream out(settings_.keptFile, std::ios::app);
            out << payType_ << '\n';
            // Flushing here brings a failed write to light while it can still be reported.
            if (!out.flush()) return "could not keep the answer";
            return "kept for the next start via " + payType_;
        }
        case PaymentAnswer::Late: {
            // Each late answer has its own thread; the ones whose answer
            // went out are joined here, so a long session of late answers
            // keeps only the threads still waiting.
            std::unique_lock<std::mutex> lock(mutex_);
            joinFinished(lock);
            // Tested after joinFinished, which opens the lock for a while.
            if (closing_) return "dropped: closing";
            const int delay = settings_.delayMs;
            late_.emplace_back();
            // List elements stay where they are as others come and go, so the thread can keep this
            // pointer.
            Late* slot = &late_.back();
            // The lock is still held here, and the new thread takes it first, so finished cannot
            // be set before slot->thread is assigned.
            slot->thread = std::thread([this, delay, slot] {
                {
                    std::unique_lock<std::mutex> wait(mutex_);
                    // False means the delay ran out without closing, so the answer is sent; true
                    // means the sandbox is closing and the answer is dropped.
                    if (!cancel_.wait_for(wait, std::chrono::milliseconds(delay), [this] { return closing_; })) {
                        // send locks mutex_ itself and would deadlock if it were still held.
                        wait.unlock();
                        send(payType_, true);
                        wait.lock();
                    }
                    slot->finished = true;
                }
            });
            return "will answer in " + std::to_string(delay) + " ms from another thread";
        }
    }
    return what;
}

}  // namespace larder::desktop
