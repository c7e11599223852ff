/*
 * Starts the one ad provider found through reflection, sets a mechanism per ad type over it and
 * passes its reports on as static events. Init reads the settings, creates and binds the provider,
 * gives it the consent answer and only then starts it; the rest waits for the provider's report. A
 * success sets the shared init mark, without which displays are refused, and preloads ads before
 * the service reports itself ready. A reward goes out once both the closed and the rewarded report
 * are in, in either order. Listeners and the init mark are static and outlive an instance.
 */
#include "monetization/ads/AdsManager.h"

#include <stdexcept>

#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/GameTimer.h"
#include "monetization/ads/BannerBackgroundBehaviour.h"
#include "monetization/ads/analytics/AdsEvents.h"
#include "monetization/consent/GDPRManager.h"
#include "monetization/noads/NoAdsManager.h"

namespace Velkor::Services::Monetization::Ads {

namespace {
namespace GDPR = Velkor::Services::ExternalServices::GDPR;
using Velkor::Services::ExternalServices::Ads::AdsEventParameters;
using Velkor::Services::ExternalServices::Ads::AdsEvents;
using Velkor::Services::ExternalServices::Ads::INIT_STATE;
using Velkor::Tools::GameTimer;
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

const auto reg_ =
    engine::reflect::Register<AdsManager, engine::Object>("Velkor.Services.Monetization.Ads.AdsManager");

// Shared by every instance, as the class's own state.
struct StaticState {
    bool _hasBeenInit = false;
    Event::AdsDelegate::OnManagerInitialized onManagerInitialized;
    Event::AdsDelegate::InterstitialLoaded interstitialLoaded;
    Event::AdsDelegate::InterstitialStarted interstitialStarted;
    Event::AdsDelegate::InterstitialClosed interstitialClosed;
    Event::AdsDelegate::RewardedLoaded rewardedLoaded;
    Event::AdsDelegate::RewardedStarted rewardedStarted;
    Event::AdsDelegate::RewardedClosed rewardedClosed;
    Event::AdsDelegate::RewardedRewarded rewardedRewarded;
    Event::AdsDelegate::BannerLoaded bannerLoaded;
    Event::AdsDelegate::BannerShown bannerShown;
    Event::AdsDelegate::BannerHidden bannerHidden;
};
// Built on first use, so a listener may subscribe before any AdsManager exists.
StaticState& S() {
    static StaticState s;
    return s;
}
// Replacing the whole state drops the listeners together with the init mark.
const engine::StaticReset reset_([] { S() = StaticState{}; });

// An empty text gives "success"; a text such as "no fill" gives "error: no fill".
std::string Outcome(const std::string& error) { return error.empty() ? "success" : "error: " + error; }

// A refusal is a promise resolved with false, not a rejected one, so callers can treat it like an
// ad that was not shown.
engine::Promise<bool> Refused() { return engine::Promise<bool>::Resolved(false); }
}  // namespace

AdsManager::AdsManager() = default;

// The no-ads, consent and static reward lists outlive this object, so its handlers leave them
// first. The mechanisms then go while the provider they are bound to still exists.
AdsManager::~AdsManager() {
    Unsubscribe();
    providerMechanisms.clear();
}

bool AdsManager::HasBeenInit() { return S()._hasBeenInit; }
// These accessors hand out the live list by reference. A subscriber must keep its token and remove
// itself, since neither Reset nor the destructor clears the lists.
Event::AdsDelegate::OnManagerInitialized& AdsManager::OnManagerInitialized() { return S().onManagerInitialized; }
Event::AdsDelegate::InterstitialLoaded& AdsManager::InterstitialLoaded() { return S().interstitialLoaded; }
Event::AdsDelegate::InterstitialStarted& AdsManager::InterstitialStarted() { return S().interstitialStarted; }
Event::AdsDelegate::InterstitialClosed& AdsManager::InterstitialClosed() { return S().interstitialClosed; }
Event::AdsDelegate::RewardedLoaded& AdsManager::RewardedLoaded() { return S().rewardedLoaded; }
Event::AdsDelegate::RewardedStarted& AdsManager::RewardedStarted() { return S().rewardedStarted; }
Event::AdsDelegate::RewardedClosed& AdsManager::RewardedClosed() { return S().rewardedClosed; }
Event::AdsDelegate::RewardedRewarded& AdsManager::RewardedRewarded() { return S().rewardedRewarded; }
Event::AdsDelegate::BannerLoaded& AdsManager::BannerLoaded() { return S().bannerLoaded; }
Event::AdsDelegate::BannerShown& AdsManager::BannerShown() { return S().bannerShown; }
Event::AdsDelegate::BannerHidden& AdsManager::BannerHidden() { return S().bannerHidden; }

// ---- start ---------------------------------------------------------------------------------

ServiceStatus AdsManager::Init() {
    _adsConfigProvider = &AdsConfigProvider::Instance();
    // A missing mediation configuration is only a warning, while one without an Android AdMob id
    // stops the start here, before anything has been subscribed or created.
    if (!_adsConfigProvider->MediationConfig())
        ShellLog::LogWarning(LogSource::Ads, "Didn't find any mediation provider");
    else if (_adsConfigProvider->AdMobAndroidId().empty())
        throw std::runtime_error("ADS CONFIG : NO ADMOB ID FOUND FOR ANDROID. PLEASE SETUP YOUR ADS CONFIG CORRECTLY :)");
    engine::Ref<AdsManager> self(*this);
    int noAds = Velkor::NoAds::NoAdsManager::OnNoAdsEnabled().Add([self] {
        if (self && self->_displayingBanner) self->HideBanner(true);
    });
    // The removal is stored right after the subscription, so Unsubscribe can undo whatever part of
    // Init has run.
    _unsubscribe.push_back([noAds] { Velkor::NoAds::NoAdsManager::OnNoAdsEnabled().Remove(noAds); });
    DefineProvider();
    // Binding comes before the provider's Init because a report raised inside that call would
    // otherwise find no handler. Consent also goes in first, so the provider starts with the
    // player's answer.
    BindProvider();
    PassUserConsent();
    int consent = GDPR::GDPRManager::OnConsentChanged().Add([self](GDPR::CONSENT_TARGET target, auto, auto) {
        if (self && target == GDPR::CONSENT_TARGET::ADS) self->PassUserConsent();
    });
    _unsubscribe.push_back([consent] { GDPR::GDPRManager::OnConsentChanged().Remove(consent); });
    // Sent before the provider runs, so START precedes the DONE or FAILED that
    // OnProviderInitialized sends.
    AdsEvents::InitializeAdProvider(INIT_STATE::START, _adsProvider->Name());
    _adsProvider->Init(*this);
    return ServiceStatus::IN_PROGRESS;
}

// The player's stored ads answer; without a refusal on record (outside Europe, or not yet
// asked) the provider hears that consent is given.
void AdsManager::PassUserConsent() {
    const GDPR::GDPRManager* consent = GDPR::GDPRManager::Current();
    _adsProvider->SetUserConsent(!consent || !consent->IsDenied(GDPR::CONSENT_TARGET::ADS));
}

void AdsManager::DefineProvider() {
    // The program's own providers live under its namespace; anything else registered as a
    // provider (a test's stand-in) is not the program's.
    std::vector<const engine::reflect::TypeInfo*> found;
    // A search from position 0 can match only at the start: "Velkor.Ads.X" gives 0 and is kept,
    // "Tests.Velkor.X" gives npos and is passed over.
    for (const auto* type : engine::reflect::SubclassesOf(*engine::reflect::Of<IAdsProvider>()))
        if (type->fullName.rfind("Velkor", 0) == 0) found.push_back(type);
    if (found.empty()) throw std::runtime_error("YOU HAVE NO PROVIDER BRIDGE IMPORTED");
    if (found.size() > 1)
        ShellLog::LogWarning(LogSource::Ads,
                             "YOU HAVE MORE THAN ONE PROVIDER BRIDGE. Please be sure to clean you project. On device, "
                             "the provider that will be used is : " +
                                 found.front()->fullName);
    std::unique_ptr<engine::Object> made = found.front()->Create();
    // For a moment both pointers hold the object. If the cast fails, _adsProvider stays empty and
    // made frees the object on the throw; if it succeeds, release leaves a single owner.
    _adsProvider.reset(dynamic_cast<IAdsProvider*>(made.get()));
    if (!_adsProvider) throw std::runtime_error("the ads provider " + found.front()->fullName + " cannot be created");
    made.release();
    // Created in this order, each binds itself to the provider and hears every report
    // before the service does.
    providerMechanisms[AD_TYPE::REWARDED] = std::make_unique<AdType::RewardedTypeMechanism>(*_adsProvider);
    providerMechanisms[AD_TYPE::INTERSTITIAL] = std::make_unique<AdType::InterstitialTypeMechanism>(*_adsProvider);
    providerMechanisms[AD_TYPE::BANNER] = std::make_unique<AdType::BannerTypeMechanism>(*_adsProvider);
}

template <class Event, class Handler>
void AdsManager::BindTo(Event& event, Handler handler) {
    // The token is dropped because these lists are members of the provider this service owns, so
    // the handlers go when it goes.
    event.Add(std::move(handler));
}

void AdsManager::BindProvider() {
    IAdsProvider& p = *_adsProvider;
    BindTo(p.ProviderInitialized, [this](bool ok) { OnProviderInitialized(ok); });
    BindTo(p.BannerLoaded, [this](const std::string& e) {
        LogMessage("BannerLoaded", Outcome(e));
        S().bannerLoaded.Invoke(e);
    });
    BindTo(p.BannerHidden, [this](const std::string& e) {
        LogMessage("BannerHidden", Outcome(e));
        S().bannerHidden.Invoke(e);
    });
    BindTo(p.BannerShown, [this] {
        LogMessage("BannerShown", "success");
        S().bannerShown.Invoke();
    });
    BindTo(p.InterstitialLoaded, [this](const std::string& e) {
        LogMessage("InterstitialLoaded", Outcome(e));
        S().interstitialLoaded.Invoke(e);
    });
    BindTo(p.InterstitialClosed, [this](const std::string& e) {
        LogMessage("InterstitialClosed", Outcome(e));
        S().interstitialClosed.Invoke(e);
        // Pacing restarts only after an ad that closed without error. The static listeners have
        // run by then, so IsConditionalDisplay called from one of them still measures from the
        // previous ad.
        if (e.empty()) ResetCounter();
    });
    BindTo(p.InterstitialStarted, [this] {
        LogMessage("InterstitialStarted", "success");
        S().interstitialStarted.Invoke();
    });
    BindTo(p.RewardedLoaded, [this](const std::string& e) {
        LogMessage("RewardedLoaded", Outcome(e));
        S().rewardedLoaded.Invoke(e);
    });
    BindTo(p.RewardedStarted, [this] {
        LogMessage("RewardedStarted", "success");
        S().rewardedStarted.Invoke();
    });
    BindTo(p.RewardedClosed, [this](const std::string& e) {
        LogMessage("RewardedClosed", Outcome(e));
        // Runs before the relay: if the reward report came first, the reward callback is called
        // before the RewardedClosed listeners are told.
        OnRewardedClosed(e);
        S().rewardedClosed.Invoke(e);
    });
    BindTo(p.RewardedRewarded, [this] {
        LogMessage("RewardedRewarded", "success");
        OnRewardedRewarded();
    });
    engine::Ref<AdsManager> self(*this);
    // The service pays the reward as one listener among others of its own static event, in
    // subscription order. That list outlives the service, hence the Ref and the stored removal.
    int delivery = S().rewardedRewarded.Add([self](const std::string& location) {
        if (self) self->DeliverReward(location);
    });
    _unsubscribe.push_back([delivery] { S().rewardedRewarded.Remove(delivery); });
}

void AdsManager::LogMessage(const std::string& method, const std::string& message) const {
    // Reads the provider's name, so it may be called only once DefineProvider has set a provider.
    ShellLog::Log(LogSource::Ads, "[" + _adsProvider->Name() + "]: " + method + " => " + message);
}

void AdsManager::OnProviderInitialized(bool success) {
    LogMessage("ProviderInitialized", std::string("success : ") + (success ? "True" : "False"));
    AdsEvents::InitializeAdProvider(success ? INIT_STATE::DONE : INIT_STATE::FAILED, _adsProvider->Name());
    // A repeated success stops here, so preloading is not run again until Reset clears the mark.
    if (!success || S()._hasBeenInit) return;
    // Set before the report, so a listener of the report can already display.
    S()._hasBeenInit = true;
    InitFinalization();
}

void AdsManager::InitFinalization() {
    // DisplayRewarded stores its callback even when it refuses for lack of init, so callbacks left
    // from that time are dropped here.
    _rewardedCallback.clear();
    std::vector<engine::Promise<bool>> waitList;
    auto preload = [&](AD_TYPE type, PreloadingType preloading) {
        if (preloading == PreloadingType::NO_PRELOADING) return;
        // Both preloading kinds start the load now; only PRELOADING_AND_WAITING makes the
        // service's readiness depend on it.
        engine::Promise<bool> loading = providerMechanisms.at(type)->LoadAd();
        if (preloading == PreloadingType::PRELOADING_AND_WAITING) waitList.push_back(loading);
    };
    preload(AD_TYPE::INTERSTITIAL, _adsConfigProvider->InterstitialPreloadingType());
    preload(AD_TYPE::REWARDED, _adsConfigProvider->RewardedPreloadingType());
    // With nothing to wait for, a resolved promise sends the start down the same success path.
    if (waitList.empty()) waitList.push_back(engine::Promise<bool>::Resolved(true));
    engine::Ref<AdsManager> self(*this);
    // The results themselves are ignored, so a load that resolves to false still ends in SUCCESS.
    // Only a rejected promise takes the second path, which does not raise onManagerInitialized.
    engine::Promise<bool>::All(waitList).Done(
        [self](const auto&) {
            if (!self) return;
            self->RaiseOnInitialized(ServiceStatus::SUCCESS);
            S().onManagerInitialized.Invoke();
        },
        [self](std::exception_ptr error) {
            if (!self) return;
            self->RaiseOnInitialized(ServiceStatus::FAILURE);
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                ShellLog::LogError(LogSource::Ads, e.what());
            } catch (...) {
                ShellLog::LogError(LogSource::Ads, "waiting for the first ads failed");
            }
        });
}

