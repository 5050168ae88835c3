#pragma once
// The desktop stand-in for the phone's host application, behind the same
// seam: metadata and package switches from the settings, payments answered
// by the sandbox, local notifications kept by number and shown when due, and
// "exit" ending the main loop (a call from another thread is handed to the
// main thread first).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostapi/HostInterface.h"
#include "host/desktop/DesktopSettings.h"
#include "host/desktop/PaymentSandbox.h"

namespace larder::desktop {

struct Notification {
    int number = 0;
    std::string title, body;
    double due = 0;  // on the host's clock, seconds
    bool shown = false;
};

class DesktopHost : public HostInterface {
public:
    // The thread that constructs the host is taken for the main thread. The
    // clock (seconds) decides when notifications are due; the default is the
    // steady system clock.
    explicit DesktopHost(DesktopSettings settings, std::function<double()> clock = {});
    ~DesktopHost() override;

    HostValue callStatic(HostClass cls, const std::string& method, const std::vector<HostValue>& args) override;

    // Main thread, once a frame: sends (on the first frame) the payment
    // answers an earlier run kept, and shows the notifications that have
    // come due.
    void update();
    // Where a due notification is shown (the window title, a log line).
    void setNotificationSink(std::function<void(const Notification&)> sink) { sink_ = std::move(sink); }
    // Where the host's log lines go (nothing by default).
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    std::vector<Notification> getNotifications() const;
    // Every call the library made, in order.
    std::vector<HostCall> getCalls() const;
    const DesktopSettings& getSettings() const { return settings_; }
    PaymentSandbox& getSandbox() { return *sandbox_; }

private:
    HostValue answer(HostClass cls, const std::string& method, const std::vector<HostValue>& args);
    void say(const std::string& line) const;

    DesktopSettings settings_;
    std::function<double()> clock_;
    std::unique_ptr<PaymentSandbox> sandbox_;
    std::thread::id mainThread_;
    std::function<void(const Notification&)> sink_;
    std::function<void(const std::string&)> log_;
    mutable std::mutex mutex_;
    std::map<int, Notification> notifications_;
    bool keptSent_ = false;
    std::vector<HostCall> calls_;
};

}  // namespace larder::desktop
