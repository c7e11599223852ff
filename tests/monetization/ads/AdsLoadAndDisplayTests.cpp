// Loads, retries and the display wait of the ad-type mechanisms, driven through the ads
// service over the recorded mediation SDK.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "device/Profile.h"
#include "device/sdk/MediationSdk.h"

namespace AdsTesting {
namespace {

using Ads::PreloadingType;

device::AdUnitProfile& RewardedUnit() { return device::Profile::Current().mediation.rewarded; }

// Seconds of each rewarded load after the first one, from the frames the SDK got them in.
std::vector<double> RewardedLoadTimes(double frameDelta) {
    // The first entry is 0 by construction. front() is read only inside the loop, so a log without
    // loads gives an empty list.
    std::vector<double> times;
    auto loads = device::MediationSdk::Log().Of("loadRewarded");
    for (const auto& call : loads) times.push_back(double(call.frame - loads.front().frame) * frameDelta);
    return times;
}

// The waits before the retries double from 0.5 s: 0.5, 1, 2, 4 and 8, which add up to loads at
// 0.5, 1.5, 3.5, 7.5 and 15.5 s. After the fifth retry the sixth failure is final, and that one
// alone is sent as a failed load.
TEST(AdsLoads, RetriesFollowTheBackOffAndReportTheLastFailureOnce) {
    struct Case {
        const char* name;
        int failuresBeforeFill;  // -1: never fills
        std::vector<double> loadTimes;
        std::vector<int> retryIndexes;
        bool failedLoadReported;
    };
    const Case cases[] = {
        {"success first", 0, {0}, {}, false},
        {"fail then succeed", 1, {0, 0.5}, {1}, false},
        {"six failures", -1, {0, 0.5, 1.5, 3.5, 7.5, 15.5}, {1, 2, 3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsFixture f;
        f.Settings().interstitialPreloadingType = PreloadingType::NO_PRELOADING;
        RewardedUnit().loadAfterFrames = 0;
        // Set before Start, because the rewarded preload goes out during the start and would
        // otherwise meet the profile's own fill setting.
        RewardedUnit().fill = c.failuresBeforeFill == 0;
        f.Start();
        int failures = 0;
        // Counts failure reports and turns fill on inside the nth one, before the next retry is
        // sent. A success has an empty error and is not counted. With -1 the count never matches,
        // so the unit stays empty.
        Ads::AdsManager::RewardedLoaded().Add([&](const std::string& error) {
            if (!error.empty() && ++failures == c.failuresBeforeFill) RewardedUnit().fill = true;
        });
        // Twenty seconds reach past the last expected load at 15.5 s.
        f.H().Advance(20);
        auto times = RewardedLoadTimes(f.H().FrameDelta());
        // Fatal on purpose: the loop below indexes the expected times by the position of the
        // actual ones.
        ASSERT_EQ(times.size(), c.loadTimes.size());
        // Each failure report arrives a frame after its load; the retry waits from the report.
        for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.loadTimes[i], 0.1) << i;
        std::vector<int> indexes;
        for (const auto& e : Received().events)
            if (e.name == "retry load rewarded") indexes.push_back(std::stoi(e.Text("index")));
        EXPECT_EQ(indexes, c.retryIndexes);
        // A whole series of tries sends one start event; the later tries appear as retry events,
        // numbered from 1.
        EXPECT_EQ(Received().Count("start load rewarded"), 1);
        EXPECT_EQ(Received().Count("failed load rewarded"), c.failedLoadReported ? 1 : 0);
        if (c.failedLoadReported)
            EXPECT_EQ(Received().Last("failed load rewarded")->Text("error"), f.RewardedId() + " => 204");
        else
            EXPECT_EQ(Received().Count("success load rewarded"), 1);
        EXPECT_EQ(f.Manager().IsRewardedReady(), !c.failedLoadReported);
    }
}

// The first try fails within the two steps, then fill is turned on before the retry half a second
// later. The response time is in milliseconds and includes that wait, so it is at least 500;
// measured from the retry it would be a few frames.
TEST(AdsLoads, ASuccessAfterARetryTimesItsResponseFromTheFirstTry) {
    AdsFixture f;
    f.Settings().interstitialPreloadingType = PreloadingType::NO_PRELOADING;
    RewardedUnit().loadAfterFrames = 0;
    RewardedUnit().fill = false;
    f.Start();
    f.H().Step(2);
    RewardedUnit().fill = true;
    f.H().Advance(1);
    const SeenEvent* success = Received().Last("success load rewarded");
    ASSERT_NE(success, nullptr);
    EXPECT_GE(std::stoi(success->Text("response time")), 500);
}

TEST(AdsLoads, ALoadThatNeverReportsStaysPendingAfterItsTimeout) {
    AdsFixture f;
    f.Settings().interstitialPreloadingType = PreloadingType::NO_PRELOADING;
    // Far more frames than the test runs, so the SDK reports neither a success nor a failure.
    RewardedUnit().loadAfterFrames = 1000000;
    f.Start();
    f.H().Advance(31);
    EXPECT_EQ(Received().Count("timeout load rewarded"), 1);
    // The timeout only sends its event and leaves the load pending, so this second request is
    // absorbed: no new SDK call and no new start event.
    f.Manager().Mechanism(Ads::AD_TYPE::REWARDED)->LoadAd();
    EXPECT_EQ(f.SdkCount("loadRewarded"), 1u);
    EXPECT_EQ(Received().Count("start load rewarded"), 1);
}

TEST(AdsDisplay, ARewardedAskedBeforeItsAdWaitsTwoSecondsWithTheLoadingScreen) {
    struct Case {
        const char* name;
        bool withTemplate;
        double readyAfter;
        bool shownWithinWait;  // the result is true
        bool noFill;
        double noFillAt;       // seconds after the request
    };
    // With a template the wait ends after 2 s, so an ad ready at 3 s comes too late and a no fill
    // is sent at 2 s. Without a template there is no wait, and the no fill is sent at the request
    // itself.
    const Case cases[] = {
        {"ad ready at 1 s", true, 1, true, false, 0},
        {"ad ready at 3 s", true, 3, false, true, 2},
        {"no template", false, 1, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsFixture f;
        f.Settings().interstitialPreloadingType = PreloadingType::NO_PRELOADING;
        f.Settings().rewardedPreloadingType = PreloadingType::NO_PRELOADING;
        // With preloading off, the load begins at the request. At 60 frames a second, 1 s becomes
        // 59 frames and 3 s becomes 179.
        RewardedUnit().loadAfterFrames = int(c.readyAfter * 60) - 1;
        RewardedUnit().showFrames = 30;
        if (c.withTemplate) f.UseLoadingScreen();
        auto& ads = f.Start();
        int rewards = 0;
        auto result = ads.DisplayRewarded("shop_ball", [&] { ++rewards; }, true);
        f.H().Step();
        EXPECT_EQ(f.LoadingScreenShown(), c.withTemplate);
        bool noFillSeen = false;
        double noFillTime = -1;
        // One step has already run, so at the top of the loop the frame number equals the steps
        // since the request and frame / 60 is the elapsed time. The 240 frames leave room for an
        // ad that lands near frame 180 and shows for 30.
        for (int frame = 1; frame <= 60 * 4; ++frame) {
            if (!noFillSeen && Received().Count("no fill rewarded") > 0) {
                noFillSeen = true;
                noFillTime = frame / 60.0;
            }
            f.H().Step();
        }
        EXPECT_EQ(Received().Count("button clicked rewarded"), 1);
        EXPECT_EQ(noFillSeen, c.noFill);
        if (c.noFill) {
            EXPECT_NEAR(noFillTime, c.noFillAt, 0.05);
        }
        ASSERT_FALSE(result.IsPending());
        // The result covers the wait only. In the 3 s row it is false, although the ad is shown
        // afterwards and its reward is paid.
        EXPECT_EQ(result.Value(), c.shownWithinWait);
        // A load that lands after the wait still shows its ad.
        EXPECT_EQ(f.SdkCount("showRewarded"), c.withTemplate ? 1u : 0u);
        EXPECT_FALSE(f.LoadingScreenShown());
        EXPECT_EQ(rewards, c.withTemplate ? 1 : 0);
    }
}

TEST(AdsDisplay, NothingReadySendsTheClickAndANoFillAndResolvesFalseAtOnce) {
    AdsFixture f;
    f.Settings().rewardedPreloadingType = PreloadingType::NO_PRELOADING;
    auto& ads = f.Start();
    auto result = ads.DisplayRewarded("shop_ball", [] {}, false);
    // No frame runs between the request and this check, so the result must have been resolved
    // inside the call.
    ASSERT_FALSE(result.IsPending());
    EXPECT_FALSE(result.Value());
    EXPECT_EQ(Received().Count("button clicked rewarded"), 1);
    ASSERT_NE(Received().Last("no fill rewarded"), nullptr);
    EXPECT_EQ(Received().Last("no fill rewarded")->Text("location"), "shop_ball");
    // The load goes on and leaves an ad for the next request.
    f.H().Advance(1);
    EXPECT_TRUE(ads.IsRewardedReady());
}

TEST(AdsDisplay, TheSdksNoReadyCloseEndsTheDisplayAsAFailure) {
    AdsFixture f;
    f.Settings().rewardedPreloadingType = PreloadingType::NO_PRELOADING;
    auto& ads = f.Start();
    std::vector<std::string> closes;
    Ads::AdsManager::RewardedClosed().Add([&](const std::string& error) { closes.push_back(error); });
    // Goes straight to the provider, past the service's own readiness handling. Nothing was
    // loaded, so the failure comes back within the call, through the same closed event as a normal
    // close but with an error text.
    ads.Provider()->DisplayRewarded();
    EXPECT_EQ(closes, std::vector<std::string>{f.RewardedId() + " => No ready"});
    ASSERT_NE(Received().Last("failed display rewarded"), nullptr);
    EXPECT_EQ(Received().Last("failed display rewarded")->Text("error"), f.RewardedId() + " => No ready");
    EXPECT_EQ(f.SdkCount("showRewarded"), 0u);
}

}  // namespace
}  // namespace AdsTesting
