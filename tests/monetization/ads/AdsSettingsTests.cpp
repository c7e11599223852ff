// The ads settings asset and how the provider is paired with its own settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "AdsTestSupport.h"
#include "device/sdk/MediationSdk.h"
#include "monetization/mediation/MediationSdkConfig.h"

namespace AdsTesting {
namespace {

using Ads::AdsConfigProvider;
using Ads::BannerPosition;
using Ads::PreloadingType;

// An assets folder with nothing in it, removed with the test.
struct EmptyAssets {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("golf-ads-no-settings-" + std::to_string(::getpid()));
    EmptyAssets() { std::filesystem::create_directories(root / "Resources"); }
    ~EmptyAssets() { std::filesystem::remove_all(root); }
};

TEST(AdsSettings, WithoutAStoredAssetTheSettingsAreTheDefaults) {
    EmptyAssets empty;
    engine::testing::Harness h;
    h.SetAssetsRoot(empty.root.string());
    AdsConfigProvider& settings = AdsConfigProvider::Instance();
    EXPECT_EQ(settings.TimeBetweenAds(), 30);
    EXPECT_EQ(settings.GetBannerPosition(), BannerPosition::BOTTOM);
    EXPECT_EQ(settings.RewardedPreloadingType(), PreloadingType::PRELOADING);
    EXPECT_EQ(settings.InterstitialPreloadingType(), PreloadingType::PRELOADING);
    EXPECT_TRUE(settings.AdMobAndroidId().empty());
    EXPECT_EQ(settings.LoadingTime(), 1.f);
    EXPECT_EQ(settings.DisplayTime(), 3.f);
    // The one provider-specific class still gets a configuration, with its own defaults.
    auto* mediation = dynamic_cast<Ads::MediationSdkConfig*>(settings.MediationConfig());
    ASSERT_NE(mediation, nullptr);
    EXPECT_EQ(mediation->Name(), "Mediation");
    EXPECT_TRUE(mediation->AndroidRewardedVideoId().empty());
    settings.TimeBetweenAds(-5);
    EXPECT_EQ(settings.TimeBetweenAds(), -1);
}

TEST(AdsSettings, TheProviderPairsWithItsConfigurationWhateverTheCase) {
    struct Case {
        const char* name;
        bool paired;
    };
    for (const Case& c : {Case{"MEDIATION", true}, Case{"Other", false}}) {
        SCOPED_TRACE(c.name);
        AdsFixture f;
        f.Settings().MediationConfig()->name = c.name;
        auto& ads = f.Start();
        EXPECT_EQ(ads.Provider()->SpecificConfiguration.Get() != nullptr, c.paired);
        EXPECT_EQ(f.H().ConsoleHas("Couldn't retrieve configuration for Mediation"), !c.paired);
        // Unpaired, the SDK still starts, and loads are asked for empty unit ids.
        const std::string loaded = device::MediationSdk::Log().Last("loadRewarded")->args[0].As<std::string>();
        EXPECT_EQ(loaded, c.paired ? f.RewardedId() : "");
        EXPECT_TRUE(Ads::AdsManager::HasBeenInit());
    }
}

}  // namespace
}  // namespace AdsTesting
