#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/sequences/ExponentialBackOff.h"
#include "framework/sequences/Sequence.h"
#include "monetization/ads/AdType.h"
#include "monetization/ads/AdsDelegate.h"

namespace Velkor::Services::Monetization::Ads {
class IAdsProvider;
}

namespace Velkor::Services::Monetization::AdType {

// Loads and shows one ad type over the provider: whether an ad is ready, the pending load
// and display, a 30 s watch on loads, retries with back-off after failed loads, a 2 s wait
// with a loading screen when an ad is asked for before it is ready, and the analytics of
// every step. The subclasses choose the provider operations and events.
class AdTypeMechanism {
public:
    using LoadingDelegate = std::function<void()>;
    using DisplayDelegate = std::function<void()>;
    using CloseDelegate = std::function<void()>;
    using Delegates = Ads::Event::AdsDelegate;

    static constexpr float TIMEOUT_TIME = 30.0f;
    // How long a display asked for before its ad is ready waits with the loading screen.
    static constexpr float LOADING_SCREEN_WAIT = 2.0f;

    virtual ~AdTypeMechanism();
    AdTypeMechanism(const AdTypeMechanism&) = delete;
    AdTypeMechanism& operator=(const AdTypeMechanism&) = delete;

    virtual void ChoosePointer();
    virtual engine::Promise<bool> LoadAd();
    virtual engine::Promise<bool> DisplayAd(const std::string& location, bool loadingScreen);
    virtual void StartDisplayAd();
    virtual bool AfterDisplayAd(bool result);
    virtual void CloseAd();
    virtual void OnAdLoaded(const std::string& error);
    virtual void OnAdShown();
    virtual void OnAdClosed(const std::string& error);
    void ShowLoadingScreen();
    void DestroyLoadingScreen();

    bool IsAdReady() const { return _isAdReady; }
    AD_TYPE Type() const { return _selfType; }

    Delegates::AdLoaded Loaded;
    Delegates::AdClosed Closed;
    Delegates::AdShown Shown;

protected:
    // The subclass's constructor runs ChoosePointer itself: in C++ the base constructor
    // cannot reach the most-derived override.
    AdTypeMechanism(AD_TYPE type, Ads::IAdsProvider& provider);

    // Subscribes a handler to a provider event for the mechanism's lifetime.
    template <class Event, class Handler>
    void Bind(Event& event, Handler handler) {
        int token = event.Add(std::move(handler));
        _unbind.push_back([&event, token] { event.Remove(token); });
    }
    // Wraps work that runs later (waits, continuations) so it does nothing once the
    // mechanism is gone.
    std::function<void()> Guarded(std::function<void(AdTypeMechanism&)> work);
    bool DisplayPending() const { return _displayAd && _displayAd->IsPending(); }
    bool LoadPending() const { return _loadingAd && _loadingAd->IsPending(); }
    void WaitForAdWithLoadingScreen();
    void EndLoadingScreenWait();
    // Whether a load report that finds no timeout watch at all is warned about; the banner
    // goes on silently.
    virtual bool WarnsWithoutTimeout() const { return true; }

    bool _isAdReady = false;
    std::optional<engine::Promise<bool>> _displayAd;
    std::optional<engine::Promise<bool>> _loadingAd;
    engine::Ref<engine::SceneObject> _loadingScreenInstance;
    AD_TYPE _selfType;
    Ads::IAdsProvider& _providerInstance;
    LoadingDelegate _loadingPointer;
    DisplayDelegate _displayPointer;
    CloseDelegate _closePointer;
    std::string _oldLocation;
    float _startLoadTime = 0;
    std::optional<Velkor::Tools::Sequence> _timeoutSequence;
    std::unique_ptr<Velkor::Tools::ExponentialBackOff> _loadingBackOff;
    bool _isInBackoff = false;
    // What later work holds on to: it expires with the mechanism.
    std::shared_ptr<AdTypeMechanism*> _self;

private:
    std::optional<Velkor::Tools::Sequence> _loadingScreenWait;
    std::vector<std::function<void()>> _unbind;
};

class RewardedTypeMechanism : public AdTypeMechanism {
public:
    explicit RewardedTypeMechanism(Ads::IAdsProvider& provider);
    void ChoosePointer() override;
};

class InterstitialTypeMechanism : public AdTypeMechanism {
public:
    explicit InterstitialTypeMechanism(Ads::IAdsProvider& provider);
    void ChoosePointer() override;
    void OnAdClosed(const std::string& error) override;
};

// The banner waits for its load however long it takes and has no loading screen; once
// shown it stays ready, so later displays show it again at once.
class BannerTypeMechanism : public AdTypeMechanism {
public:
    explicit BannerTypeMechanism(Ads::IAdsProvider& provider);
    void ChoosePointer() override;
    engine::Promise<bool> DisplayAd(const std::string& location, bool loadingScreen) override;
    void OnAdClosed(const std::string& error) override;

protected:
    bool WarnsWithoutTimeout() const override { return false; }

private:
    engine::Promise<bool> DisplayNow();
};

}  // namespace Velkor::Services::Monetization::AdType
