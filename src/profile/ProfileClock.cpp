/*
 * Holds one replaceable time source, empty at first, and asks the C library's clock while it is
 * empty.
 */
#include "profile/ProfileClock.h"

#include <utility>

namespace larder {
namespace {
TimeSource& source() {
    static TimeSource s;
    return s;
}
}  // namespace

std::time_t profileNow() {
    const TimeSource& s = source();
    return s ? s() : std::time(nullptr);
}

void setProfileTimeSource(TimeSource s) { source() = std::move(s); }

}  // namespace larder
