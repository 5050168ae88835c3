/*
 * Gathers helpers that share little state: the replaceable clock feeds both the one-argument
 * expiry check and the time part of generated ids, while the rest work on their arguments alone.
 */
#include "util/GameUtils.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Actions.h"
#include "engine/core/Node.h"

namespace larder {

namespace {
std::function<std::time_t()>& timeSource() {
    static std::function<std::time_t()> source;
    return source;
}
}  // namespace

std::time_t currentTime() {
    auto& source = timeSource();
    return source ? source() : std::time(nullptr);
}

void setCurrentTimeSource(std::function<std::time_t()> source) { timeSource() = std::move(source); }

std::time_t addDays(std::time_t t, int n) {
    std::tm day{};
    localtime_r(&t, &day);
    // The day may leave the month's range, as mktime normalises it: January 31 plus 1 becomes 32
    // and comes back as February 1.
    day.tm_mday += n;
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // Let the C library decide daylight saving for that midnight: a fixed 0
    // would put summer midnights an hour off.
    day.tm_isdst = -1;
    return std::mktime(&day);
}

bool isExpire(std::time_t deadline) { return isExpire(currentTime(), deadline); }

// For n = 5 the tail ends in "005", giving 16 characters; n above 0xfff makes the id longer.
std::string generateUniqueID(int n) {
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 5; ++i) id += kHex[lrand48() % 16];
    char tail[32];
    // The time is printed as its low 32 bits: "%08x" takes an unsigned int.
    std::snprintf(tail, sizeof tail, "%08x%03x", static_cast<unsigned>(currentTime()), static_cast<unsigned>(n));
    return id + tail;
}

std::string getFormatText(const char* format, ...) {
    if (!format) return {};
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit the buffer with its terminator; a negative result means the
    // formatting failed.
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return written < 0 ? std::string() : std::string(buffer);
}

eng::Action* setTimeOut(eng::Node* node, float seconds, std::function<void()> fn) {
    if (!node) return nullptr;
    return node->runAction(eng::Sequence::create({eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))}));
}

void changeNodeParent(eng::Node* node, eng::Node* newParent) {
    if (!node || !newParent) return;
    // Removal may drop the last reference, so this one keeps the node alive until the new parent
    // holds it.
    eng::RefPtr<eng::Node> keep(node);
    node->removeFromParentAndCleanup(true);
    newParent->addChild(node);
}

float getTwoPointDegrees(const eng::Vec2& from, const eng::Vec2& to) {
    const eng::Vec2 v = (to - from).normalized();
    if (v == eng::Vec2::ZERO) return 0;  // no direction between equal points
    const eng::Vec2 up{0, 1};
    // Passing x before y measures from straight up: right gives 90, left -90 and straight down
    // 180.
    float degrees = std::atan2(v.cross(up), v.dot(up)) * 57.29578f;
    if (std::fabs(degrees) < FLT_EPSILON) degrees = 0;
    return degrees;
}

}  // namespace larder
