/*
 * Runs the consent flow from start-up to stored answer. Init makes the provider, subscribes to it
 * and either finishes at once or opens the first-run pop-up, whose closing then raises the
 * initialized event. Answers arrive through OnUserConsentChanged, which updates the user data,
 * reports the change and saves it, and each close queues a check for the reminder. The events and
 * the current manager live in one static state outside the object, so handlers that capture the
 * object must be removed before it goes.
 */
#include "monetization/consent/GDPRManager.h"

#include "analytics/center/AnalyticsCenter.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/MainThreadExecutor.h"
#include "monetization/consent/GDPRBridge.h"
#include "monetization/consent/GDPREvents.h"
#include "monetization/consent/VelkorGDPRProvider.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::Services::ExternalServices::GDPR {

namespace {
namespace json = Velkor::Libs::JSON;
using Analytics::AnalyticsCenter;
using Analytics::GDPREvents;
using Velkor::Tools::LogSource;
using Velkor::Tools::MainThreadExecutor;
using Velkor::Tools::ShellLog;

const auto reg_ =
    engine::reflect::Register<GDPRManager, engine::Object>("Velkor.Services.ExternalServices.GDPR.GDPRManager");

struct StaticState {
    GDPRConsentChangedDelegate consentChanged;
    GDPRInitializedDelegate gdprInitialized;
    GDPRPopUpShownDelegate popUpShown;
    GDPROnPopUpClosedDelegate popUpClosed;
    GDPRManager* current = nullptr;
};
StaticState& S() {
    static StaticState s;
    return s;
}
const engine::StaticReset reset_([] { S() = StaticState{}; });

// No stored record gives an empty one, which in Europe makes Init open the pop-up.
json::JSONPtr<UserData> LoadUserData() {
    auto stored = Velkor::Services::DataCache::GetOne<UserData>(GDPRManager::CONSENT_CACHE_KEY);
    return stored ? stored : json::MakeNode<UserData>();
}
}  // namespace

GDPRConsentChangedDelegate& GDPRManager::OnConsentChanged() { return S().consentChanged; }
GDPRInitializedDelegate& GDPRManager::OnGDPRInitialized() { return S().gdprInitialized; }
GDPRPopUpShownDelegate& GDPRManager::OnPopUpShown() { return S().popUpShown; }
GDPROnPopUpClosedDelegate& GDPRManager::OnPopUpClosed() { return S().popUpClosed; }
GDPRManager* GDPRManager::Current() { return S().current; }

GDPRManager::GDPRManager() : _userData(LoadUserData()) {
    S().current = this;
    // A refused analytics answer keeps events and user properties from every provider.
    AnalyticsCenter::SetDeliveryGate([] {
        // Looked up on each call instead of captured, so the gate holds no pointer to a dead
        // manager; with no manager, delivery is open.
        GDPRManager* consent = Current();
        return !consent || !consent->IsDenied(CONSENT_TARGET::ANALYTICS);
    });
}

GDPRManager::~GDPRManager() {
    Unsubscribe();
    // If a newer manager has taken over, it has put itself and its own gate in place, and those
    // must stay.
    if (S().current == this) {
        S().current = nullptr;
        AnalyticsCenter::SetDeliveryGate(nullptr);
    }
}

ServiceStatus GDPRManager::Init() {
    if (_provider) return ServiceStatus::SUCCESS;
    DefineProvider();
    // Must come before the initialized event is raised below, because this is where the handler
    // that reports SUCCESS is added.
    SubscribeToProvider();
    if (!_userData->IsGDPRNeeded()) {
        CheckIfDisplayNotification();
        S().gdprInitialized.Invoke();
        return ServiceStatus::IN_PROGRESS;
    }
    // Added beside the general close handler for the first close alone, so later closes do not
    // report start-up again.
    _initPopUpClosedToken = _provider->OnPopUpClosed().Add([this] { OnProviderInitPopUpClosed(); });
    if (!TryShowPopUp("Init", false)) {
        // No close will ever come: the registry, which waits for this service without a
        // time-out, must hear the failure now.
        ShellLog::LogError(LogSource::GDPR, "The consent pop-up could not be shown; consent start-up failed.");
        RaiseOnInitialized(ServiceStatus::FAILURE);
        return ServiceStatus::FAILURE;
    }
    return ServiceStatus::IN_PROGRESS;
}

