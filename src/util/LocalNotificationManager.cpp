/*
 * Passes notification requests to the host under one fixed number, which is also the number used
 * to cancel.
 */
#include "util/LocalNotificationManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "hostapi/HostInterface.h"

namespace larder {

LocalNotificationManager* LocalNotificationManager::getInstance() {
    static LocalNotificationManager instance;
    return &instance;
}

// Negative delays become 0. The product is taken in 64 bits: 3,000,000 seconds would be
// 3,000,000,000 ms, so it is capped at 2,147,483,647, about 24.8 days.
void LocalNotificationManager::pushMessage(const std::string& title, const std::string& body, int delaySeconds) {
    // The host takes milliseconds as an int: long delays are capped, not wrapped.
    const std::int64_t ms = std::clamp<std::int64_t>(std::int64_t{delaySeconds} * 1000, 0, INT_MAX);
    HostInterface::get()->callStatic(HostClass::Utility, "pushNotification",
                                     {kNotificationNumber, title, body, static_cast<int>(ms)});
}

void LocalNotificationManager::removeAllNotifications() {
    HostInterface::get()->callStatic(HostClass::Utility, "cancelNotification", {kNotificationNumber});
}

}  // namespace larder