// Tears down in the destructor's order, clears the display state and starts again. Outside
// listeners of the static events stay subscribed, and lastTimeAdsSeen is kept, so a restart does
// not change the interstitial pacing.
void AdsManager::Reset() {
    Unsubscribe();
    providerMechanisms.clear();
    _adsProvider.reset();
    _fallbackProvider.reset();
    _adsConfigProvider.Reset();
    _lastLocationRewarded.clear();
    _rewardedCallback.clear();
    if (_rewardedSkippedSequence && _rewardedSkippedSequence->IsRunning()) _rewardedSkippedSequence->StopNow();
    _rewardedSkippedSequence.reset();
    // -1 is the "unknown" mark every reader of the close time checks for.
    _rewardedCloseEventTime = -1;
    _displayingBanner = false;
    _wasDisplayingBanner = false;
    // Must be false before Init, because OnProviderInitialized ignores a success while the mark is
    // set and the new start would never finish.
    S()._hasBeenInit = false;
    _wasClosed = false;
    _wasRewarded = false;
    Init();
}

void AdsManager::Unsubscribe() {
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
}

// ---- displays ------------------------------------------------------------------------------

bool AdsManager::NoAds() const { return Velkor::NoAds::NoAdsManager::IsNoAdsEnabled(); }

AdType::AdTypeMechanism* AdsManager::Mechanism(AD_TYPE type) const {
    // A type without a mechanism, as before Init, gives null, which the readiness checks turn into
    // false.
    auto it = providerMechanisms.find(type);
    return it == providerMechanisms.end() ? nullptr : it->second.get();
}

