/*
 * Runs the load and display cycle of an ad type against the provider's operations and events. Each
 * subclass constructor calls ChoosePointer, which builds the back-off, sets the three operation
 * pointers and binds the provider events; loading or displaying needs that done first. LoadAd and
 * DisplayAd hand out promises kept in _loadingAd and _displayAd, and the provider's later reports
 * settle them through OnAdLoaded and OnAdClosed. A finished display leads to the next load through
 * AfterDisplayAd. Delayed work and continuations reach the mechanism through a weak pointer to
 * _self, so they do nothing once it is destroyed.
 */
#include "monetization/ads/mechanisms/AdTypeMechanism.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/Runtime.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/GameTimer.h"
#include "monetization/ads/AdsConfigProvider.h"
#include "monetization/ads/IAdsProvider.h"
#include "monetization/ads/analytics/AdsEvents.h"

namespace Velkor::Services::Monetization::AdType {

namespace {
using Velkor::Services::ExternalServices::Ads::AdsEvents;
using Velkor::Tools::GameTimer;
using Velkor::Tools::Sequence;

constexpr float kFirstRetryDelay = 0.5f;
constexpr float kRetryMultiplier = 2.f;
// Also the threshold OnAdLoaded compares with the repetition index to tell the last failure from
// one that will be retried, so both uses must share this value.
constexpr int kMaximumLoadTries = 6;

engine::Template* LoadingScreenTemplate() { return Ads::AdsConfigProvider::Instance().LoadingScreenTemplate(); }
}  // namespace

// _self owns a small cell holding the this pointer, not the mechanism itself; locking a weak
// pointer to it tells whether the mechanism still exists.
AdTypeMechanism::AdTypeMechanism(AD_TYPE type, Ads::IAdsProvider& provider)
    : _selfType(type), _providerInstance(provider), _self(std::make_shared<AdTypeMechanism*>(this)) {}

AdTypeMechanism::~AdTypeMechanism() {
    // Expired first, so guarded work touched off by the steps below already finds the mechanism
    // gone. The bound handlers capture a raw this and must be removed by hand, which also means
    // the provider has to outlive the mechanism.
    _self.reset();
    for (auto& unbind : _unbind) unbind();
    if (_timeoutSequence && _timeoutSequence->IsRunning()) _timeoutSequence->StopNow();
    if (_loadingScreenWait && _loadingScreenWait->IsRunning()) _loadingScreenWait->StopNow();
}

// Suits work that returns nothing; continuations that must return a value repeat the same lock by
// hand.
std::function<void()> AdTypeMechanism::Guarded(std::function<void(AdTypeMechanism&)> work) {
    std::weak_ptr<AdTypeMechanism*> self = _self;
    return [self, work] {
        if (auto alive = self.lock()) work(**alive);
    };
}

// Overrides must call this base version, since LoadAd uses _loadingBackOff without a null check. A
// retry calls _loadingPointer directly instead of LoadAd, which would reset the back-off count.
// The first failure has already resolved the load promise with false, so a retry that succeeds
// shows itself through _isAdReady, the Loaded event and analytics.
void AdTypeMechanism::ChoosePointer() {
    std::weak_ptr<AdTypeMechanism*> self = _self;
    _loadingBackOff = std::make_unique<Velkor::Tools::ExponentialBackOff>(
        [self](int index) {
            auto alive = self.lock();
            if (!alive) return;
            AdTypeMechanism& m = **alive;
            AdsEvents::RetryLoadAd(m._selfType, index);
            m._isInBackoff = true;
            m._loadingPointer();
        },
        kFirstRetryDelay, kRetryMultiplier, kMaximumLoadTries);
}

// A ready ad gives an already resolved promise and a pending load is shared, so repeated calls do
// not start a second provider load.
engine::Promise<bool> AdTypeMechanism::LoadAd() {
    if (_isAdReady) return engine::Promise<bool>::Resolved(true);
    if (LoadPending()) return *_loadingAd;
    AdsEvents::StartLoadAd(_selfType);
    _loadingBackOff->Reset();
    _isInBackoff = false;
    // Must exist before _loadingPointer runs, so that a provider answering within that call finds
    // a promise to resolve. The local copy keeps the caller's handle valid even if StartDisplayAd
    // resets _loadingAd.
    _loadingAd = engine::Promise<bool>();
    engine::Promise<bool> loading = *_loadingAd;
    _loadingPointer();
    _startLoadTime = GameTimer::GetTime();
    // The watch only reports: a load that never answers stays pending.
    _timeoutSequence = Sequence::Create();
    _timeoutSequence->AddRealTimeDelay(TIMEOUT_TIME).AddAction(
        Guarded([](AdTypeMechanism& m) { AdsEvents::TimeoutLoadAd(m._selfType); }));
    _timeoutSequence->Run();
    return loading;
}

// An empty error means the ad loaded. Loaded listeners run before _isAdReady changes, so a
// listener that asks IsAdReady still sees the previous value.
void AdTypeMechanism::OnAdLoaded(const std::string& error) {
    Loaded.Invoke(error);
    const bool loaded = error.empty();
    // Set before the promise resolves: a continuation run by Resolve may start the display, which
    // clears the flag, and setting it afterwards would mark a used ad as ready.
    _isAdReady = loaded;
    if (LoadPending()) _loadingAd->Resolve(loaded);
    // The report of a retry finds the sequence present but already stopped, and so takes neither
    // branch.
    if (_timeoutSequence && _timeoutSequence->IsRunning())
        _timeoutSequence->StopNow();
    else if (!_timeoutSequence && WarnsWithoutTimeout())
        Velkor::Tools::ShellLog::LogWarning("AdsManager : No timeout sequence found, this shouldn't happen.");
    const float elapsed = GameTimer::GetTime() - _startLoadTime;
    if (loaded) {
        AdsEvents::SuccessLoadAd(_selfType, elapsed);
        _loadingBackOff->Succeded();
        return;
    }
    // Earlier failures send no failure event. With a limit of 6, a failed retry that leaves the
    // index at 5 is silent, and one that leaves it at 6 reports FailedLoadAd.
    _loadingBackOff->Failed();
    if (_isInBackoff && _loadingBackOff->RepetitionIndex() >= kMaximumLoadTries)
        AdsEvents::FailedLoadAd(_selfType, error, elapsed);
}

// The promise settles when the ad closes, not when it appears. A request made while a display is
// pending still counts as a click but shares that display's promise.
engine::Promise<bool> AdTypeMechanism::DisplayAd(const std::string& location, bool loadingScreen) {
    AdsEvents::ButtonClickedAd(_selfType, location);
    if (DisplayPending()) return *_displayAd;
    // Stored after the pending check, so a repeated click cannot change the location that the
    // running display's events report.
    _oldLocation = location;
    if (!_isAdReady) {
        // Started even when the request is about to be refused, so that a later one may find an ad
        // ready.
        LoadAd();
        if (!loadingScreen || !LoadingScreenTemplate()) {
            AdsEvents::NoFillAd(_selfType, location);
            return engine::Promise<bool>::Resolved(false);
        }
    }
    _displayAd = engine::Promise<bool>();
    engine::Promise<bool> display = *_displayAd;
    if (_isAdReady)
        StartDisplayAd();
    else
        WaitForAdWithLoadingScreen();
    std::weak_ptr<AdTypeMechanism*> self = _self;
    // Passes the result on unchanged and uses the moment to load the next ad, after a failed
    // display as well.
    return display.Then([self](bool result) {
        auto alive = self.lock();
        return alive ? (*alive)->AfterDisplayAd(result) : result;
    });
}

// Races the pending load against the 2 s wait. The wait is created before the continuation is
// attached because the continuation dereferences it.
void AdTypeMechanism::WaitForAdWithLoadingScreen() {
    _loadingScreenWait = Sequence::Create();
    _loadingScreenWait->AddRealTimeDelay(LOADING_SCREEN_WAIT).AddAction(
        Guarded([](AdTypeMechanism& m) { m.EndLoadingScreenWait(); }));
    _loadingScreenWait->Run();
    std::weak_ptr<AdTypeMechanism*> self = _self;
    LoadAd().Then([self](bool loaded) {
        auto alive = self.lock();
        if (!alive) return;
        AdTypeMechanism& m = **alive;
        if (!loaded) {
            // The display promise stays pending here. If the load fails after 0.7 s, the screen
            // goes at once, but the caller gets false at 2 s, unless a retry makes an ad ready by
            // then.
            m.DestroyLoadingScreen();
            return;
        }
        // After the wait has ended this still shows the ad, though the caller already
        // got false; stopping the finished wait then logs that it was not running.
        m._loadingScreenWait->StopNow();
        m.StartDisplayAd();
    });
    ShowLoadingScreen();
}

void AdTypeMechanism::EndLoadingScreenWait() {
    // Catches an ad made ready by a back-off retry during the wait, which the continuation on the
    // first load's promise does not see.
    if (_isAdReady) {
        StartDisplayAd();
        return;
    }
    DestroyLoadingScreen();
    AdsEvents::NoFillAd(_selfType, _oldLocation);
    if (DisplayPending()) _displayAd->Resolve(false);
}

// Uses up the ad: clearing the flag and the load promise lets the next LoadAd start a fresh load.
// _displayPointer comes last because the banner's version sets _isAdReady back to true.
void AdTypeMechanism::StartDisplayAd() {
    DestroyLoadingScreen();
    _isAdReady = false;
    _loadingAd.reset();
    AdsEvents::StartDisplayAd(_selfType, _oldLocation);
    _displayPointer();
}

bool AdTypeMechanism::AfterDisplayAd(bool result) {
    LoadAd();
    return result;
}

// Settles a pending display with false before closing, so a close report that arrives later finds
// nothing left to resolve.
void AdTypeMechanism::CloseAd() {
    if (DisplayPending()) _displayAd->Resolve(false);
    _closePointer();
}

void AdTypeMechanism::OnAdShown() { Shown.Invoke(); }

void AdTypeMechanism::OnAdClosed(const std::string& error) {
    Closed.Invoke(error);
    if (!error.empty()) AdsEvents::FailedDisplayAd(_selfType, error, _oldLocation);
    if (DisplayPending()) _displayAd->Resolve(error.empty());
}

void AdTypeMechanism::ShowLoadingScreen() {
    engine::Template* screen = LoadingScreenTemplate();
    if (_loadingScreenInstance || !screen) return;
    _loadingScreenInstance = &engine::Instantiate(*screen);
}

void AdTypeMechanism::DestroyLoadingScreen() {
    // StartDisplayAd calls this before each display, so having no screen to remove is a normal
    // case.
    if (!_loadingScreenInstance || !LoadingScreenTemplate()) return;
    engine::Destroy(*_loadingScreenInstance);
    _loadingScreenInstance.Reset();
}

// ---- the three types -----------------------------------------------------------------------

RewardedTypeMechanism::RewardedTypeMechanism(Ads::IAdsProvider& provider)
    : AdTypeMechanism(AD_TYPE::REWARDED, provider) {
    ChoosePointer();
}

void RewardedTypeMechanism::ChoosePointer() {
    AdTypeMechanism::ChoosePointer();
    Ads::IAdsProvider& p = _providerInstance;
    // Capturing p by reference binds to the provider object itself, so the lambda stays valid
    // after this local reference goes out of scope.
    _loadingPointer = [&p] { p.LoadRewarded(); };
    _displayPointer = [&p] { p.DisplayRewarded(); };
    // Does nothing but must be set: CloseAd calls it unchecked, and calling an empty std::function
    // throws.
    _closePointer = [] {};
    Bind(p.RewardedLoaded, [this](const std::string& error) { OnAdLoaded(error); });
    Bind(p.RewardedClosed, [this](const std::string& error) { OnAdClosed(error); });
    Bind(p.RewardedStarted, [this] { OnAdShown(); });
}

InterstitialTypeMechanism::InterstitialTypeMechanism(Ads::IAdsProvider& provider)
    : AdTypeMechanism(AD_TYPE::INTERSTITIAL, provider) {
    ChoosePointer();
}

void InterstitialTypeMechanism::ChoosePointer() {
    AdTypeMechanism::ChoosePointer();
    Ads::IAdsProvider& p = _providerInstance;
    _loadingPointer = [&p] { p.LoadInterstitial(); };
    _displayPointer = [&p] { p.DisplayInterstitial(); };
    _closePointer = [] {};
    Bind(p.InterstitialLoaded, [this](const std::string& error) { OnAdLoaded(error); });
    Bind(p.InterstitialClosed, [this](const std::string& error) { OnAdClosed(error); });
    Bind(p.InterstitialStarted, [this] { OnAdShown(); });
}

// The base call already reports a close with an error, so just the success event is added here.
void InterstitialTypeMechanism::OnAdClosed(const std::string& error) {
    AdTypeMechanism::OnAdClosed(error);
    if (error.empty()) AdsEvents::SuccessDisplayAd(_selfType, _oldLocation);
}

BannerTypeMechanism::BannerTypeMechanism(Ads::IAdsProvider& provider) : AdTypeMechanism(AD_TYPE::BANNER, provider) {
    ChoosePointer();
}

void BannerTypeMechanism::ChoosePointer() {
    AdTypeMechanism::ChoosePointer();
    Ads::IAdsProvider& p = _providerInstance;
    _loadingPointer = [&p] { p.LoadBanner(); };
    _displayPointer = [this, &p] {
        p.DisplayBanner();
        // Undoes the clearing in StartDisplayAd, so the LoadAd that follows a display returns at
        // once without loading another banner.
        _isAdReady = true;
    };
    _closePointer = [this, &p] {
        if (!LoadPending()) {
            p.HideBanner();
            return;
        }
        // A close during a load waits until the load settles, whatever its outcome, and is dropped
        // if the mechanism is destroyed first.
        auto hide = Guarded([&p](AdTypeMechanism&) { p.HideBanner(); });
        _loadingAd->Then([hide](bool) { hide(); });
    };
    Bind(p.BannerLoaded, [this](const std::string& error) { OnAdLoaded(error); });
    Bind(p.BannerHidden, [this](const std::string& error) { OnAdClosed(error); });
    Bind(p.BannerShown, [this] { OnAdShown(); });
}

engine::Promise<bool> BannerTypeMechanism::DisplayAd(const std::string& location, bool) {
    AdsEvents::ButtonClickedAd(_selfType, location);
    if (DisplayPending()) return *_displayAd;
    _oldLocation = location;
    if (_isAdReady) return DisplayNow();
    std::weak_ptr<AdTypeMechanism*> self = _self;
    return LoadAd().Then([self, location](bool loaded) -> engine::Promise<bool> {
        auto alive = self.lock();
        if (!alive) return engine::Promise<bool>::Resolved(false);
        if (!loaded) {
            AdsEvents::NoFillAd(AD_TYPE::BANNER, location);
            return engine::Promise<bool>::Resolved(false);
        }
        // The cast holds because this continuation is made by a banner method from its own _self.
        return static_cast<BannerTypeMechanism&>(**alive).DisplayNow();
    });
}

// The promise stays pending while the banner is up and settles when it is hidden or CloseAd is
// called; display requests made meanwhile join it.
engine::Promise<bool> BannerTypeMechanism::DisplayNow() {
    _displayAd = engine::Promise<bool>();
    engine::Promise<bool> display = *_displayAd;
    StartDisplayAd();
    std::weak_ptr<AdTypeMechanism*> self = _self;
    return display.Then([self](bool result) {
        auto alive = self.lock();
        return alive ? (*alive)->AfterDisplayAd(result) : result;
    });
}

void BannerTypeMechanism::OnAdClosed(const std::string& error) {
    AdTypeMechanism::OnAdClosed(error);
    if (error.empty()) AdsEvents::SuccessDisplayAd(_selfType, _oldLocation);
}

}  // namespace Velkor::Services::Monetization::AdType
