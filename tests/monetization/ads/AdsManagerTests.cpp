// The ads service end to end over the recorded mediation SDK: its start, rewarded ads and
// their reconciliation, interstitial pacing, the no-ads gate and the banner.
#include <gtest/gtest.h>

#include <regex>

#include "AdsTestSupport.h"
#include "device/Profile.h"
#include "device/sdk/MediationSdk.h"
#include "engine/core/Application.h"
#include "monetization/ads/analytics/AdsEvents.h"
#include "monetization/mediation/MediationSdkConfig.h"
#include "monetization/noads/NoAdsManager.h"

namespace AdsTesting {
namespace {

using Ads::PreloadingType;
using device::MediationSdk;
using Velkor::NoAds::NoAdsManager;

device::MediationProfile& Mediation() { return device::Profile::Current().mediation; }

// The delay parameter of a rewarded success; the center may have changed the key's case.
float RewardDelay(const SeenEvent& success) {
    for (const auto& [key, value] : success.parameters)
        if (key == "rewardedEventDelay" || key == "rewardedeventdelay")
            return std::stof(A::ParameterText(value));
    // A non-fatal failure, since a fatal assertion cannot be used in a function that returns a
    // value. The 0 returned below could equal an expected delay, but the test has already failed
    // by then.
    ADD_FAILURE() << "no rewardedEventDelay parameter";
    return 0;
}

TEST(AdsStart, TheSdkIsConfiguredStartedAndAskedForItsPreloadsInsideItsInitReport) {
    struct Case {
        const char* state;
        bool consentPassed;
    };
    // The consent flag is passed on for every state here except "doesNotApply"; "unknown" is
    // handled like "applies".
    for (const Case& c : {Case{"doesNotApply", false}, Case{"applies", true}, Case{"unknown", true}}) {
        SCOPED_TRACE(c.state);
        AdsFixture f;
        Mediation().consentDialogState = c.state;
        f.Start();
        // The whole call list is compared, so both the order and the absence of extra calls are
        // checked. The consent call, when there is one, comes last.
        std::vector<std::string> expected = {"setUserId",    "setSdkKey",  "initialise", "loadInterstitial",
                                             "loadRewarded", "setIsAgeRestrictedUser", "setDoNotSell"};
        if (c.consentPassed) expected.push_back("setHasUserConsent");
        EXPECT_EQ(f.SdkCalls(), expected);

        // The user id is 32 lowercase hex digits, two pipes and the application's version.
        const std::string userId = MediationSdk::Log().Last("setUserId")->args[0].As<std::string>();
        EXPECT_TRUE(std::regex_match(userId, std::regex("[0-9a-f]{32}\\|\\|" + engine::Application::Version())))
            << userId;
        // The cast to a reference throws when the settings hold another kind of configuration, so
        // the test fails here and does not go on with a null pointer.
        auto& config = dynamic_cast<Ads::MediationSdkConfig&>(*f.Settings().MediationConfig());
        EXPECT_EQ(MediationSdk::Log().Last("setSdkKey")->args[0].As<std::string>(), config.SdkKey());
        EXPECT_EQ(config.SdkKey().size(), 86u);
        if (c.consentPassed) {
            EXPECT_TRUE(MediationSdk::Log().Last("setHasUserConsent")->args[0].As<bool>());
        }

        // The preloads and the privacy flags all come in the frame of the init report.
        auto calls = MediationSdk::Log().Entries();
        // Entries 0 to 2 are the user id, the key and the initialise call, made before the report.
        // Entry 3 is the first call after it, so its frame is the reference for the rest.
        for (size_t i = 3; i < calls.size(); ++i) EXPECT_EQ(calls[i].frame, calls[3].frame) << calls[i].method;
        // The init report must arrive in a later frame than the initialise call.
        EXPECT_GT(calls[3].frame, calls[2].frame);

        std::vector<std::string> states;
        for (const auto& e : Received().events)
            if (e.name == "initialize ad provider") states.push_back(e.Text("state") + "/" + e.Text("provider name"));
        EXPECT_EQ(states, (std::vector<std::string>{"START/Mediation", "DONE/Mediation"}));
        EXPECT_TRUE(Ads::AdsManager::HasBeenInit());
    }
}

TEST(AdsStart, AListenerOfTheReportCanAlreadyDisplay) {
    AdsFixture f;
    std::vector<bool> immediate;
    // Added before Start so that it runs inside the report. Using Manager() there works because
    // Start stores the registry before it activates the object.
    Ads::AdsManager::OnManagerInitialized().Add([&] {
        auto banner = f.Manager().DisplayBanner();
        // True would mean a banner refused at once. The single false expected below proves both
        // that the listener ran exactly once and that the request was accepted.
        immediate.push_back(!banner.IsPending() && !banner.Value());
    });
    f.Start();
    EXPECT_EQ(immediate, std::vector<bool>{false});
    EXPECT_EQ(f.SdkCount("createBanner"), 1u);
}

TEST(AdsStart, ASettingsAssetWithoutAnAdMobIdFailsTheStart) {
    AdsFixture f;
    // Must come before Start, which is when the configuration is checked. Start stops waiting
    // after ten frames, so it returns here even though the service never reports.
    f.Settings().adMobAndroidId.clear();
    f.Start();
    EXPECT_FALSE(Ads::AdsManager::HasBeenInit());
    EXPECT_TRUE(f.H().ConsoleHas("ADS CONFIG : NO ADMOB ID FOUND FOR ANDROID. PLEASE SETUP YOUR ADS CONFIG CORRECTLY :)"));
    // The check comes ahead of the SDK, which is not initialised at all.
    EXPECT_EQ(f.SdkCount("initialise"), 0u);
}

TEST(AdsRewarded, AWatchedAdPaysItsLocationAndIsCountedStoredAndReported) {
    AdsFixture f;
    // Half a second at 60 frames a second, so the one-second advance after the request covers the
    // show, the reward and the close.
    Mediation().rewarded.showFrames = 30;
    auto& ads = f.Start();
    f.H().Advance(1);
    ASSERT_TRUE(ads.IsRewardedReady());
    int paid = 0;
    auto result = ads.DisplayRewarded("shop_ball", [&] { ++paid; }, false);
    f.H().Advance(1);
    EXPECT_EQ(paid, 1);
    ASSERT_FALSE(result.IsPending());
    EXPECT_TRUE(result.Value());
    EXPECT_EQ(StoredRecord("ADS_EVENTS_DATA"), R"({"REWARDED count":1,"INTERSTITIAL count":0,"BANNER count":0})");
    ASSERT_FALSE(Received().properties.empty());
    EXPECT_EQ(Received().properties.back().name, "rewarded count");
    // The "int:" prefix shows that the count went out through the integer overload.
    EXPECT_EQ(Received().properties.back().value, "int:1");
    const SeenEvent* success = Received().Last("success display rewarded");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->value, 1.f);
    EXPECT_EQ(success->Text("location"), "shop_ball");
    EXPECT_EQ(Received().Count("start display rewarded"), 1);
    // The next ad starts loading as soon as the display has resolved.
    EXPECT_EQ(f.SdkCount("loadRewarded"), 2u);
}

TEST(AdsRewarded, RewardAndCloseAreReconciledInEitherOrder) {
    enum Step { Reward, Close, ErrorClose, Wait6s };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int paid;
        int skipped;
        const char* delay;  // rewardedEventDelay of the success event, "" when none is sent
    };
    // A reward before the close has the delay -1; after it, the delay is the time since the close,
    // 0 in the same frame or 6 after the wait. By 6 s the close has already been reported as
    // skipped, but the late reward still pays, so that row expects one of each. An error close is
    // not reported as skipped.
    const Case cases[] = {
        {"reward then close", {Reward, Close}, 1, 0, "-1"},
        {"close then reward", {Close, Reward}, 1, 0, "0"},
        {"reward 6 s after the close", {Close, Wait6s, Reward}, 1, 1, "6"},
        {"closed without reward", {Close, Wait6s}, 0, 1, ""},
        {"error close", {ErrorClose, Wait6s}, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsFixture f;
        Mediation().rewarded.showFrames = 1000000;  // the test reports the end itself
        auto& ads = f.Start();
        f.H().Advance(1);
        int paid = 0;
        auto result = ads.DisplayRewarded("shop_ball", [&] { ++paid; }, false);
        // Lets the show begin before the test raises the SDK's reports by hand.
        f.H().Step(2);
        auto& e = MediationSdk::Events();
        const std::string id = f.RewardedId();
        for (Step s : c.steps) {
            if (s == Reward) e.rewardedReceivedReward.Raise(id, "coins", 1);
            if (s == Close) e.rewardedHidden.Raise(id);
            if (s == ErrorClose) e.rewardedDisplayFailed.Raise(id, 7);
            if (s == Wait6s) f.H().Advance(6);
        }
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(Received().Count("skipped rewarded"), c.skipped);
        const SeenEvent* success = Received().Last("success display rewarded");
        // Tests the first character, so the empty string selects the branch that expects no
        // success event.
        if (*c.delay) {
            ASSERT_NE(success, nullptr);
            EXPECT_NEAR(RewardDelay(*success), std::stof(c.delay), 0.05);
        } else {
            EXPECT_EQ(success, nullptr);
        }
        ASSERT_FALSE(result.IsPending());
        // The result tells whether the ad was displayed, not whether it was rewarded: a clean
        // close without a reward still gives true, and only the row that starts with an error
        // close gives false.
        EXPECT_EQ(result.Value(), c.steps.front() != ErrorClose);
    }
}

TEST(AdsRewarded, TheLaterOfTwoRequestsGetsTheRewardAndAFailedOneKeepsItsCallback) {
    AdsFixture f;
    Mediation().rewarded.showFrames = 30;
    auto& ads = f.Start();
    f.H().Advance(1);
    std::vector<std::string> paid;
    ads.DisplayRewarded("shop_a", [&] { paid.push_back("a"); }, false);
    // Asked in the same frame as the first request. It starts no second show, but its click is
    // counted and its callback takes the place of the first one, so the single reward pays "b".
    ads.DisplayRewarded("shop_b", [&] { paid.push_back("b"); }, false);
    f.H().Advance(1);
    EXPECT_EQ(paid, std::vector<std::string>{"b"});
    EXPECT_EQ(f.SdkCount("showRewarded"), 1u);
    EXPECT_EQ(Received().Count("button clicked rewarded"), 2);
}

TEST(AdsInterstitial, ConditionalInterstitialsArePacedByFocusedTime) {
    AdsFixture f;
    Mediation().interstitial.showFrames = 10;
    auto& ads = f.Start();
    f.H().Advance(10);
    // The second argument makes the request conditional on the pause between ads. The refusal is
    // immediate, so the value can be read without running a frame, and a request held back this
    // way sends no click event.
    EXPECT_FALSE(ads.DisplayInterstitial("level_win", true, false).Value());
    EXPECT_EQ(Received().Count("button clicked interstitial"), 0);
    // Time out of focus does not count.
    f.H().Focus(false);
    f.H().Advance(40);
    f.H().Focus(true);
    EXPECT_FALSE(ads.DisplayInterstitial("level_win", true, false).Value());
    // Focused time is now 10 + 21 = 31 s, enough for the pause. Had the 40 s out of focus counted,
    // the request just above would already have been at 50 s and would have been let through.
    f.H().Advance(21);
    auto shown = ads.DisplayInterstitial("level_win", true, false);
    f.H().Advance(1);
    ASSERT_FALSE(shown.IsPending());
    EXPECT_TRUE(shown.Value());
    EXPECT_EQ(f.SdkCount("showInterstitial"), 1u);
    // A clean interstitial restarts the count; an unconditional one is never held back.
    f.H().Advance(5);
    EXPECT_FALSE(ads.DisplayInterstitial("level_win", true, false).Value());
    f.H().Advance(1);
    // Passing false skips the pause, so this one shows about 6 s after a conditional request was
    // refused. Both shown ads are in the stored count below.
    ads.DisplayInterstitial("restart_game", false, false);
    f.H().Advance(1);
    EXPECT_EQ(f.SdkCount("showInterstitial"), 2u);
    EXPECT_EQ(StoredRecord("ADS_EVENTS_DATA"), R"({"REWARDED count":0,"INTERSTITIAL count":2,"BANNER count":0})");
}

TEST(AdsNoAds, TheFlagRefusesInterstitialsAndBannersButNotRewardedAds) {
    AdsFixture f;
    Mediation().rewarded.showFrames = 10;
    Mediation().banner.loadAfterFrames = 0;
    // With no pause between ads, the refused interstitial below can only be the work of the flag.
    f.Settings().timeBetweenAds = 0;
    auto& ads = f.Start();
    f.H().Advance(1);
    ads.DisplayBanner();
    f.H().Step(2);
    ASSERT_TRUE(ads.IsDisplayingBanner());
    ASSERT_EQ(f.SdkCount("showBanner"), 1u);
    // Takes effect within the call: the banner on screen is hidden before the next line runs.
    NoAdsManager::EnableNoAds();
    EXPECT_FALSE(ads.IsDisplayingBanner());
    EXPECT_EQ(f.SdkCount("hideBanner"), 1u);
    EXPECT_FALSE(ads.DisplayInterstitial("level_win", false, false).Value());
    EXPECT_FALSE(ads.DisplayBanner().Value());
    EXPECT_FALSE(ads.ReDisplayBanner().Value());
    int paid = 0;
    ads.DisplayRewarded("shop_ball", [&] { ++paid; }, false);
    f.H().Advance(1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(f.SdkCount("showInterstitial"), 0u);
    // Still the one show from before the flag, so neither the display nor the redisplay reached
    // the SDK.
    EXPECT_EQ(f.SdkCount("showBanner"), 1u);
    EXPECT_EQ(StoredRecord("NoAdsDataStore"), R"({"NoAds":true})");
}

TEST(AdsBanner, AHiddenBannerComesBackOnlyWhenItWasHiddenWithSaving) {
    struct Case {
        const char* name;
        std::vector<bool> hides;  // saveIfWasDisplaying of each hide, in order
        bool shownAgain;
    };
    // The second hide finds the banner already hidden. With saving it must keep the mark left by
    // the first hide; without saving it clears that mark, so the redisplay is refused.
    const Case cases[] = {
        {"saved twice", {true, true}, true},
        {"saved then not", {true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsFixture f;
        Mediation().banner.loadAfterFrames = 0;
        auto& ads = f.Start();
        auto first = ads.DisplayBanner();
        f.H().Step(2);
        // The result of a banner stays pending while the banner is displayed, and hiding it is
        // what resolves it.
        EXPECT_TRUE(first.IsPending());
        for (bool save : c.hides) ads.HideBanner(save);
        EXPECT_FALSE(first.IsPending());
        auto again = ads.ReDisplayBanner();
        // The first display accounts for one show, so a banner that comes back makes two.
        EXPECT_EQ(f.SdkCount("showBanner"), c.shownAgain ? 2u : 1u);
        EXPECT_EQ(ads.IsDisplayingBanner(), c.shownAgain);
        if (!c.shownAgain) {
            EXPECT_FALSE(again.Value());
        }
        // A banner once loaded is shown again without a new load.
        EXPECT_EQ(f.SdkCount("createBanner"), 1u);
    }
}

TEST(AdsReset, AResetStartsAfreshWithoutDoubleSubscriptions) {
    AdsFixture f;
    auto& ads = f.Start();
    ads.Reset();
    // Gives the second start the frames it needs for its init report.
    f.H().Step(3);
    EXPECT_TRUE(Ads::AdsManager::HasBeenInit());
    // A reset that left its old handlers in place would give 2 here, and each report would then be
    // handled twice.
    EXPECT_EQ(NoAdsManager::OnNoAdsEnabled().Count(), 1u);
    EXPECT_EQ(Ads::AdsManager::RewardedRewarded().Count(), 1u);
    // A reward report with no clean close seen since the reset has an unknown delay.
    MediationSdk::Events().rewardedReceivedReward.Raise(f.RewardedId(), "coins", 1);
    ASSERT_NE(Received().Last("success display rewarded"), nullptr);
    EXPECT_EQ(RewardDelay(*Received().Last("success display rewarded")), -1.f);
    EXPECT_EQ(MediationSdk::Events().initialised.Count(), 1u);
}

}  // namespace
}  // namespace AdsTesting