bool AdsManager::IsInterstitialReady() const {
    auto* m = Mechanism(AD_TYPE::INTERSTITIAL);
    return m && m->IsAdReady();
}

bool AdsManager::IsRewardedReady() const {
    auto* m = Mechanism(AD_TYPE::REWARDED);
    return m && m->IsAdReady();
}

engine::Promise<bool> AdsManager::DisplayInterstitial(const std::string& location, bool conditionalDisplay,
                                                      bool loadingScreen) {
    // The time since the last ad counts only when conditionalDisplay asks for it. The mechanism
    // needs no null test, as the init mark is set only after DefineProvider has filled the map.
    if (!S()._hasBeenInit || NoAds() || (conditionalDisplay && !IsConditionalDisplay())) return Refused();
    return Mechanism(AD_TYPE::INTERSTITIAL)->DisplayAd(location, loadingScreen);
}

engine::Promise<bool> AdsManager::DisplayRewarded(const std::string& location, std::function<void()> rewardedCallback,
                                                  bool loadingScreen) {
    // The marks of the previous display are cleared first, since the coming closed and rewarded
    // reports are matched through them. NoAds is not asked here, so rewarded ads stay available
    // while it is on.
    _rewardedCloseEventTime = -1;
    _wasClosed = false;
    _wasRewarded = false;
    // One callback is kept per location, so a second request for the same location replaces the
    // first.
    _rewardedCallback[location] = std::move(rewardedCallback);
    if (!S()._hasBeenInit) return Refused();
    _lastLocationRewarded = location;
    return Mechanism(AD_TYPE::REWARDED)->DisplayAd(location, loadingScreen);
}

