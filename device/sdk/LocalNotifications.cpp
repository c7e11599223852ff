/*
 * Keeps notifications in memory instead of delivering them: Schedule appends to a list and
 * CancelAll empties it. Launch data and the permission answer come from the profile, though
 * SetLaunchData overrides the first until Reset.
 */
#include "device/sdk/LocalNotifications.h"

#include "device/MessagePump.h"
#include "device/Profile.h"
#include "device/java/SendMessage.h"

namespace device {

namespace {
struct State {
    std::vector<ScheduledNotification> scheduled;
    // Two levels: an empty outer value means use the profile, while a set outer value holding
    // nothing means no notification launched the app. SetLaunchData(std::nullopt) gives the second
    // case.
    std::optional<std::optional<std::string>> launchOverride;
    CallLog log{"notifications"};
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void LocalNotifications::Schedule(const ScheduledNotification& n) {
    // The two colours are not among the logged arguments; read them from Scheduled().
    S().log.Record("notifications", "schedule",
                   {n.id, n.delayMs, n.title, n.message, n.sound, n.vibrate, n.light, n.smallIcon, n.largeIcon,
                    n.multiline, n.callbackData, n.importance});
    S().scheduled.push_back(n);
}

void LocalNotifications::CancelAll() {
    S().log.Record("notifications", "cancelAll");
    S().scheduled.clear();
}

const std::vector<ScheduledNotification>& LocalNotifications::Scheduled() { return S().scheduled; }

std::optional<std::string> LocalNotifications::LaunchNotification() {
    S().log.Record("notifications", "launchNotification");
    if (S().launchOverride) return *S().launchOverride;
    return Profile::Current().notifications.launchData;
}

void LocalNotifications::SetLaunchData(std::optional<std::string> callbackData) {
    S().launchOverride = std::move(callbackData);
}

void LocalNotifications::RequestPermission(const std::string& objectName, const std::string& method) {
    S().log.Record("notifications", "requestPermission", {objectName, method});
    std::string answer = Profile::Current().notifications.permissionAnswer;
    if (answer == "never") return;
    // Captures copies, so the reply does not depend on the caller's strings or on a later profile
    // change.
    MessagePump::Schedule(Reply::Immediately(),
                          [objectName, method, answer] { java::SendMessage(objectName, method, answer); });
}

CallLog& LocalNotifications::Log() { return S().log; }

void LocalNotifications::Reset() {
    S().scheduled.clear();
    S().launchOverride.reset();
    S().log.Clear();
}

}  // namespace device
