#pragma once
// Stands in for the phone's payment services: every "pay" or
// "payThridParty" is answered as the settings say, through the native
// payment callback of the configured channel (or of another one), so that
// every path of a purchase can be played by hand and tested.
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "host/desktop/DesktopSettings.h"

namespace larder::desktop {

class PaymentSandbox {
public:
    // payType: the channel whose callback answers (as the host's metadata says).
    PaymentSandbox(PaymentSandboxSettings settings, std::string payType);
    // Late answers not yet sent are dropped; their threads are joined.
    ~PaymentSandbox();
    PaymentSandbox(const PaymentSandbox&) = delete;
    PaymentSandbox& operator=(const PaymentSandbox&) = delete;

    // Answers one payment request. Returns what it did, for the host's log.
    std::string answer();
    // Sends the answers an earlier run kept for this one ("restart") and
    // forgets them; the number sent.
    int sendKept();
    // Callbacks sent so far (late ones count once sent).
    int answersSent() const;
    // Threads of late answers not yet joined: those still waiting, and
    // finished ones until the next answer (or this call) joins them.
    std::size_t lateThreads();

private:
    bool send(const std::string& channel, bool success);
    // Joins the threads whose answer went out; call with mutex_ held.
    void joinFinished(std::unique_lock<std::mutex>& lock);

    struct Late {
        std::thread thread;
        bool finished = false;
    };

    PaymentSandboxSettings settings_;
    std::string payType_;
    mutable std::mutex mutex_;
    std::condition_variable cancel_;
    bool closing_ = false;
    int sent_ = 0;
    std::list<Late> late_;
};

}  // namespace larder::desktop
