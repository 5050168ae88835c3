/*
 * Answers calls by method name from the settings, the payment sandbox and a table of
 * notifications, and records each call. callStatic() records under mutex_ and releases it before
 * answer() runs, because answer() locks the same mutex for the notifications. A pushed
 * notification waits in the table until update() finds it due and passes it to the log and the
 * sink. The mutex guards calls_ and notifications_; log_ and sink_ are called outside it.
 */
#include "host/desktop/DesktopHost.h"

#include <chrono>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace larder::desktop {

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Null both when the argument is absent and when it holds another type, so callers need one check.
const std::string* textArg(const std::vector<HostValue>& args, std::size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}
const int* intArg(const std::vector<HostValue>& args, std::size_t i) {
    return i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
}

// Long texts among a payment's arguments are keys (the "ai_bei" private
// key among them): the log says only that one was passed.
constexpr std::size_t kSecretLength = 64;

// Pass payment for any call whose texts may be keys; without it they are printed whole. A value
// that is not a number, truth value or text prints as null.
std::string describe(const std::vector<HostValue>& args, bool payment = false) {
    std::string out;
    for (const HostValue& v : args) {
        if (!out.empty()) out += ", ";
        if (const int* i = std::get_if<int>(&v))
            out += std::to_string(*i);
        else if (const bool* b = std::get_if<bool>(&v))
            out += *b ? "true" : "false";
        else if (const std::string* s = std::get_if<std::string>(&v))
            out += payment && s->size() >= kSecretLength ? "(a key of " + std::to_string(s->size()) + " characters)"
                                                          : '"' + *s + '"';
        else
            out += "null";
    }
    return out;
}

}  // namespace

DesktopHost::DesktopHost(DesktopSettings settings, std::function<double()> clock)
    : settings_(std::move(settings)),
      clock_(clock ? std::move(clock) : std::function<double()>(steadySeconds)),
      mainThread_(std::this_thread::get_id()) {
    // Read from settings_, since the parameter has been moved from by now.
    const auto pt = settings_.meta.find("payType");
    sandbox_ = std::make_unique<PaymentSandbox>(settings_.payment, pt == settings_.meta.end() ? "" : pt->second);
}

DesktopHost::~DesktopHost() = default;

void DesktopHost::say(const std::string& line) const {
    if (log_) log_(line);
}

HostValue DesktopHost::callStatic(HostClass cls, const std::string& method, const std::vector<HostValue>& args) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before it is answered, so calls to unknown methods show up in getCalls() too.
        calls_.push_back({cls, method, args});
    }
    return answer(cls, method, args);
}

HostValue DesktopHost::answer(HostClass cls, const std::string& method, const std::vector<HostValue>& args) {
    if (method == "getMeta") {
        const std::string* key = textArg(args, 0);
        // A missing key argument and an unknown key both answer with an empty text, not with null.
        if (!key) return std::string();
        const auto it = settings_.meta.find(*key);
        return it == settings_.meta.end() ? std::string() : it->second;
    }
    if (method == "isWhitePackage") {
        if (const std::string* code = textArg(args, 0)) {
            // A code with its own entry wins over the general switch: with whitePackage false and
            // one code set to true, that code answers true and others false.
            const auto it = settings_.whitePackageCodes.find(*code);
            return it == settings_.whitePackageCodes.end() ? settings_.whitePackage : it->second;
        }
        return settings_.whitePackage;
    }
    if (method == "isOpenPackage") {
        if (const std::string* code = textArg(args, 0)) {
            const auto it = settings_.openPackageCodes.find(*code);
            if (it != settings_.openPackageCodes.end()) return it->second;
        }
        return settings_.openPackage;
    }
    if (method == "pay" || method == "payThridParty") {
        // The caller gets an empty value back; the text from the sandbox goes only into the log
        // line.
        say(method + "(" + describe(args, true) + "): " + sandbox_->answer());
        return {};
    }
    if (method == "pushNotification") {
        const int* number = intArg(args, 0);
        const std::string* title = textArg(args, 1);
        const std::string* body = textArg(args, 2);
        const int* delay = intArg(args, 3);
        // One absent or wrongly typed argument drops the whole request, and a notification already
        // kept under that number stays as it was.
        if (!number || !title || !body || !delay) {
            say("pushNotification ignored: arguments " + describe(args));
            return {};
        }
        // The delay is in milliseconds and the clock in seconds: 2500 at clock 10.0 is due at
        // 12.5. A negative delay counts as zero. Starting with shown false lets a number that was
        // already shown appear again.
        Notification n{*number, *title, *body, clock_() + std::max(0, *delay) / 1000.0, false};
        std::lock_guard<std::mutex> lock(mutex_);
        notifications_[*number] = std::move(n);  // a number pushed again replaces the old one
        return {};
    }
    if (method == "cancelNotification") {
        if (const int* number = intArg(args, 0)) {
            std::lock_guard<std::mutex> lock(mutex_);
            notifications_.erase(*number);
        }
        return {};
    }
    if (method == "exit") {
        if (std::this_thread::get_id() == mainThread_)
            eng::Director::getInstance()->end();
        else
            eng::Director::performInMainThread(
                [] { eng::Director::getInstance()->end(); });
        return {};
    }
    say(std::string(cls == HostClass::Activity ? "activity" : "utility") + " has no method " + method);
    return {};
}

void DesktopHost::update() {
    if (!keptSent_) {
        // Answers an earlier run kept go out once the game runs.
        keptSent_ = true;
        if (const int n = sandbox_->sendKept(); n > 0) say("sent " + std::to_string(n) + " kept payment answer(s)");
    }
    const double now = clock_();
    // Due entries are copied out under the lock and shown after it is released, so a sink may call
    // getNotifications() without blocking on a mutex that is not recursive. The map is walked by
    // number, so those due in the same frame come in number order, not by due time.
    std::vector<Notification> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [number, n] : notifications_)
            if (!n.shown && n.due <= now) {
                // The entry stays in the table until cancelled or replaced; this mark keeps later
                // frames from showing it again.
                n.shown = true;
                due.push_back(n);
            }
    }
    for (const Notification& n : due) {
        say("notification " + std::to_string(n.number) + ": " + n.title + ": " + n.body);
        if (sink_) sink_(n);
    }
}

std::vector<Notification> DesktopHost::getNotifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Notification> out;
    for (const auto& [number, n] : notifications_) out.push_back(n);
    return out;
}

std::vector<HostCall> DesktopHost::getCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

}  // namespace larder::desktop
