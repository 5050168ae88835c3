#pragma once
// The wall clock the profile and the ticket clock read. Tests and tools put
// their own source in, so that days, fish rewards and ticket recovery can be
// driven without waiting.
#include <ctime>
#include <functional>

namespace larder {

using TimeSource = std::function<std::time_t()>;

// The current time in seconds (the C library's time() unless replaced).
std::time_t profileNow();
// Replaces the source; an empty function restores time().
void setProfileTimeSource(TimeSource source);

}  // namespace larder