engine::Promise<bool> AdsManager::DisplayBanner() {
    if (!S()._hasBeenInit || NoAds()) return Refused();
    // Set on the request, not on the provider's shown report, so turning no-ads on while the
    // banner still loads also hides it.
    _displayingBanner = true;
    SetBackdrop(true);
    return Mechanism(AD_TYPE::BANNER)->DisplayAd("", false);
}

engine::Promise<bool> AdsManager::ReDisplayBanner() {
    if (S()._hasBeenInit && _wasDisplayingBanner && !NoAds()) return DisplayBanner();
    return Refused();
}

void AdsManager::HideBanner(bool saveIfWasDisplaying) {
    if (!S()._hasBeenInit) return;
    // Must read _displayingBanner before it is cleared below. Calling HideBanner(true) twice keeps
    // the memory: the first call sets _wasDisplayingBanner, the second finds no banner and leaves
    // it true, so ReDisplayBanner still works. HideBanner(false) forgets it.
    if (!saveIfWasDisplaying)
        _wasDisplayingBanner = false;
    else if (_displayingBanner)
        _wasDisplayingBanner = true;
    _displayingBanner = false;
    SetBackdrop(false);
    Mechanism(AD_TYPE::BANNER)->CloseAd();
}

void AdsManager::SetBackdrop(bool status) const {
    if (auto* backdrop = BannerBackgroundBehaviour::Instance()) backdrop->SetActive(status);
}

