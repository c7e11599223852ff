// The reminder schedule over the phone's recorded notification facility: what a
// backgrounding schedules and a return withdraws, launches from a notification, the
// permission answer, and the handler chosen by the phone's language.
#include <gtest/gtest.h>

#include <chrono>

#include "device/sdk/LocalNotifications.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"
#include "framework/velkorer/VelkorerChecker.h"
#include "monetization/notifications/LocalNotificationHandler.h"
#include "tests/monetization/consent/ConsentTestSupport.h"

namespace ConsentTesting {
namespace {

using device::LocalNotifications;
using Velkor::LocalNotifications::LOCALNOTIFICATION_UNIT;
using Velkor::LocalNotifications::LocalNotificationHandler;
using Velkor::Tools::VelkorerChecker;

const std::vector<std::string> kDays = {"days_01", "days_02", "days_03", "days_05", "days_07",
                                        "days_10", "days_14", "days_21", "days_28"};
// Delays in milliseconds, in the same order as kDays: days_05 is 5 x 86400000 = 432000000. The
// last one, 2419200000, is beyond a signed 32-bit integer, hence int64_t.
const std::vector<int64_t> kDelays = {86400000,  172800000, 259200000,  432000000, 604800000,
                                      864000000, 1209600000, 1814400000, 2419200000};

// The game's handler object: the facility's handler with the game's schedule on it.
LocalNotificationHandler& GameHandler(ConsentFixture& f) {
    // The title is set before the frame that starts both components, so the handler is ready to
    // schedule when the caller gets it.
    auto& object = engine::SceneObject::Create("EnglishNotificationHandler");
    auto& handler = object.AddComponent<LocalNotificationHandler>();
    handler.notifTitle = "Quillmere";
    object.AddComponent<MyLocalNotificationHandler>();
    f.H().Step();
    return handler;
}

// Returns the callback data in the order of scheduling. Delays are appended to the given vector
// without clearing it, so callers pass an empty one.
std::vector<std::string> Scheduled(std::vector<int64_t>* delays = nullptr) {
    std::vector<std::string> data;
    for (const auto& n : LocalNotifications::Scheduled()) {
        data.push_back(n.callbackData);
        if (delays) delays->push_back(n.delayMs);
    }
    return data;
}

TEST(Notifications, EveryBackgroundingSchedulesTheRemindersAfreshAndEveryReturnWithdrawsThem) {
    struct Case {
        engine::InstallMode install;
        bool tester;
    };
    for (const Case& c : {Case{engine::InstallMode::Store, false}, Case{engine::InstallMode::DeveloperBuild, true}}) {
        SCOPED_TRACE(c.tester ? "tester" : "player");
        ConsentFixture f({kCenter});
        // The reader is shared by all tests and outlives the fixture, which is why it is put back
        // to null at the end of the round.
        VelkorerChecker::SetInstallModeReader([c] { return c.install; });
        f.Start();
        GameHandler(f);
        std::vector<std::string> data = kDays;
        std::vector<int64_t> delays = kDelays;
        // A developer build gets one more reminder, placed before the others and due after 10
        // seconds.
        if (c.tester) {
            data.insert(data.begin(), "test_id");
            delays.insert(delays.begin(), 10000);
        }
        // The plus sign turns each lambda into a plain function pointer. Without it the two would
        // have different types and could not share this list.
        for (auto leave : {+[](engine::testing::Harness& h) { h.Focus(false); },
                           +[](engine::testing::Harness& h) { h.Pause(true); }}) {
            // Cleared so that the first recorded call belongs to this backgrounding. It must be
            // cancelAll: earlier reminders are withdrawn before new ones are scheduled, and
            // repeated departures do not pile them up.
            LocalNotifications::Log().Clear();
            leave(f.H());
            std::vector<int64_t> seen;
            EXPECT_EQ(Scheduled(&seen), data);
            EXPECT_EQ(seen, delays);
            EXPECT_EQ(LocalNotifications::Log().Methods().front(), "cancelAll");
            // Focus and pause are both undone whichever of them was used to leave, so the second
            // round starts from the foreground too.
            f.H().Focus(true);
            f.H().Pause(false);
            EXPECT_TRUE(LocalNotifications::Scheduled().empty());
        }
        VelkorerChecker::SetInstallModeReader(nullptr);
    }
}

TEST(Notifications, AReminderCarriesTheTitleTheTextAndTheFacilitysParameters) {
    ConsentFixture f({kCenter});
    VelkorerChecker::SetInstallModeReader([] { return engine::InstallMode::Store; });
    f.Start();
    GameHandler(f);
    f.H().Focus(false);
    // A store installation has no test reminder, so nine entries remain, the first for days_01 and
    // the last for days_28.
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 9u);
    const auto& first = LocalNotifications::Scheduled().front();
    EXPECT_EQ(first.title, "Quillmere");
    EXPECT_EQ(first.message, "⛳️ WOW! Discover NEW levels! ⛳️❤️");
    EXPECT_EQ(LocalNotifications::Scheduled().back().message,
              "These reminders don’t seem to be working. We’ll stop sending them now. 😔");
    EXPECT_TRUE(first.sound && first.vibrate && first.multiline);
    EXPECT_FALSE(first.light);
    EXPECT_EQ(first.largeIcon, "app_icon");
    EXPECT_GE(first.id, 0);
    VelkorerChecker::SetInstallModeReader(nullptr);
}

TEST(Notifications, DisabledNotificationsOnlyCancel) {
    ConsentFixture f({kCenter});
    f.Start();
    GameHandler(f).AreNotificationsEnabled = false;
    // Drops the calls made during start-up. The flag stops the scheduling, while the cancelling
    // still takes place.
    LocalNotifications::Log().Clear();
    f.H().Focus(false);
    EXPECT_EQ(LocalNotifications::Log().Methods(), std::vector<std::string>{"cancelAll"});
}

TEST(Notifications, APassedDateIsSkippedAloneAndLongDelaysKeepTheirMilliseconds) {
    ConsentFixture f({kCenter});
    f.Start();
    auto& object = engine::SceneObject::Create("Handler");
    auto& handler = object.AddComponent<LocalNotificationHandler>();
    f.H().Step();
    // An hour in the past, so this one is left out when sending, without holding back the two
    // after it.
    handler.AddNotification(std::chrono::system_clock::now() - std::chrono::hours(1), "gone", "past");
    handler.AddNotification(30, LOCALNOTIFICATION_UNIT::Years, "far", std::nullopt);
    handler.AddNotification(2, LOCALNOTIFICATION_UNIT::Months, "later", "months");
    handler.SendLocalNotifications();
    std::vector<int64_t> delays;
    EXPECT_EQ(Scheduled(&delays), (std::vector<std::string>{"default", "months"}));
    // A year counts as 365 days and a month as 30: 30 x 365 x 86400000 = 946080000000 and 2 x 30 x
    // 86400000 = 5184000000. Both are too large for 32 bits. The entry without callback data goes
    // out as default.
    EXPECT_EQ(delays, (std::vector<int64_t>{946080000000LL, 5184000000LL}));
    // GetDelay answers in seconds, and its index counts the passed date as well: 0 is gone, 1 is
    // far and 2 is later, with 60 x 86400 = 5184000. An index beyond the list gives 0.
    EXPECT_EQ(handler.GetDelay(2), 5184000.f);
    EXPECT_EQ(handler.GetDelay(9), 0.f);
}

TEST(Notifications, ActionsRegisteredBeforeTheHandlerStartsAreKept) {
    ConsentFixture f({kCenter});
    f.Start();
    auto& object = engine::SceneObject::Create("Handler");
    auto& handler = object.AddComponent<LocalNotificationHandler>();
    int runs = 0;
    // Registered before the frame that starts the handler. If starting replaced the list of
    // actions, this one would be lost and the count would stay at 0.
    handler.ExecuteOnApplicationClose([&] { ++runs; });
    f.H().Step();
    f.H().Focus(false);
    EXPECT_EQ(runs, 1);
}

TEST(Notifications, ALaunchFromANotificationIsReported) {
    ConsentFixture f({kCenter});
    f.Start();
    // The launch data must be in place before the handler starts, as a launch from a notification
    // would have it.
    LocalNotifications::SetLaunchData("days_03");
    GameHandler(f);
    f.H().Advance(1);
    const auto* opened = Received().Last("open via local notif");
    ASSERT_NE(opened, nullptr) << testing::PrintToString(Received().Names());
    EXPECT_EQ(opened->Text("notif"), "days_03");
}

TEST(Notifications, ThePermissionAnswerIsHandledOncePerInstallation) {
    struct Case {
        const char* answer;
        const char* status;
        const char* line;
    };
    // The answer 1 is acceptance and 0 is refusal, while other text is reported as an error that
    // carries the text itself.
    for (const Case& c : {Case{"1", "accepted", "User accepted Notifications"},
                          Case{"0", "denied", "User refused Notifications"}, Case{"maybe", "Error", "Error: maybe"}}) {
        SCOPED_TRACE(c.answer);
        ConsentFixture f({kCenter});
        Velkor::Tools::ShellLog::consoleTagEnablerObject().EnableTag(Velkor::Tools::LogSource::Notifications, true);
        device::Profile::Current().notifications.permissionAnswer = c.answer;
        f.Start();
        auto& handler = GameHandler(f);
        std::vector<bool> raised;
        handler.OnNotificationsSettingsChanged.Add([&](bool accepted) { raised.push_back(accepted); });
        f.H().Advance(1);
        EXPECT_TRUE(f.H().ConsoleHas(c.line));
        ASSERT_EQ(Received().Count("notification consent"), 1);
        EXPECT_EQ(Received().Last("notification consent")->Text("status"), c.status);
        // A second answer for the same installation, delivered straight to the handler. The count
        // of reports below must not move.
        handler._OnNotificationsSettingsChanged("1");
        f.H().Advance(1);
        EXPECT_EQ(Received().Count("notification consent"), 1) << "a later answer is ignored";
        // At most one and not exactly one, so the check leaves open whether an answer such as
        // maybe raises the event.
        EXPECT_LE(raised.size(), 1u);
    }
}

TEST(Notifications, TheHandlerOfThePhonesLanguageIsTheOneActivated) {
    for (const char* language : {"English", "ChineseSimplified", "French"}) {
        SCOPED_TRACE(language);
        ConsentFixture f({kCenter});
        // The language is set before the notification objects are made, because the choice between
        // the handlers depends on it.
        engine::Application::SetSystemLanguage(language);
        f.Start();
        auto* notifications = dynamic_cast<engine::Template*>(engine::Resources::LoadAsset("Prefabs/Game/Notifications", nullptr));
        ASSERT_NE(notifications, nullptr);
        engine::Instantiate(*notifications);
        f.H().Step(2);
        // The Chinese handler goes by the word Chinese inside the language name, so
        // ChineseSimplified counts. French has no handler of its own here and gets the English
        // one.
        const bool chinese = std::string(language).find("Chinese") != std::string::npos;
        EXPECT_EQ(engine::SceneObject::Find("ChineseNotificationHandler") != nullptr, chinese);
        EXPECT_EQ(engine::SceneObject::Find("EnglishNotificationHandler") != nullptr, !chinese);
    }
}

}  // namespace
}  // namespace ConsentTesting
