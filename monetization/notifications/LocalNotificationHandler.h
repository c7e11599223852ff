/*
 * Declares a notification list that lives in memory and reaches the phone only when the game goes
 * to the background, plus the components that fill it and choose its language. A Notif holds
 * either a relative delay or a fixed date, with its look and sound. LocalNotificationHandler owns
 * the list and the actions run before scheduling; MyLocalNotificationHandler uses such an action
 * to refill the list, and NotificationHandlerSelector activates the handler object to use.
 */
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/sdk/LocalNotifications.h"
#include "engine/core/Math.h"
#include "framework/singletons/PersistentSingleton.h"
#include "monetization/ads/AdsDelegate.h"
#include "persistence/buildconfig/ZULSettings.h"

namespace Velkor::LocalNotifications {

// The values index the table in SecondsPer, so a new or reordered unit needs the same change
// there.
enum class LOCALNOTIFICATION_UNIT : int { Seconds = 0, Minutes = 1, Hours = 2, Days = 3, Months = 4, Years = 5 };
int64_t SecondsPer(LOCALNOTIFICATION_UNIT unit);

using LocalDateTime = std::chrono::system_clock::time_point;

// One notification: a delay counted from the moment the game goes to the background, or a date.
struct Notif {
    // A relative entry: fixedDate stays false and the delay is worked out at scheduling time.
    Notif(int duration, LOCALNOTIFICATION_UNIT unit, std::string message, std::optional<std::string> callbackData);
    // A fixed entry: duration stays 0 and the date decides when it is due.
    Notif(LocalDateTime date, std::string message, std::optional<std::string> callbackData);

    // Selects which fields count when scheduling: date if true, duration and timeUnit if false.
    bool fixedDate = false;
    LocalDateTime date{};
    int duration = 0;
    LOCALNOTIFICATION_UNIT timeUnit = LOCALNOTIFICATION_UNIT::Seconds;
    std::string message;
    std::optional<std::string> callbackData;
    bool sound = true;
    bool vibrate = true;
    bool light = false;
    std::string smallIcon = "icon_star";
    engine::Color color{0, 0, 0, 1};
    bool Multiline = true;
    int importance = 3;  // the facility's default
    engine::Color lightColor{1, 0, 0, 1};
};

// Schedules its notifications on the phone while the game is in the background and
// withdraws them when the player comes back.
class LocalNotificationHandler : public Velkor::Tools::PersistentSingleton<LocalNotificationHandler> {
public:
    // Cache key of a bool that says an answer to the permission request was received, not which
    // answer it was.
    static inline const std::string NotificationSettingsStatusChangedKey = "NotificationSettingsStatusChangedKey";
    using NotificationSettingsCallbackEvent = Velkor::Services::Monetization::Ads::Event::AdsEventList<bool>;
    using NotificationCallBackEvent = Velkor::Services::Monetization::Ads::Event::AdsEventList<const std::string&>;

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void AddNotification(Notif notification);
    void AddNotification(int duration, LOCALNOTIFICATION_UNIT unit, const std::string& message,
                         const std::optional<std::string>& callbackData);
    void AddNotification(LocalDateTime date, const std::string& message, const std::optional<std::string>& callbackData);
    // Empties the list only; what the phone already has scheduled stays until
    // cancelAllLocalNotifications.
    void clearAllNotifications() { notifs.clear(); }
    // Despite the name, the action runs at every scheduling, including loss of focus and pause, so
    // it must bear being repeated. Actions run in the order they were added and stay registered.
    void ExecuteOnApplicationClose(std::function<void()> action) { actions.push_back(std::move(action)); }
    void ResetAllActionsOnApplicationClose() { actions.clear(); }
    void SendLocalNotifications();
    // Withdraws from the phone but leaves notifs untouched, so the next move to the background can
    // schedule them again.
    void cancelAllLocalNotifications();
    float GetDelay(int i) const;
    // The delay in whole milliseconds, without the float's loss on long delays.
    int64_t GetDelayMs(int i) const;
    LocalDateTime GetDate(int i) const;
    void askForNotifications() {}
    // Public because it is registered for calls by name; data is the reply as text, with "0"
    // meaning refused.
    void _OnNotificationsSettingsChanged(const std::string& data);

    bool AreNotificationsEnabled = true;
    // One title shared by all entries, read when they are scheduled.
    std::string notifTitle;
    NotificationSettingsCallbackEvent OnNotificationsSettingsChanged;
    NotificationCallBackEvent OnAppLaunchedFromNotification;
    std::vector<Notif> notifs;
    std::vector<std::function<void()>> actions;

private:
    device::ScheduledNotification ToScheduled(const Notif& notification, int64_t delayMs) const;
};

class LocalNotificationSymbols : public Velkor::Shell::Tools::ZUL::ZULSettings {
public:
    std::string GetBuildFlagName() const override { return "ZUL_LOCAL_NOTIFICATIONS"; }
};

}  // namespace Velkor::LocalNotifications

// The game's reminder schedule, rebuilt before every scheduling.
class MyLocalNotificationHandler : public engine::Behaviour {
public:
    void Start() override;
    void OnNotificationSettingsChanged(bool) {}
    void OnNotificationOpened(const std::string&) {}

    // Found in Start on the same scene object; empty if there is none, and then no reminders are
    // registered.
    engine::Ref<Velkor::LocalNotifications::LocalNotificationHandler> _notificationHandler;

private:
    void AddReminders();
};

// Activates the handler object of the phone's language.
class NotificationHandlerSelector : public engine::Behaviour {
public:
    void Start() override;

    engine::Ref<Velkor::LocalNotifications::LocalNotificationHandler> englishNotificationHandler;
    engine::Ref<Velkor::LocalNotifications::LocalNotificationHandler> chineseNotificationHandler;
};