void GDPRManager::SubscribeToProvider() {
    IPopUpProvider& p = *_provider;
    int closed = p.OnPopUpClosed().Add([this] { OnProviderPopUpClosed(); });
    // The static event's listeners hear every show, also those that subscribe later.
    int shown = p.OnPopUpShown().Add([](const std::string& location, bool forced, const std::string& name) {
        S().popUpShown.Invoke(location, forced, name);
    });
    int changed = p.OnProviderChangedConsent().Add([this](CONSENT_TARGET t, CONSENT_TYPE c) { OnUserConsentChanged(t, c); });
    // This list is static and outlives the manager; a handler left in it would call a destroyed
    // object.
    int initialized = S().gdprInitialized.Add([this] { RaiseOnInitialized(ServiceStatus::SUCCESS); });
    _unsubscribe.push_back([this, closed, shown, changed] {
        // The handlers can only be removed while the provider exists, so Unsubscribe has to run
        // before _provider is dropped.
        if (!_provider) return;
        _provider->OnPopUpClosed().Remove(closed);
        _provider->OnPopUpShown().Remove(shown);
        _provider->OnProviderChangedConsent().Remove(changed);
        if (_initPopUpClosedToken) _provider->OnPopUpClosed().Remove(_initPopUpClosedToken);
        _initPopUpClosedToken = 0;
    });
    _unsubscribe.push_back([initialized] { S().gdprInitialized.Remove(initialized); });
}

void GDPRManager::Unsubscribe() {
    for (auto& undo : _unsubscribe) undo();
    _unsubscribe.clear();
}

// Init returns early while a provider exists, and asks only when no answer is stored, so both are
// cleared before it is called.
void GDPRManager::Reset() {
    Unsubscribe();
    ClearCache();
    _provider.reset();
    _userData = json::MakeNode<UserData>();
    Init();
}

CONSENT_TYPE GDPRManager::GetUserConsent(CONSENT_TARGET target) const {
    return _userData->GetConsent(ConsentTargetName(target));
}

CONSENT_TYPE GDPRManager::GetUserConsent(const std::string& key) const { return _userData->GetConsent(key); }

bool GDPRManager::IsDenied(CONSENT_TARGET target) const {
    // The stored answer first: the region is only asked when a refusal is on record.
    if (_userData->StoredConsent(ConsentTargetName(target)) != CONSENT_TYPE::DENIED) return false;
    // Outside Europe this yields ACCEPTED, so a stored DENIED does not count there.
    return GetUserConsent(target) == CONSENT_TYPE::DENIED;
}

void GDPRManager::ShowPopUp(const std::string& location, bool force) { TryShowPopUp(location, force); }

bool GDPRManager::TryShowPopUp(const std::string& location, bool force) {
    // Nothing is due outside Europe, which counts as success.
    if (!GDPRBridge::Instance().IsUserInEurope()) return true;
    GDPREvents::PopUpShow(true, location);
    return force ? _provider->ReShowPopUp(location) : _provider->ShowInitPopUp(location);
}

void GDPRManager::ClearCache() { Velkor::Services::DataCache::RemoveOne(CONSENT_CACHE_KEY); }

void GDPRManager::Save() {
    Velkor::Services::DataCache::CacheOne(CONSENT_CACHE_KEY, _userData, -1, Velkor::Services::TIME_UNIT::Milliseconds,
                                          true);
}

void GDPRManager::DefineProvider() { _provider = std::make_unique<VelkorGDPRProvider>(); }

void GDPRManager::CheckIfDisplayNotification() {
    // The Ref is tested when the queued action runs, in case the manager is gone by then, and the
    // answers are judged at that moment too.
    engine::Ref<GDPRManager> self(*this);
    MainThreadExecutor::ExecuteInUpdate([self] {
        if (self && self->_provider && self->_userData->NotAllAccepted()) self->_provider->ShowNotification();
    });
}

void GDPRManager::OnUserConsentChanged(CONSENT_TARGET target, CONSENT_TYPE type) {
    // Read before the update, so listeners get both values: a first refusal of ads arrives as ADS,
    // UNKNOWN, DENIED. A repeated or UNKNOWN answer stops at SetConsent, with no event and no
    // save.
    CONSENT_TYPE old = GetUserConsent(target);
    if (!_userData->SetConsent(ConsentTargetName(target), type)) return;
    GDPREvents::ConsentChange(target, type);
    S().consentChanged.Invoke(target, old, type);
    Save();
}

void GDPRManager::OnProviderPopUpClosed() {
    CheckIfDisplayNotification();
    S().popUpClosed.Invoke();
}

void GDPRManager::OnProviderInitPopUpClosed() {
    _provider->OnPopUpClosed().Remove(_initPopUpClosedToken);
    _initPopUpClosedToken = 0;
    CheckIfDisplayNotification();
    S().gdprInitialized.Invoke();
}

}  // namespace Velkor::Services::ExternalServices::GDPR
