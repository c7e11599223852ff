#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/sequences/Sequence.h"
#include "framework/services/IService.h"
#include "monetization/ads/AdsConfigProvider.h"
#include "monetization/ads/AdsDelegate.h"
#include "monetization/ads/IAdsProvider.h"
#include "monetization/ads/mechanisms/AdTypeMechanism.h"

namespace Velkor::Services::Monetization::Ads {

using AdType::AD_TYPE;

// The maker's ads service: starts the one ad provider, keeps a load-and-display mechanism
// per ad type over it, and adds what all types share: interstitial pacing on the focus-aware
// game timer, the no-ads gate, rewarded callbacks by location with the reconciliation of the
// provider's "rewarded" and "closed" reports, the banner and its backdrop, and the relay of
// the provider's reports as the service's static events. Main thread only.
class AdsManager : public engine::Object, public ServiceAsyncBase {
public:
    using Delegates = Event::AdsDelegate;
    static constexpr float REWARDED_SKIPPED_TIME = 5.0f;

    AdsManager();
    ~AdsManager() override;

    ServiceStatus Init() override;
    void Reset() override;

    engine::Promise<bool> DisplayInterstitial(const std::string& location, bool conditionalDisplay,
                                              bool loadingScreen);
    // The result says whether the ad was shown; the reward comes only through the callback.
    engine::Promise<bool> DisplayRewarded(const std::string& location, std::function<void()> rewardedCallback,
                                          bool loadingScreen);
    engine::Promise<bool> DisplayBanner();
    engine::Promise<bool> ReDisplayBanner();
    void HideBanner(bool saveIfWasDisplaying);
    bool IsConditionalDisplay() const;
    void ResetCounter();

    bool IsDisplayingBanner() const { return _displayingBanner; }
    bool IsInterstitialReady() const;
    bool IsRewardedReady() const;
    AdsConfigProvider* GetAdsConfigProvider() const { return _adsConfigProvider.Get(); }
    IAdsProvider* Provider() const { return _adsProvider.get(); }
    AdType::AdTypeMechanism* Mechanism(AD_TYPE type) const;

    static bool HasBeenInit();
    static Delegates::OnManagerInitialized& OnManagerInitialized();
    static Delegates::InterstitialLoaded& InterstitialLoaded();
    static Delegates::InterstitialStarted& InterstitialStarted();
    static Delegates::InterstitialClosed& InterstitialClosed();
    static Delegates::RewardedLoaded& RewardedLoaded();
    static Delegates::RewardedStarted& RewardedStarted();
    static Delegates::RewardedClosed& RewardedClosed();
    static Delegates::RewardedRewarded& RewardedRewarded();
    static Delegates::BannerLoaded& BannerLoaded();
    static Delegates::BannerShown& BannerShown();
    static Delegates::BannerHidden& BannerHidden();

    // Game-timer seconds of the last clean interstitial or delivered reward.
    float lastTimeAdsSeen = 0;

private:
    void DefineProvider();
    void PassUserConsent();
    void BindProvider();
    template <class Event, class Handler>
    void BindTo(Event& event, Handler handler);
    void LogMessage(const std::string& method, const std::string& message) const;
    void OnProviderInitialized(bool success);
    void InitFinalization();
    void OnRewardedClosed(const std::string& error);
    void OnRewardedRewarded();
    void DeliverReward(const std::string& location);
    void StartSkippedDetection();
    void SetBackdrop(bool status) const;
    void Unsubscribe();
    bool NoAds() const;

    engine::Ref<AdsConfigProvider> _adsConfigProvider;
    // Declared before the mechanisms so that they, bound to its events, go first.
    std::unique_ptr<IAdsProvider> _adsProvider;
    std::unique_ptr<IAdsProvider> _fallbackProvider;
    std::map<AD_TYPE, std::unique_ptr<AdType::AdTypeMechanism>> providerMechanisms;
    bool _displayingBanner = false;
    bool _wasDisplayingBanner = false;
    std::string _lastLocationRewarded;
    std::map<std::string, std::function<void()>> _rewardedCallback;
    std::optional<Velkor::Tools::Sequence> _rewardedSkippedSequence;
    float _rewardedCloseEventTime = -1;
    bool _wasClosed = false;
    bool _wasRewarded = false;

    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace Velkor::Services::Monetization::Ads
