#pragma once
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "monetization/ads/AdsConfigTemplate.h"

namespace Velkor::Services::Monetization::Ads {

enum class BannerPosition : int { BOTTOM = 0, TOP = 1 };
enum class PreloadingType : int { NO_PRELOADING = 0, PRELOADING_AND_WAITING = 1, PRELOADING = 2 };

// The ads settings asset at "Ads/AdsConfig". Its mediation configuration is looked up anew
// when the asset is first used, so a provider's settings are found however the asset lists
// them.
class AdsConfigProvider : public engine::Asset {
public:
    static inline const std::string filePath = "Ads";
    static inline const std::string fileName = "AdsConfig";

    // The loaded asset, or a new one with the defaults when none is stored.
    static AdsConfigProvider& Instance();
    // The one provider-specific settings class's asset: the one this asset names, else
    // "Ads/<class name>", else a new one; null with an error log when there is not exactly
    // one such class.
    static AdsConfigTemplate* GetMediationConfig();
    void SetupConfiguration();

    int TimeBetweenAds() const { return timeBetweenAds; }
    void TimeBetweenAds(int seconds) { timeBetweenAds = seconds < -1 ? -1 : seconds; }
    engine::Template* LoadingScreenTemplate() const { return loadingScreenTemplate.Get(); }
    BannerPosition GetBannerPosition() const { return bannerPosition; }
    PreloadingType RewardedPreloadingType() const { return rewardedPreloadingType; }
    PreloadingType InterstitialPreloadingType() const { return interstitialPreloadingType; }
    const std::string& AdMobIOSId() const { return adMobIOSId; }
    const std::string& AdMobAndroidId() const { return adMobAndroidId; }
    bool RewardedAvailable() const { return rewardedAvailable; }
    bool InterstitialAvailable() const { return interstitialAvailable; }
    bool AdFinishesWithSuccess() const { return adFinishesWithSuccess; }
    float LoadingTime() const { return loadingTime; }
    float DisplayTime() const { return displayTime; }
    AdsConfigTemplate* MediationConfig() const { return mediationConfig.Get(); }

    int timeBetweenAds = 30;  // seconds between conditional interstitials
    engine::Ref<engine::Template> loadingScreenTemplate;
    BannerPosition bannerPosition = BannerPosition::BOTTOM;
    PreloadingType rewardedPreloadingType = PreloadingType::PRELOADING;
    PreloadingType interstitialPreloadingType = PreloadingType::PRELOADING;
    std::string adMobIOSId;
    std::string adMobAndroidId;
    std::string adMobChinaIOSId;
    std::string adMobChinaAndroidId;
    bool rewardedAvailable = true;
    bool interstitialAvailable = true;
    bool adFinishesWithSuccess = true;
    float loadingTime = 1;
    float displayTime = 3;
    engine::Ref<AdsConfigTemplate> mediationConfig;
};

}  // namespace Velkor::Services::Monetization::Ads
