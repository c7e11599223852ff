#pragma once
#include <string>
#include <vector>

#include "device/sdk/MediationSdk.h"
#include "monetization/ads/IAdsProvider.h"
#include "monetization/mediation/MediationSdkConfig.h"

namespace Velkor::Services::Monetization::Ads {

// The ad provider over the ad-mediation SDK: configures and starts it, loads and shows the
// ads of the configured unit ids, and turns the SDK's callbacks into provider events.
class MediationProvider : public IAdsProvider {
public:
    static inline const std::string PROVIDER_NAME = "Mediation";

    MediationProvider();
    ~MediationProvider() override;

    std::string Name() const override { return PROVIDER_NAME; }
    bool IsReady() const override { return _isReady; }
    void Init(AdsManager& managerInstance) override;
    // A change after the SDK's start reaches it at once, where consent applies.
    void SetUserConsent(bool consent) override;
    void LoadInterstitial() override;
    void LoadRewarded() override;
    void LoadBanner() override;
    void DisplayInterstitial() override;
    void DisplayRewarded() override;
    void DisplayBanner() override;
    void HideBanner() override;

    device::BannerPosition GetBannerPosition() const;

private:
    std::string BuildUserId() const;
    void SubscribeToSdk();
    void OnSdkInitialised(device::ConsentDialogState state);
    bool _consentApplies = false;
    template <class Event, class Handler>
    void Subscribe(Event& event, Handler handler);

    bool _userConsent = false;
    bool _isReady = false;
    engine::Ref<MediationSdkConfig> _config;
    std::string _rewardedId;
    std::string _interstitialId;
    std::string _bannerId;
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace Velkor::Services::Monetization::Ads
