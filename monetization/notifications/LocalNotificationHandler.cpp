/*
 * Keeps a list of notifications in memory and hands it to the phone when the game leaves the
 * foreground. Losing focus, pausing and quitting all lead to SendLocalNotifications, which cancels
 * what is pending, runs the registered actions and then schedules the list; regaining focus or
 * resuming cancels again. MyLocalNotificationHandler registers such an action, which refills the
 * list from a table of day offsets. The permission answer arrives separately, by method name, and
 * is recorded in the data cache so that a start which finds the record does not ask again.
 * NotificationHandlerSelector activates one of two handler objects by system language.
 */
#include "monetization/notifications/LocalNotificationHandler.h"

#include <algorithm>
#include <ctime>
#include <exception>

#include "analytics/events/AnalyticsCenterLookup.h"
#include "device/sdk/LocalNotifications.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"
#include "framework/json/JSON.h"
#include "framework/logging/ShellLog.h"
#include "framework/velkorer/VelkorerChecker.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::LocalNotifications {

namespace {
namespace A = Velkor::Services::ExternalServices::Analytics;
using Velkor::Services::DataCache;
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

// The method name registered here is the string that Start passes to RequestPermission, so the two
// must change together.
const int registered_ = [] {
    engine::reflect::Register<LocalNotificationHandler, engine::Behaviour>(
        "Velkor.LocalNotifications.LocalNotificationHandler")
        .Field("AreNotificationsEnabled", &LocalNotificationHandler::AreNotificationsEnabled)
        .Field("notifTitle", &LocalNotificationHandler::notifTitle)
        .Method("_OnNotificationsSettingsChanged", &LocalNotificationHandler::_OnNotificationsSettingsChanged);
    engine::reflect::Register<MyLocalNotificationHandler, engine::Behaviour>("MyLocalNotificationHandler");
    engine::reflect::Register<NotificationHandlerSelector, engine::Behaviour>("NotificationHandlerSelector")
        .Field("englishNotificationHandler", &NotificationHandlerSelector::englishNotificationHandler)
        .Field("chineseNotificationHandler", &NotificationHandlerSelector::chineseNotificationHandler);
    return 0;
}();

// Accepts text only if stoi consumes it to the end: "1" gives 1, while "1x" stops after one
// character and gives nothing. Empty or out-of-range text makes stoi throw, which ends in the same
// empty result.
std::optional<int> WholeNumber(const std::string& text) {
    try {
        size_t used = 0;
        int value = std::stoi(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Calendar units added to the local date, as a phone's calendar adds them.
LocalDateTime AddCalendar(LocalDateTime from, int amount, LOCALNOTIFICATION_UNIT unit) {
    std::time_t t = std::chrono::system_clock::to_time_t(from);
    std::tm local{};
    localtime_r(&t, &local);
    switch (unit) {
        case LOCALNOTIFICATION_UNIT::Seconds: local.tm_sec += amount; break;
        case LOCALNOTIFICATION_UNIT::Minutes: local.tm_min += amount; break;
        case LOCALNOTIFICATION_UNIT::Hours: local.tm_hour += amount; break;
        case LOCALNOTIFICATION_UNIT::Days: local.tm_mday += amount; break;
        case LOCALNOTIFICATION_UNIT::Months: local.tm_mon += amount; break;
        case LOCALNOTIFICATION_UNIT::Years: local.tm_year += amount; break;
    }
    // mktime normalises overflowing fields, so 31 January plus one month becomes "31 February" and
    // lands on 2 or 3 March. The -1 lets it work out daylight saving for the new date instead of
    // keeping the flag of the starting date.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}
}  // namespace

// Fixed lengths indexed by the enum's value: a month counts as 30 days and a year as 365. A value
// outside the enum gives 0.
int64_t SecondsPer(LOCALNOTIFICATION_UNIT unit) {
    static const int64_t seconds[] = {1, 60, 3600, 86400, 2592000, 31536000};
    int i = static_cast<int>(unit);
    return i >= 0 && i < 6 ? seconds[i] : 0;
}

Notif::Notif(int d, LOCALNOTIFICATION_UNIT unit, std::string m, std::optional<std::string> data)
    : duration(d), timeUnit(unit), message(std::move(m)), callbackData(std::move(data)) {}

Notif::Notif(LocalDateTime when, std::string m, std::optional<std::string> data)
    : fixedDate(true), date(when), message(std::move(m)), callbackData(std::move(data)) {}

// ---- life cycle ----------------------------------------------------------------------------

void LocalNotificationHandler::Awake() {
    std::optional<std::string> launch = device::LocalNotifications::LaunchNotification();
    if (!launch) return;
    A::SendGamePlayToCenter("OPEN VIA LOCAL NOTIF", {{"notif", *launch}});
    OnAppLaunchedFromNotification.Invoke(*launch);
}

// Actions registered before the start are kept: the order in which one object's components
// start is scene data, and the game's schedule must not depend on it.
void LocalNotificationHandler::Start() {
    cancelAllLocalNotifications();
    // The record is written after the first answer, whatever it was, so the request goes out only
    // while none is stored. The reply is addressed to this scene object by its name.
    if (!DataCache::GetValue(NotificationSettingsStatusChangedKey, Velkor::Libs::JSON::JSONNodePtr(false)).AsBool())
        device::LocalNotifications::RequestPermission(GetSceneObject().Name(), "_OnNotificationsSettingsChanged");
}

// Focus loss and pause may both report the same move to the background. As SendLocalNotifications
// cancels first, the second pass replaces the first batch instead of doubling it.
void LocalNotificationHandler::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        cancelAllLocalNotifications();
    else
        SendLocalNotifications();
}

void LocalNotificationHandler::OnApplicationPause(bool paused) {
    if (paused)
        SendLocalNotifications();
    else
        cancelAllLocalNotifications();
}

void LocalNotificationHandler::OnApplicationQuit() {
    SendLocalNotifications();
    PersistentSingleton::OnApplicationQuit();
}

// ---- the list ------------------------------------------------------------------------------

void LocalNotificationHandler::AddNotification(Notif notification) { notifs.push_back(std::move(notification)); }

void LocalNotificationHandler::AddNotification(int duration, LOCALNOTIFICATION_UNIT unit, const std::string& message,
                                               const std::optional<std::string>& callbackData) {
    notifs.emplace_back(duration, unit, message, callbackData);
}

void LocalNotificationHandler::AddNotification(LocalDateTime date, const std::string& message,
                                               const std::optional<std::string>& callbackData) {
    notifs.emplace_back(date, message, callbackData);
}

float LocalNotificationHandler::GetDelay(int i) const { return static_cast<float>(GetDelayMs(i) / 1000); }

// The sum is done in 64 bits because ordinary delays exceed an int: 28 days are 28 * 86400 * 1000
// = 2,419,200,000 ms, above 2,147,483,647. An index outside the list gives 0.
int64_t LocalNotificationHandler::GetDelayMs(int i) const {
    if (i < 0 || i >= static_cast<int>(notifs.size())) return 0;
    const Notif& n = notifs[static_cast<size_t>(i)];
    return static_cast<int64_t>(n.duration) * SecondsPer(n.timeUnit) * 1000;
}

// Steps through the calendar rather than by fixed lengths, so it can differ from GetDelayMs: one
// month from 1 January is 1 February, 31 days on, where GetDelayMs counts 30. An index outside the
// list gives the current time.
LocalDateTime LocalNotificationHandler::GetDate(int i) const {
    auto now = std::chrono::system_clock::now();
    if (i < 0 || i >= static_cast<int>(notifs.size())) return now;
    const Notif& n = notifs[static_cast<size_t>(i)];
    return AddCalendar(now, n.duration, n.timeUnit);
}

void LocalNotificationHandler::cancelAllLocalNotifications() { device::LocalNotifications::CancelAll(); }

void LocalNotificationHandler::SendLocalNotifications() {
    cancelAllLocalNotifications();
    // Checked after the cancel, so switching notifications off also withdraws what was scheduled
    // earlier. The actions are not run in that case.
    if (!AreNotificationsEnabled) return;
    // Iterates over a copy, because an action may add or clear actions and so invalidate the
    // member vector's iterators. It has to precede the loop below, since actions may rebuild
    // notifs.
    for (const auto& action : std::vector(actions)) action();
    for (size_t i = 0; i < notifs.size(); ++i) {
        const Notif& n = notifs[i];
        // A fixed date becomes the time left from now, negative once it has passed. A relative
        // delay starts at this call, so each new scheduling restarts it.
        const int64_t delayMs = n.fixedDate ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  n.date - std::chrono::system_clock::now())
                                                  .count()
                                            : GetDelayMs(static_cast<int>(i));
        // A moment already passed is skipped alone: the reminders after it still stand.
        if (delayMs >= 0) device::LocalNotifications::Schedule(ToScheduled(n, delayMs));
    }
}

device::ScheduledNotification LocalNotificationHandler::ToScheduled(const Notif& n, int64_t delayMs) const {
    device::ScheduledNotification s;
    // The id is drawn anew for each scheduling and not kept, so a single notification can't be
    // withdrawn later through this class; CancelAll covers them together.
    s.id = engine::Random::Range(0, 2147483647);
    s.delayMs = delayMs;
    s.title = notifTitle;
    s.message = n.message;
    s.sound = n.sound;
    s.vibrate = n.vibrate;
    s.light = n.light;
    s.smallIcon = n.smallIcon;
    s.smallIconColor = n.color;
    s.largeIcon = "app_icon";
    s.multiline = n.Multiline;
    // A notification without data of its own carries the text "default".
    s.callbackData = n.callbackData.value_or("default");
    s.importance = n.importance;
    s.lightColor = n.lightColor;
    return s;
}

void LocalNotificationHandler::_OnNotificationsSettingsChanged(const std::string& data) {
    using Velkor::Libs::JSON::JSONNodePtr;
    // Only the first answer is handled; later ones return here without events or analytics.
    if (DataCache::GetValue(NotificationSettingsStatusChangedKey, JSONNodePtr(false)).AsBool()) return;
    std::optional<int> number = WholeNumber(data);
    // Stays "Error" unless the reply is a whole number: "1" reports accepted, "0" reports denied,
    // and "abc" is logged as an error without invoking the event.
    std::string status = "Error";
    if (number) {
        ShellLog::Log(LogSource::Notifications, std::string("User ") + (*number ? "accepted" : "refused") + " Notifications");
        OnNotificationsSettingsChanged.Invoke(*number != 0);
        status = *number ? "accepted" : "denied";
    } else {
        ShellLog::LogError(LogSource::Notifications, "Error: " + data);
    }
    A::SendGamePlayToCenter("notification consent", {{"status", status}});
    // Written for an unreadable reply as well, so that case also ends the asking.
    DataCache::CacheValue(NotificationSettingsStatusChangedKey, JSONNodePtr(true));
}

}  // namespace Velkor::LocalNotifications

// ---- the game's schedule -------------------------------------------------------------------

namespace {
using Velkor::LocalNotifications::LOCALNOTIFICATION_UNIT;
using Velkor::LocalNotifications::LocalNotificationHandler;

struct Reminder {
    int days;
    const char* message;
    const char* callbackData;
};

// Days count from the latest scheduling, not from installation: a player who returns on day 2 and
// leaves again gets the "days_01" text one day after that.
const Reminder kReminders[] = {
    {1, "⛳️ WOW! Discover NEW levels! ⛳️❤️", "days_01"},
    {2, "✨ Only 18% make it to the next stage with a hole in one. Can you?", "days_02"},
    {3, "⛳️ Challenge! Can you master 5 stages with a hole in one?", "days_03"},
    {5, "⚽️🎾🎱 New balls! Play with your fishing bowl! 🐡", "days_05"},
    {7, "⚽️ New modes! Score in soccer mode!", "days_07"},
    {10, "⌛️ Only a few levels left until you unlock extra special gameplay modes.", "days_10"},
    {14, "⛳️ Missed the new levels?", "days_14"},
    {21, "🎢 Loopings are waiting for you!", "days_21"},
    {28, "These reminders don’t seem to be working. We’ll stop sending them now. 😔", "days_28"},
};
}  // namespace

void MyLocalNotificationHandler::Start() {
    _notificationHandler = GetSceneObject().GetComponent<LocalNotificationHandler>();
    if (!_notificationHandler) {
        Velkor::Tools::ShellLog::LogError("Did not find LocalNotificationHandler on " + GetSceneObject().Name() + ".");
        return;
    }
    // Empties the list at start; the reminders themselves are added only when the action below
    // runs.
    _notificationHandler->clearAllNotifications();
    // The action is stored in the other component and may outlive this one, so it holds a Ref and
    // tests it instead of capturing a bare this.
    engine::Ref<MyLocalNotificationHandler> self(*this);
    _notificationHandler->ExecuteOnApplicationClose([self] {
        if (self) self->AddReminders();
    });
}

void MyLocalNotificationHandler::AddReminders() {
    // Not tested for null here: the only caller is the action registered in Start, after the
    // component was found, and that handler is the one running it.
    LocalNotificationHandler& handler = *_notificationHandler;
    // The action runs at every scheduling, so without this clear the whole table would be appended
    // again each time. It also drops entries that other code had added before.
    handler.clearAllNotifications();
    if (Velkor::Tools::VelkorerChecker::IsVelkorer(""))
        handler.AddNotification(10, LOCALNOTIFICATION_UNIT::Seconds, "Test notification ⛳️❤️✨⚽️🎾🎱🐡⌛️🎢😔", "test_id");
    for (const Reminder& r : kReminders)
        handler.AddNotification(r.days, LOCALNOTIFICATION_UNIT::Days, r.message, r.callbackData);
}

void NotificationHandlerSelector::Start() {
    std::string language = engine::Application::SystemLanguage();
    // Lower case makes the search below independent of spelling, so a name such as
    // "ChineseSimplified" matches "chinese". Names without that word fall to the English handler.
    std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const auto& chosen = language.find("chinese") != std::string::npos ? chineseNotificationHandler : englishNotificationHandler;
    // An unassigned reference leaves both objects as they are.
    if (chosen) chosen->GetSceneObject().SetActive(true);
}
