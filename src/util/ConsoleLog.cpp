/*
 * Sends a line to a replaceable sink, or to standard error when none is set.
 */
#include "util/ConsoleLog.h"

#include <cstdio>
#include <mutex>

namespace larder {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& sinkSlot() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void consoleLine(const std::string& line) {
    // Held while the sink runs: a sink must not call back into these functions, as std::mutex is
    // not recursive.
    std::lock_guard lock(sinkMutex());
    if (sinkSlot()) {
        sinkSlot()(line);
        return;
    }
    std::fprintf(stderr, "larder: %s\n", line.c_str());
}

void setConsoleSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

}  // namespace larder
