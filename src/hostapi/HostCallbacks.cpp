/*
 * Carries payment results and the quit request from the host's threads to the main thread. Each
 * payment callback goes through handOver, which judges the code and queues a task; that task calls
 * deliver, which runs the handler or stores the result. One mutex guards the handler, the stored
 * results and the count.
 */
#include "hostapi/HostCallbacks.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace larder {

namespace {

struct ChannelInfo {
    PaymentChannel channel;
    const char* name;
    int successCode;
};

// The same code can mean different things: 1 is success on three channels and failure on the other
// two.
constexpr ChannelInfo kChannels[] = {
    {PaymentChannel::AiBei, "ai_bei", 0},     {PaymentChannel::YiDong, "yi_dong", 1000},
    {PaymentChannel::DianXin, "dian_xin", 1}, {PaymentChannel::LianTong, "lian_tong", 1},
    {PaymentChannel::Oppo, "oppo", 1},
};

const ChannelInfo& info(PaymentChannel c) {
    for (const ChannelInfo& i : kChannels)
        if (i.channel == c) return i;
    // A value outside the enum falls back to the first entry, so the reference is always valid.
    return kChannels[0];
}

// The task captures the result by value, since this call has usually returned by the time it runs.
void handOver(PaymentChannel channel, int code) {
    const PaymentResult r{channel, code, isPaymentSuccess(channel, code)};
    // The scheduler's queue is the one thing the host's threads may touch.
    eng::Director::performInMainThread(
        [r] { HostCallbacks::getInstance()->deliver(r); });
}

}  // namespace

const char* paymentChannelName(PaymentChannel channel) { return info(channel).name; }

std::optional<PaymentChannel> paymentChannelFromName(const std::string& payType) {
    for (const ChannelInfo& i : kChannels)
        if (payType == i.name) return i.channel;
    return std::nullopt;
}

int paymentSuccessCode(PaymentChannel channel) { return info(channel).successCode; }

void aibeiPaymentCallback(int code) { handOver(PaymentChannel::AiBei, code); }
void yidongPaymentCallback(int code) { handOver(PaymentChannel::YiDong, code); }
void dianxinPaymentCallback(int code) { handOver(PaymentChannel::DianXin, code); }
void liantongPaymentCallback(int code) { handOver(PaymentChannel::LianTong, code); }
void oppoPaymentCallback(int code) { handOver(PaymentChannel::Oppo, code); }

void nativeGameExit() {
    eng::Director::performInMainThread(
        [] { eng::Director::getInstance()->end(); });
}

HostCallbacks* HostCallbacks::getInstance() {
    static HostCallbacks instance;
    return &instance;
}

// Results already waiting are not passed to the new handler; they stay until takePaymentResults.
// An empty handler makes later results wait again.
void HostCallbacks::setPaymentHandler(std::function<void(const PaymentResult&)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<PaymentResult> HostCallbacks::takePaymentResults() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Hands over the stored results and leaves an empty list under the same lock, so each result
    // is taken once.
    return std::exchange(waiting_, {});
}

std::size_t HostCallbacks::deliveredCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return delivered_;
}

void HostCallbacks::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = nullptr;
    waiting_.clear();
    delivered_ = 0;
}

void HostCallbacks::deliver(const PaymentResult& result) {
    std::function<void(const PaymentResult&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++delivered_;
        if (!handler_) {
            waiting_.push_back(result);
            return;
        }
        // Copied so that the call stays valid if the handler replaces or resets handler_, which
        // would also deadlock if the lock were still held.
        handler = handler_;
    }
    handler(result);  // outside the lock: the handler may set a new one
}

}  // namespace larder
