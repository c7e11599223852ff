/*
 * Drives the mediation SDK for the ads service. Init reads the configuration, identifies the user,
 * starts the SDK and subscribes to its callbacks; OnSdkInitialised then marks the provider ready
 * and passes on the privacy settings. Load and display calls go to the SDK with the configured
 * unit ids, and results come back through the provider's events. In the loaded and closed events
 * an empty text means success and any other text describes the failure.
 */
#include "monetization/mediation/MediationProvider.h"

#include <typeinfo>

#include "analytics/orvane/OrvaneClient.h"
#include "engine/core/Application.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"
#include "persistence/deviceid/DeviceIdentifierManager.h"

namespace Velkor::Services::Monetization::Ads {

namespace {
using device::MediationSdk;
using Velkor::Services::ExternalServices::Analytics::DeviceIdentifierManager;
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

const auto reg_ = engine::reflect::Register<MediationProvider, IAdsProvider>(
    "Velkor.Services.Monetization.Ads.MediationProvider");

std::string ErrorText(const std::string& adUnitId, int code) { return adUnitId + " => " + std::to_string(code); }
}  // namespace

MediationProvider::MediationProvider() = default;

MediationProvider::~MediationProvider() {
    // The handlers capture this, so they must be removed before the object is gone.
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
}

void MediationProvider::Init(AdsManager& managerInstance) {
    SetupConfigurations(managerInstance);
    if (SpecificConfiguration) {
        auto* config = dynamic_cast<MediationSdkConfig*>(SpecificConfiguration.Get());
        // A configuration of another type stops the start with an exception, whereas missing unit
        // ids below only cause a warning.
        if (!config) throw std::bad_cast();
        _config = config;
        _rewardedId = config->AndroidRewardedVideoId();
        _interstitialId = config->AndroidInterstitialVideoId();
        _bannerId = config->AndroidBannerId();
        if (_rewardedId.empty() || _interstitialId.empty() || _bannerId.empty())
            ShellLog::LogWarning(LogSource::Ads,
                                 "Some " + PROVIDER_NAME + " Ads Ids are missing, make sure to fill all the required fields");
    }
    const std::string userId = BuildUserId();
    ShellLog::Log(LogSource::Ads, "[" + PROVIDER_NAME + "] Set User Id to: " + userId);
    // User id and key are handed over before Initialise; without a configuration the key is an
    // empty text.
    MediationSdk::SetUserId(userId);
    MediationSdk::SetSdkKey(_config ? _config->SdkKey() : std::string());
    MediationSdk::Initialise();
    SubscribeToSdk();
}

// Joins user id, device id and app version with bars, for example "u1|d7|1.2". If the device id is
// unavailable its place stays empty, "u1||1.2", so the version remains the third part.
std::string MediationProvider::BuildUserId() const {
    std::string id = Velkor::Services::Analytics::OrvaneClient::GetUserId() + "|";
    if (DeviceIdentifierManager::CanUseDeviceIdentifier()) {
        std::optional<std::string> device = DeviceIdentifierManager::GetDeviceIdentifier();
        if (device && !device->empty())
            id += *device;
        else
            ShellLog::LogError(LogSource::Ads, "Velkor device Id not found.");
    }
    return id + "|" + engine::Application::Version();
}

template <class Event, class Handler>
void MediationProvider::Subscribe(Event& event, Handler handler) {
    int token = event.Add(std::move(handler));
    // Keeps a reference to the event, not a copy, so the SDK's event object must outlive this
    // provider. The token identifies the one handler to remove.
    _unsubscribe.push_back([&event, token] { event.Remove(token); });
}

// Translates SDK callbacks into provider events. A failed display is reported as closed, so a
// caller waiting for the ad to end hears of it; unit "ab" with code 5 gives "ab => 5". The reward
// has its own event, because closing a rewarded ad does not by itself mean it was earned.
void MediationProvider::SubscribeToSdk() {
    auto& e = MediationSdk::Events();
    Subscribe(e.initialised, [this](device::ConsentDialogState state) { OnSdkInitialised(state); });
    Subscribe(e.interstitialLoaded, [this](const std::string&) { InterstitialLoaded.Invoke(""); });
    Subscribe(e.interstitialLoadFailed,
              [this](const std::string& id, int code) { InterstitialLoaded.Invoke(ErrorText(id, code)); });
    Subscribe(e.interstitialDisplayFailed,
              [this](const std::string& id, int code) { InterstitialClosed.Invoke(ErrorText(id, code)); });
    Subscribe(e.interstitialHidden, [this](const std::string&) { InterstitialClosed.Invoke(""); });
    Subscribe(e.interstitialDisplayed, [this](const std::string&) { InterstitialStarted.Invoke(); });
    Subscribe(e.rewardedLoaded, [this](const std::string&) { RewardedLoaded.Invoke(""); });
    Subscribe(e.rewardedLoadFailed,
              [this](const std::string& id, int code) { RewardedLoaded.Invoke(ErrorText(id, code)); });
    Subscribe(e.rewardedDisplayFailed,
              [this](const std::string& id, int code) { RewardedClosed.Invoke(ErrorText(id, code)); });
    Subscribe(e.rewardedDisplayed, [this](const std::string&) { RewardedStarted.Invoke(); });
    Subscribe(e.rewardedHidden, [this](const std::string&) { RewardedClosed.Invoke(""); });
    Subscribe(e.rewardedReceivedReward,
              [this](const std::string&, const std::string&, int) { RewardedRewarded.Invoke(); });
    Subscribe(e.bannerLoaded, [this](const std::string&) {
        // Loading also counts as showing for a banner, so both events are raised here, loaded
        // first.
        BannerLoaded.Invoke("");
        BannerShown.Invoke();
    });
    Subscribe(e.bannerCollapsed, [this](const std::string&) { BannerHidden.Invoke(""); });
    Subscribe(e.bannerLoadFailed, [this](const std::string& id, int code) { BannerLoaded.Invoke(ErrorText(id, code)); });
}

void MediationProvider::OnSdkInitialised(device::ConsentDialogState state) {
    // Set before the event, so listeners that ask IsReady get true.
    _isReady = true;
    // The ads service finishes its start inside this report, so its preloads come first.
    ProviderInitialized.Invoke(true);
    if (_config && _config->DisplayIntegrationHelper()) MediationSdk::ShowMediationDebugger();
    MediationSdk::SetIsAgeRestrictedUser(false);
    MediationSdk::SetDoNotSell(true);
    // Every state other than DoesNotApply counts as consent being required. The value sent is the
    // latest one SetUserConsent stored, or false if it was not called.
    _consentApplies = state != device::ConsentDialogState::DoesNotApply;
    if (_consentApplies) MediationSdk::SetHasUserConsent(_userConsent);
}

void MediationProvider::SetUserConsent(bool consent) {
    // Compared before the assignment, since afterwards the two would always be equal. Before the
    // SDK is ready the value is only stored, and OnSdkInitialised delivers it.
    const bool changed = consent != _userConsent;
    _userConsent = consent;
    if (changed && _isReady && _consentApplies) MediationSdk::SetHasUserConsent(_userConsent);
}

device::BannerPosition MediationProvider::GetBannerPosition() const {
    // The bottom is the fallback, both for a missing configuration and for any position other than
    // TOP.
    bool top = GenericConfiguration && GenericConfiguration->GetBannerPosition() == BannerPosition::TOP;
    return top ? device::BannerPosition::TopCenter : device::BannerPosition::BottomCenter;
}

void MediationProvider::LoadInterstitial() { MediationSdk::LoadInterstitial(_interstitialId); }
void MediationProvider::LoadRewarded() { MediationSdk::LoadRewarded(_rewardedId); }

void MediationProvider::LoadBanner() {
    // The banner is created here, under the unit id that the colour, show and hide calls use to
    // address it.
    MediationSdk::CreateBanner(_bannerId, GetBannerPosition());
    MediationSdk::SetBannerBackgroundColour(_bannerId, engine::Color{1, 1, 1, 1});
}

// An ad that is not ready is reported as closed with a text such as "ab => No ready", without a
// started event, so the caller still gets an end to its request.
void MediationProvider::DisplayInterstitial() {
    if (MediationSdk::IsInterstitialReady(_interstitialId))
        MediationSdk::ShowInterstitial(_interstitialId);
    else
        InterstitialClosed.Invoke(_interstitialId + " => No ready");
}

// Works like DisplayInterstitial; the branch for an ad that is not ready raises no reward.
void MediationProvider::DisplayRewarded() {
    if (MediationSdk::IsRewardedReady(_rewardedId))
        MediationSdk::ShowRewarded(_rewardedId);
    else
        RewardedClosed.Invoke(_rewardedId + " => No ready");
}

// Showing and hiding raise no events themselves; BannerShown and BannerHidden come from the SDK's
// loaded and collapsed callbacks.
void MediationProvider::DisplayBanner() { MediationSdk::ShowBanner(_bannerId); }
void MediationProvider::HideBanner() { MediationSdk::HideBanner(_bannerId); }

}  // namespace Velkor::Services::Monetization::Ads
