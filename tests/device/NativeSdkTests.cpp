/*
 * Checks the ad mediation, notification, advertising id and statistics SDKs against answers
 * scripted in the current Profile. A test sets profile values, calls the SDK, and steps the
 * Harness so that delayed events can fire. The outcome is read from raised events, Receiver
 * messages or the SDK's call log. Timing is counted in frames, so the number of steps between
 * calls is part of what is tested. Where a callback may run on a worker thread, the test waits for
 * the workers before it reads the result or leaves the scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "device/AdOverlay.h"
#include "device/Profile.h"
#include "device/sdk/AdvertisingId.h"
#include "device/sdk/AttributionSdk.h"
#include "device/sdk/GameStats.h"
#include "device/sdk/LocalNotifications.h"
#include "device/sdk/MediationSdk.h"
#include "engine/async/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "tests/device/Receiver.h"

using namespace device;

namespace {

// Records every mediation event as "event(args)@frame".
struct MediationFixture : ::testing::Test {
    engine::testing::Harness h;
    std::vector<std::string> events;
    void SetUp() override {
        auto& e = MediationSdk::Events();
        // Each handler keeps its own copy of this helper. The frame is read when the event fires,
        // so the recorded text pins both the order and the timing.
        auto note = [this](std::string what) {
            events.push_back(what + "@" + std::to_string(engine::Time::FrameCount()));
        };
        // The state is written as its enum number. With "applies" set below, the first test
        // expects 1.
        e.initialised.Add([note](ConsentDialogState s) { note("initialised(" + std::to_string(int(s)) + ")"); });
        e.rewardedLoaded.Add([note](const std::string& id) { note("rewardedLoaded(" + id + ")"); });
        e.rewardedLoadFailed.Add(
            [note](const std::string& id, int code) { note("rewardedLoadFailed(" + id + "," + std::to_string(code) + ")"); });
        e.rewardedDisplayed.Add([note](const std::string& id) { note("rewardedDisplayed(" + id + ")"); });
        e.rewardedDisplayFailed.Add([note](const std::string& id, int code) {
            note("rewardedDisplayFailed(" + id + "," + std::to_string(code) + ")");
        });
        e.rewardedReceivedReward.Add([note](const std::string& id, const std::string& label, int amount) {
            note("reward(" + id + "," + label + "," + std::to_string(amount) + ")");
        });
        e.rewardedHidden.Add([note](const std::string& id) { note("rewardedHidden(" + id + ")"); });
        e.bannerLoaded.Add([note](const std::string& id) { note("bannerLoaded(" + id + ")"); });
        e.bannerLoadFailed.Add(
            [note](const std::string& id, int code) { note("bannerLoadFailed(" + id + "," + std::to_string(code) + ")"); });
        // The frame settings count from the frame after the call. Initialising at frame 0 with 2
        // answers at 3, and loading at frame 3 with 1 answers at 5. An ad displayed at frame 6
        // with showFrames 3 is hidden at 9. Changing one of these values shifts the frames
        // expected in the tests below.
        auto& m = Profile::Current().mediation;
        m.consentDialogState = "applies";
        m.initAfterFrames = 2;
        m.rewarded.loadAfterFrames = 1;
        m.rewarded.showFrames = 3;
        m.banner.loadAfterFrames = 0;
    }
};

TEST_F(MediationFixture, StartLoadShowRewardAndHideFollowTheScript) {
    MediationSdk::Initialise();                 // frame 0
    h.Step(3);                                  // initialised at frame 3
    MediationSdk::LoadRewarded("rw");
    EXPECT_FALSE(MediationSdk::IsRewardedReady("rw"));
    h.Step(2);                                  // loaded at frame 5
    EXPECT_TRUE(MediationSdk::IsRewardedReady("rw"));
    MediationSdk::ShowRewarded("rw");           // displayed at 6, reward and hidden 3 frames later
    h.Step(5);                                  // up to frame 10
    EXPECT_FALSE(MediationSdk::IsRewardedReady("rw"));
    MediationSdk::ShowRewarded("rw");           // nothing loaded any more
    h.Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"initialised(1)@3", "rewardedLoaded(rw)@5", "rewardedDisplayed(rw)@6",
                                                "reward(rw,coins,1)@9", "rewardedHidden(rw)@9",
                                                "rewardedDisplayFailed(rw,-1)@11"}));
    EXPECT_TRUE(MediationSdk::IsInitialised());
}

TEST_F(MediationFixture, NoFillSkippedRewardBannersAndEventsFiredByHand) {
    auto& m = Profile::Current().mediation;
    m.rewarded.fill = false;
    m.rewarded.errorCode = 204;
    // Asked at frame 0 with a delay of 1, this load fails at frame 2. The banner has a delay of 0
    // and fails at frame 1, so its event comes first although it was requested second.
    MediationSdk::LoadRewarded("rw");
    m.banner.fill = false;
    m.banner.errorCode = 7;
    MediationSdk::CreateBanner("bn", BannerPosition::BottomCenter);
    h.Step(2);
    // The failed load has been answered by now, so these settings affect the second load alone. It
    // is asked at frame 2 and arrives at 4, the ad is displayed at 5, and it is hidden at 6 with
    // no reward event between.
    m.rewarded.fill = true;
    m.rewarded.rewards = false;
    m.rewarded.showFrames = 1;
    MediationSdk::LoadRewarded("rw");
    h.Step(2);
    MediationSdk::ShowRewarded("rw");
    h.Step(2);
    // Raise runs the handlers at once, so the event carries frame 6 without another step.
    MediationSdk::Events().bannerLoaded.Raise("bn");
    EXPECT_EQ(events, (std::vector<std::string>{"bannerLoadFailed(bn,7)@1", "rewardedLoadFailed(rw,204)@2",
                                                "rewardedLoaded(rw)@4", "rewardedDisplayed(rw)@5",
                                                "rewardedHidden(rw)@6", "bannerLoaded(bn)@6"}));
    EXPECT_EQ(MediationSdk::Log().Last("createBanner")->Text(), "createBanner(\"bn\", \"bottom-centre\")");
}

TEST_F(MediationFixture, AnOverlayDecidesWhenAPersonWatches) {
    std::function<void(bool)> finish;
    // Keeps the ad's Finish callback for later use. With a presenter set, the ad stays open until
    // Finish is called, and showFrames no longer ends it.
    AdOverlay::SetPresenter([&](const AdShow& show) { finish = show.Finish; });
    MediationSdk::LoadRewarded("rw");
    h.Step(2);
    MediationSdk::ShowRewarded("rw");
    // The ad is displayed at frame 3 and showFrames is 3, so the script alone would have closed it
    // at 6. At frame 12 the last event is still the display.
    h.Step(10);
    ASSERT_TRUE(finish);
    EXPECT_EQ(events.back(), "rewardedDisplayed(rw)@3");
    // Passing true grants the reward. Both events fire inside this call at frame 12, the reward
    // just before the hide.
    finish(true);
    // The presenter holds a reference to a local variable, so it has to be cleared before the test
    // returns.
    AdOverlay::SetPresenter(nullptr);
    EXPECT_EQ(events.back(), "rewardedHidden(rw)@12");
    EXPECT_EQ(events[events.size() - 2], "reward(rw,coins,1)@12");
}

TEST_F(MediationFixture, AShownBannerIsOneStripOnItsEdgeUntilHidden) {
    std::vector<std::string> shown;
    // The first callback is told of a shown ad and the second of a removed one. Both write to one
    // list, so the order across them is checked too.
    AdOverlay::SetPresenter(
        [&](const AdShow& show) {
            shown.push_back(show.placement + (show.bannerEdge == BannerEdge::Top ? "@top" : "@bottom") +
                            (show.kind == AdKind::Banner ? " banner" : " other"));
        },
        [&](const std::string& placement) {
            shown.push_back("removed " + placement);
            return true;
        });
    MediationSdk::CreateBanner("top", BannerPosition::TopCenter);
    MediationSdk::CreateBanner("bn", BannerPosition::BottomCenter);
    MediationSdk::ShowBanner("top");
    MediationSdk::ShowBanner("bn");
    // Repeating a show or a hide must not reach the overlay again: five show and hide calls leave
    // three entries. No frame is stepped, so the presenter is called directly.
    MediationSdk::ShowBanner("bn");
    MediationSdk::HideBanner("bn");
    MediationSdk::HideBanner("bn");
    // Cleared while "top" is still shown, because the callbacks refer to the local list.
    AdOverlay::SetPresenter(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"top@top banner", "bn@bottom banner", "removed bn"}));
    EXPECT_TRUE(MediationSdk::IsBannerShown("top"));
    EXPECT_FALSE(MediationSdk::IsBannerShown("bn"));
}

TEST(LocalNotifications, ScheduleCancelLaunchAndPermissionAnswer) {
    engine::testing::Harness h;
    ScheduledNotification n;
    n.id = 42;
    // 86400000 ms is 24 x 60 x 60 x 1000, one day.
    n.delayMs = 86400000;
    n.title = "Golf";
    n.message = "Come back";
    n.callbackData = "day1";
    LocalNotifications::Schedule(n);
    // The same struct is scheduled again under another id, and the two entries must stay separate.
    n.id = 43;
    LocalNotifications::Schedule(n);
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 2u);
    // The test never sets an icon, so this is the default one.
    EXPECT_EQ(LocalNotifications::Scheduled()[0].largeIcon, "app_icon");
    LocalNotifications::CancelAll();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());

    EXPECT_FALSE(LocalNotifications::LaunchNotification());
    Profile::Current().notifications.launchData = "default";
    EXPECT_EQ(LocalNotifications::LaunchNotification(), "default");
    // The profile still says "default" here. An explicit nullopt means "not launched from a
    // notification" and differs from having made no choice, which would fall back to the profile.
    LocalNotifications::SetLaunchData(std::nullopt);  // a test's choice wins over the profile
    EXPECT_FALSE(LocalNotifications::LaunchNotification());

    auto& handler = device_tests::MakeReceiver("Notifications");
    Profile::Current().notifications.permissionAnswer = "0";
    LocalNotifications::RequestPermission("Notifications", "_OnNotificationsSettingsChanged");
    // The profile is changed before any frame has run, yet the first request still delivers "0".
    // The answer is therefore taken when the request is made, not when the message arrives, and
    // the second request adds nothing.
    Profile::Current().notifications.permissionAnswer = "never";
    LocalNotifications::RequestPermission("Notifications", "_OnNotificationsSettingsChanged");
    h.Step(3);
    ASSERT_EQ(handler.got.size(), 1u);
    EXPECT_EQ(handler.got[0].text, "0");
}

TEST(AdvertisingId, AnswersOffTheMainThreadOnItOrNever) {
    engine::testing::Harness h;
    struct Case {
        const char* reply;
        int answers;
        bool onMain;
    };
    for (Case c : {Case{"worker", 1, false}, Case{"main", 1, true}, Case{"never", 0, false}}) {
        SCOPED_TRACE(c.reply);
        Profile::Current().advertisingId.reply = c.reply;
        Profile::Current().advertisingId.error = "none";
        // Atomic because the callback may run on a worker while this thread steps frames.
        std::atomic<int> answers = 0;
        std::atomic<bool> onMain = false;
        std::string id;
        AdvertisingId::Request([&](const std::string& got, bool tracking, const std::string& error) {
            // Packs the three results into one text: the id, then "+" or "-" for tracking, then
            // the error. The check below thus expects the profile's id followed by "+none".
            id = got + (tracking ? "+" : "-") + error;
            onMain = engine::MainThread::IsMainThread();
            ++answers;
        });
        h.Step(2);
        // Must come before the reads below and before the end of the loop body, because the
        // callback writes through references to these locals. The steps above serve the "main"
        // reply, which needs a frame to arrive.
        AdvertisingId::WaitForWorkers();
        EXPECT_EQ(answers, c.answers);
        if (c.answers) {
            EXPECT_EQ(id, Profile::Current().advertisingId.id + "+none");
            EXPECT_EQ(onMain, c.onMain);
        }
    }
}

// A run in lockstep sees a worker's answer on the frame after the request, even when the
// worker takes longer than the frame: the answer's post waits for no thread's timing.
TEST(AdvertisingId, AWorkersLateAnswerLandsOnTheNextFrameInLockstep) {
    engine::testing::Harness h;
    engine::MainThread::SetLockstep(true);
    Profile::Current().advertisingId.reply = "worker";
    h.Step();
    // -1 marks an answer that never ran, so it cannot be mistaken for a frame number.
    int64_t asked = engine::Time::FrameCount(), answered = -1;
    AdvertisingId::Request([&](const std::string&, bool, const std::string&) {
        // Makes the worker far slower than a frame. Without lockstep the three steps below could
        // all pass before the post, and the answer would land late or not at all.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        engine::MainThread::Post([&] { answered = engine::Time::FrameCount(); });
    });
    h.Step(3);
    AdvertisingId::WaitForWorkers();
    EXPECT_EQ(answered, asked + 1);
}

TEST(GameStats, RecordsEveryCallAndEchoesOnlyWhenPlaying) {
    engine::testing::Harness h;
    GameStats::Initialise();
    // The failed attempt is still logged, which is why "initialise" appears twice in the method
    // list below.
    EXPECT_FALSE(GameStats::IsInitialised());  // its object is not in the scene yet
    auto& host = engine::SceneObject::Create(GameStats::kObjectName);
    host.AddComponent<GameStats>();
    host.AddComponent<GameStatsSpecialEvents>();
    GameStats::Initialise();
    EXPECT_TRUE(GameStats::IsInitialised());
    // Drops what the setup printed, so the two console checks below count the event calls alone.
    h.ClearConsole();
    // With console output off, the event goes to the log but prints nothing.
    GameStats::DesignEvent("end game", 1.f);
    EXPECT_TRUE(h.Console().empty());
    GameStats::SetConsoleOutput(true);
    GameStats::BusinessEventAndroid("USD", 499, "IAP", "no_ads", "", "receipt", "sig");
    EXPECT_EQ(h.Console().size(), 1u);
    EXPECT_EQ(GameStats::Log().Methods(),
              (std::vector<std::string>{"initialise", "initialise", "designEvent", "businessEvent"}));
    EXPECT_EQ(GameStats::Log().Last("designEvent")->Text(), "designEvent(\"end game\", 1f)");
    // AttributionSdk keeps a log of its own, so this call does not disturb the GameStats list
    // checked above.
    AttributionSdk::TrackEvent("abc123");
    EXPECT_EQ(AttributionSdk::Log().Last("trackEvent")->args[0], java::JavaValue("abc123"));
}

}  // namespace
