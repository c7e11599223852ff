#pragma once
#include <string>

#include "monetization/ads/AdsConfigTemplate.h"

namespace Velkor::Services::Monetization::Ads {

// The mediation provider's own settings: the SDK key and the ad unit ids of the account.
class MediationSdkConfig : public AdsConfigTemplate {
public:
    MediationSdkConfig();

    const std::string& SdkKey() const { return sdkKey; }
    const std::string& AndroidRewardedVideoId() const { return androidRewardedVideoId; }
    const std::string& AndroidInterstitialVideoId() const { return androidInterstitialVideoId; }
    const std::string& AndroidBannerId() const { return androidBannerId; }
    const std::string& IosRewardedVideoId() const { return iosRewardedVideoId; }
    const std::string& IosInterstitialVideoId() const { return iosInterstitialVideoId; }
    const std::string& IosBannerId() const { return iosBannerId; }
    bool DisplayIntegrationHelper() const { return displayIntegrationHelper; }

    std::string sdkKey;  // given to the SDK before it starts
    std::string androidRewardedVideoId;
    std::string androidInterstitialVideoId;
    std::string androidBannerId;
    std::string iosRewardedVideoId;
    std::string iosInterstitialVideoId;
    std::string iosBannerId;
    std::string androidChinaRewardedVideoId;
    std::string androidChinaInterstitialVideoId;
    std::string androidChinaBannerId;
    std::string iosChinaRewardedVideoId;
    std::string iosChinaInterstitialVideoId;
    std::string iosChinaBannerId;
    bool displayIntegrationHelper = false;  // open the SDK's mediation debugger once it is ready
};

}  // namespace Velkor::Services::Monetization::Ads
