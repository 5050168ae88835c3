#pragma once
// The host's calls into the library: the five payment channels' result
// callbacks and the request to end the game. The host may call them on any of
// its threads; each only hands its work to the engine's main thread, where
// payment results are delivered in the order they came.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace larder {

enum class PaymentChannel { AiBei, YiDong, DianXin, LianTong, Oppo };

// "ai_bei", "yi_dong", "dian_xin", "lian_tong", "oppo".
const char* paymentChannelName(PaymentChannel channel);
// The channel a "payType" value names, if any.
std::optional<PaymentChannel> paymentChannelFromName(const std::string& payType);
// The code with which a channel reports success (every other code is failure).
int paymentSuccessCode(PaymentChannel channel);
inline bool isPaymentSuccess(PaymentChannel channel, int code) { return code == paymentSuccessCode(channel); }

struct PaymentResult {
    PaymentChannel channel;
    int code;
    bool success;
};

// Callbacks the host calls (any thread).
void aibeiPaymentCallback(int code);
void yidongPaymentCallback(int code);
void dianxinPaymentCallback(int code);
void liantongPaymentCallback(int code);
void oppoPaymentCallback(int code);
// The engine's main loop ends and the game quits.
void nativeGameExit();

// Where results arrive on the main thread. With a handler set each result is
// handed to it; without one they wait to be taken.
class HostCallbacks {
public:
    static HostCallbacks* getInstance();

    void setPaymentHandler(std::function<void(const PaymentResult&)> handler);
    std::vector<PaymentResult> takePaymentResults();
    // Results delivered so far (handled or waiting), for tools and tests.
    std::size_t deliveredCount() const;
    // Drops the handler and every waiting result.
    void reset();

    // Main thread only: the end of a hand-over.
    void deliver(const PaymentResult& result);

private:
    mutable std::mutex mutex_;
    std::function<void(const PaymentResult&)> handler_;
    std::vector<PaymentResult> waiting_;
    std::size_t delivered_ = 0;
};

}  // namespace larder
