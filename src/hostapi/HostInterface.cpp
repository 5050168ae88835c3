/*
 * Holds the one host that static calls go to, and the recorder that stands in for it. The recorder
 * logs a call before answering, so even one it has no answer for is kept.
 */
#include "hostapi/HostInterface.h"

namespace larder {

namespace {
std::unique_ptr<HostInterface>& slot() {
    static std::unique_ptr<HostInterface> host;
    return host;
}
}  // namespace

HostInterface* HostInterface::get() {
    if (!slot()) slot() = std::make_unique<RecordingHost>();
    return slot().get();
}

// Destroys the previous host, so pointers taken from get() before this are dead. After a null, the
// next get() builds a fresh recorder with an empty log and table.
void HostInterface::install(std::unique_ptr<HostInterface> host) { slot() = std::move(host); }

HostValue RecordingHost::callStatic(HostClass cls, const std::string& method, const std::vector<HostValue>& args) {
    calls_.push_back({cls, method, args});
    if (method == "getMeta") {
        const std::string* key = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        if (key)
            for (const auto& [k, v] : meta_)
                if (k == *key) return v;
        return std::string();
    }
    if (method == "isWhitePackage" || method == "isOpenPackage") return false;
    return {};
}

void RecordingHost::setMeta(const std::string& key, const std::string& value) {
    for (auto& [k, v] : meta_)
        if (k == key) {
            v = value;
            return;
        }
    meta_.emplace_back(key, value);
}

}  // namespace larder
