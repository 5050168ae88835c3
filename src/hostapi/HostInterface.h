#pragma once
// The seam to the host application. The library calls static methods of two
// host classes (the activity and its native utility class) by name with int,
// bool and text arguments, as a phone host's bridge would; a desktop or test
// host installs its own implementation. Until one is installed, calls go to a
// recorder that answers with defaults and keeps what was asked.
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace larder {

using HostValue = std::variant<std::monostate, int, bool, std::string>;

enum class HostClass { Activity, Utility };

struct HostCall {
    HostClass cls;
    std::string method;
    std::vector<HostValue> args;
};

class HostInterface {
public:
    virtual ~HostInterface() = default;
    // Calls a static method of the host; the result is monostate for methods
    // without one.
    virtual HostValue callStatic(HostClass cls, const std::string& method, const std::vector<HostValue>& args) = 0;

    static HostInterface* get();
    // Installs the host (the library owns it from then on); null restores the recorder.
    static void install(std::unique_ptr<HostInterface> host);
};

// Keeps every call; answers "getMeta" from a table and everything else with
// false or nothing.
class RecordingHost : public HostInterface {
public:
    HostValue callStatic(HostClass cls, const std::string& method, const std::vector<HostValue>& args) override;
    void setMeta(const std::string& key, const std::string& value);
    const std::vector<HostCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<HostCall> calls_;
    std::vector<std::pair<std::string, std::string>> meta_;
};

}  // namespace larder
