#include "host/desktop/PaymentSandbox.h"

#include <chrono>

#include "hostapi/HostCallbacks.h"

namespace larder::desktop {

PaymentSandbox::PaymentSandbox(PaymentSandboxSettings settings, std::string payType)
    : settings_(std::move(settings)), payType_(std::move(payType)) {}

PaymentSandbox::~PaymentSandbox() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    cancel_.notify_all();
    for (std::thread& t : late_) t.join();
}

int PaymentSandbox::answersSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
}

bool PaymentSandbox::send(const std::string& channelName, bool success) {
    const auto channel = paymentChannelFromName(channelName);
    if (!channel) return false;  // no channel: nobody to answer
    const int ok = paymentSuccessCode(*channel);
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
        case PaymentAnswer::Late: {
            std::lock_guard<std::mutex> lock(mutex_);
            if (closing_) return "dropped: closing";
            const int delay = settings_.delayMs;
            late_.emplace_back([this, delay] {
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    if (cancel_.wait_for(lock, std::chrono::milliseconds(delay), [this] { return closing_; })) return;
                }
                send(payType_, true);
            });
            return "will answer in " + std::to_string(delay) + " ms from another thread";
        }
    }
    return what;
}

}  // namespace larder::desktop
