#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/CallLog.h"
#include "engine/core/Math.h"

namespace device {

// One notification as the game hands it to the phone.
struct ScheduledNotification {
    int32_t id = 0;
    int64_t delayMs = 0;
    std::string title;
    std::string message;
    bool sound = true;
    bool vibrate = true;
    bool light = false;
    std::string smallIcon;
    engine::Color smallIconColor;
    std::string largeIcon = "app_icon";
    bool multiline = true;
    std::string callbackData;
    int importance = 3;  // the facility's default
    engine::Color lightColor{1, 0, 0, 1};
};

// The phone's local-notification facility: an in-memory schedule.
class LocalNotifications {
public:
    static void Schedule(const ScheduledNotification& notification);
    static void CancelAll();
    static const std::vector<ScheduledNotification>& Scheduled();
    // The callback data of the notification that launched the app, if any (the profile's
    // launchData unless a test sets one).
    static std::optional<std::string> LaunchNotification();
    static void SetLaunchData(std::optional<std::string> callbackData);
    // Asks the player; the answer (the profile's permissionAnswer text) comes back as
    // `method(answer)` on the named object, unless it is "never".
    static void RequestPermission(const std::string& objectName, const std::string& method);

    static CallLog& Log();
    static void Reset();
};

}  // namespace device
