#pragma once
// Local notifications through the host's native utility class. The game uses
// one notification number, so a new message replaces the last one.
#include <string>

namespace larder {

class LocalNotificationManager {
public:
    static LocalNotificationManager* getInstance();
    void pushMessage(const std::string& title, const std::string& body, int delaySeconds);
    void removeAllNotifications();

    static constexpr int kNotificationNumber = 1;
};

// User settings the level map's settings list asks for.
class Preference {
public:
    static bool isEnableLocalNotification() { return true; }
    static void createSettingDialog() {}
};

}  // namespace larder