bool AdsManager::IsConditionalDisplay() const {
    // With 60 seconds between ads and the last one seen at 100, a call at 159 gives false and one
    // at 160 gives true. As lastTimeAdsSeen starts at 0, the first interval counts from zero on
    // the game timer.
    return GameTimer::GetTime() - lastTimeAdsSeen >= static_cast<float>(_adsConfigProvider->TimeBetweenAds());
}

void AdsManager::ResetCounter() { lastTimeAdsSeen = GameTimer::GetTime(); }

// ---- rewarded ads --------------------------------------------------------------------------

void AdsManager::OnRewardedClosed(const std::string& error) {
    // A clean close without a reward is not yet a skip, because the reward report may follow. The
    // time is kept and the wait begins; OnRewardedRewarded then pays, even after the wait has run
    // out.
    if (error.empty() && !_wasRewarded) {
        _rewardedCloseEventTime = GameTimer::GetTime();
        StartSkippedDetection();
        _wasClosed = true;
        return;
    }
    _wasClosed = true;
    if (_wasRewarded) S().rewardedRewarded.Invoke(_lastLocationRewarded);
}

void AdsManager::StartSkippedDetection() {
    // Copied, because another DisplayRewarded may change _lastLocationRewarded before the delay
    // ends.
    const std::string location = _lastLocationRewarded;
    _rewardedSkippedSequence = Velkor::Tools::Sequence::Create();
    _rewardedSkippedSequence->AddDelay(REWARDED_SKIPPED_TIME).AddAction([location] {
        AdsEvents::SkippedAd(AD_TYPE::REWARDED, location);
    });
    _rewardedSkippedSequence->Run();
}

void AdsManager::OnRewardedRewarded() {
    _wasRewarded = true;
    // A close at 40 and a reward at 41.5 give a delay of 1.5; a reward that comes before the close
    // gives -1.
    const float delay = _rewardedCloseEventTime < 0 ? -1.f : GameTimer::GetTime() - _rewardedCloseEventTime;
    AdsEvents::SuccessDisplayAd(AD_TYPE::REWARDED, _lastLocationRewarded, AdsEventParameters{{"rewardedEventDelay", delay}});
    // The reward has arrived, so the pending skipped report is cancelled.
    if (_rewardedSkippedSequence && _rewardedSkippedSequence->IsRunning()) _rewardedSkippedSequence->StopNow();
    if (_wasClosed) S().rewardedRewarded.Invoke(_lastLocationRewarded);
}

void AdsManager::DeliverReward(const std::string& location) {
    if (location.empty()) return;
    ResetCounter();
    auto it = _rewardedCallback.find(location);
    if (it == _rewardedCallback.end()) return;
    // Moved out and erased before the call, so the callback may request a new ad at the same
    // location without its new entry being erased. A repeated report finds no entry and does not
    // pay twice.
    std::function<void()> callback = std::move(it->second);
    _rewardedCallback.erase(it);
    if (callback) callback();
}

}  // namespace Velkor::Services::Monetization::Ads
