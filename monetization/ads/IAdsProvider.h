#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "monetization/ads/AdsConfigProvider.h"
#include "monetization/ads/AdsDelegate.h"

namespace Velkor::Services::Monetization::Ads {

class AdsManager;

// The base of an ad provider under the ads service. Each load reports once through its
// loaded event; a display reports started, then closed (with an error text when nothing
// could be shown); every report arrives on the main thread.
class IAdsProvider : public engine::Object {
public:
    using Delegates = Event::AdsDelegate;

    ~IAdsProvider() override;

    virtual std::string Name() const = 0;
    // The provider has finished its own start.
    virtual bool IsReady() const = 0;
    // Calls SetupConfigurations first, then starts the SDK and raises ProviderInitialized.
    virtual void Init(AdsManager& managerInstance) = 0;
    virtual void SetUserConsent(bool consent) = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewarded() = 0;
    virtual void LoadBanner() = 0;
    virtual void DisplayInterstitial() = 0;
    virtual void DisplayRewarded() = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;

    // Pairs the provider with the service's settings and, when its name matches, with the
    // mediation configuration.
    void SetupConfigurations(AdsManager& managerInstance);

    engine::Ref<AdsConfigProvider> GenericConfiguration;
    engine::Ref<AdsConfigTemplate> SpecificConfiguration;

    Delegates::ProviderInitialized ProviderInitialized;
    Delegates::InterstitialLoaded InterstitialLoaded;
    Delegates::InterstitialStarted InterstitialStarted;
    Delegates::InterstitialClosed InterstitialClosed;
    Delegates::RewardedLoaded RewardedLoaded;
    Delegates::RewardedStarted RewardedStarted;
    Delegates::RewardedClosed RewardedClosed;
    // The provider's reward report carries nothing; the service adds the location.
    Event::AdsEventList<> RewardedRewarded;
    Delegates::BannerLoaded BannerLoaded;
    Delegates::BannerShown BannerShown;
    Delegates::BannerHidden BannerHidden;
};

}  // namespace Velkor::Services::Monetization::Ads
