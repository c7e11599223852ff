// How the mediation provider drives the SDK and maps its reports.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "device/Profile.h"
#include "device/sdk/MediationSdk.h"
#include "monetization/mediation/MediationSdkConfig.h"

namespace AdsTesting {
namespace {

using device::MediationSdk;

TEST(MediationProvider, TheBannerIsCreatedAtItsPositionAndReportsLoadedThenShown) {
    struct Case {
        Ads::BannerPosition position;
        const char* sdkPosition;
    };
    for (const Case& c : {Case{Ads::BannerPosition::TOP, "top-centre"}, Case{Ads::BannerPosition::BOTTOM, "bottom-centre"}}) {
        SCOPED_TRACE(c.sdkPosition);
        AdsFixture f;
        f.Settings().bannerPosition = c.position;
        device::Profile::Current().mediation.banner.loadAfterFrames = 0;
        auto& ads = f.Start();
        // Both listeners write to one list, so the comparison below checks their order as well as
        // their number.
        std::vector<std::string> reports;
        Ads::AdsManager::BannerLoaded().Add([&](const std::string&) { reports.push_back("loaded"); });
        Ads::AdsManager::BannerShown().Add([&] { reports.push_back("shown"); });
        ads.DisplayBanner();
        f.H().Step(2);
        auto created = MediationSdk::Log().Last("createBanner");
        // Fatal, because the optional is dereferenced on the next line. Argument 1 of the call is
        // the position.
        ASSERT_TRUE(created.has_value());
        EXPECT_EQ(created->args[1].As<std::string>(), c.sdkPosition);
        EXPECT_EQ(MediationSdk::Log().Count("setBannerBackgroundColour"), 1u);
        EXPECT_EQ(reports, (std::vector<std::string>{"loaded", "shown"}));
    }
}

TEST(MediationProvider, TheIntegrationHelperOpensRightAfterTheInitReport) {
    AdsFixture f;
    dynamic_cast<Ads::MediationSdkConfig&>(*f.Settings().MediationConfig()).displayIntegrationHelper = true;
    f.Start();
    auto calls = f.SdkCalls();
    // Gives the index of a method's first call, or the size of the list when it was not called.
    auto at = [&](const std::string& method) { return std::find(calls.begin(), calls.end(), method) - calls.begin(); };
    // The helper opens directly after the last preload and ahead of the privacy flags, all within
    // the handling of the init report.
    EXPECT_EQ(at("showMediationDebugger"), at("loadRewarded") + 1);
    EXPECT_LT(at("showMediationDebugger"), at("setIsAgeRestrictedUser"));
}

TEST(MediationProvider, LoadAndDisplayFailuresCarryTheUnitIdAndTheSdkCode) {
    AdsFixture f;
    device::Profile::Current().mediation.interstitial.fill = false;
    device::Profile::Current().mediation.interstitial.errorCode = 1003;
    f.Start();
    std::vector<std::string> loads;
    Ads::AdsManager::InterstitialLoaded().Add([&](const std::string& error) { loads.push_back(error); });
    // The listener is added after Start and may miss the first failure. Forty frames at 60 a
    // second last longer than the 0.5 s back-off, so the report of the first retry is caught in
    // any case.
    f.H().Step(40);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.front(), f.InterstitialId() + " => 1003");
    std::vector<std::string> closes;
    Ads::AdsManager::InterstitialClosed().Add([&](const std::string& error) { closes.push_back(error); });
    // Raised by hand with no ad on screen, which tests the mapping alone: a display failure
    // becomes a close with the unit id and code, and a plain hide becomes a close with an empty
    // error.
    MediationSdk::Events().interstitialDisplayFailed.Raise(f.InterstitialId(), 5);
    MediationSdk::Events().interstitialHidden.Raise(f.InterstitialId());
    EXPECT_EQ(closes, (std::vector<std::string>{f.InterstitialId() + " => 5", ""}));
}

}  // namespace
}  // namespace AdsTesting
