/*
 * Runs the consent step at service start and supplies the advertising identifier to OrvaneClient.
 * Init either finishes at once or asks through the bridge and leaves completion to OnAnswer, which
 * records the answer, reports it and raises the initialised event. The record under CONSENT_KEY
 * decides both whether a later start asks again and whether GetIdfa gives the identifier out.
 */
#include "monetization/idfa/IdfaManager.h"

#include <optional>

#include "analytics/center/AnalyticsCenter.h"
#include "analytics/events/AnalyticsCenterLookup.h"
#include "analytics/orvane/OrvaneClient.h"
#include "engine/reflect/Reflect.h"
#include "framework/json/JSON.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::IDFA {

namespace {
namespace A = Velkor::Services::ExternalServices::Analytics;
using Velkor::Services::DataCache;
using Velkor::Services::ServiceStatus;

const auto reg_ = engine::reflect::Register<IdfaManager, engine::Object>("Velkor.IDFA.IdfaManager");

void SendEvent(const std::string& name, A::EventParameters parameters) { A::SendGamePlayToCenter(name, std::move(parameters)); }
}  // namespace

IdfaManager::IdfaManager() : _instanceIdfaManager(IdfaInternalManager::Instance()) {
    engine::Ref<IdfaManager> self(*this);
    // The client calls this later, so it tests the reference to the manager first; an empty
    // identifier becomes nullopt, and the client never receives an empty text.
    Velkor::Services::Analytics::OrvaneClient::SetAdvertisingIdSource([self]() -> std::optional<std::string> {
        if (!self) return std::nullopt;
        std::string id = self->GetIdfa();
        return id.empty() ? std::nullopt : std::optional<std::string>(id);
    });
}

IdfaManager::~IdfaManager() { Velkor::Services::Analytics::OrvaneClient::SetAdvertisingIdSource(nullptr); }

ServiceStatus IdfaManager::Init() {
    if (_instanceIdfaManager) _instanceIdfaManager->InitNative();
    if (!DataCache::HasDataKey(CONSENT_KEY)) {
        // Asks only when no identifier is known yet. If one is cached but no answer is recorded,
        // the step is skipped and nothing is written, so the next start makes the same check.
        if (_instanceIdfaManager && _instanceIdfaManager->GetIdfa().empty()) {
            engine::Ref<IdfaManager> self(*this);
            _instanceIdfaManager->AskUserConsent([self](USER_CONSENT answer) {
                if (self) self->OnAnswer(answer);
            });
            return ServiceStatus::IN_PROGRESS;
        }
        SendEvent("idfa consent skipped", {{"consent", std::string(UserConsentName(USER_CONSENT::NotSubmitted))}});
    }
    RaiseOnInitialized(ServiceStatus::SUCCESS);
    return ServiceStatus::SUCCESS;
}

std::string IdfaManager::GetIdfa() const {
    if (!_instanceIdfaManager) return {};
    // Without a record the value is -1, which is NotSubmitted and no refusal. A recorded 2
    // (Denied) gives an empty text; a recorded 3 gives the bridge's identifier.
    const int answer = DataCache::GetValue(CONSENT_KEY, Velkor::Libs::JSON::JSONNodePtr(-1)).AsInt();
    if (answer == static_cast<int>(USER_CONSENT::Denied)) return {};
    return _instanceIdfaManager->GetIdfa();
}

USER_CONSENT IdfaManager::GetUserConsent() const {
    return _instanceIdfaManager ? _instanceIdfaManager->GetUserConsent() : USER_CONSENT::NotSubmitted;
}

void IdfaManager::AskUserConsentIfNeeded(ConsentCallback callback, bool force) {
    if (!_instanceIdfaManager) return;
    // IdfaInternalManager inherits the fixed NotSubmitted, so without force the callback gets that
    // at once. A forced answer goes straight to the callback and does not pass through OnAnswer.
    if (GetUserConsent() == USER_CONSENT::NotDetermined || force) {
        SendEvent("idfa consent show", {});
        _instanceIdfaManager->AskUserConsent(std::move(callback));
        return;
    }
    if (callback) callback(GetUserConsent());
}

void IdfaManager::OnAnswer(USER_CONSENT answer) {
    // Recorded before the initialised event is raised, so its listeners find the answer in place.
    // NotDetermined is recorded too, and also stops Init from asking again.
    DataCache::CacheValue(CONSENT_KEY, Velkor::Libs::JSON::JSONNodePtr(static_cast<int>(answer)));
    const std::string name = UserConsentName(answer);
    SendEvent("idfa consent response", {{"consent", name}});
    if (A::AnalyticsCenter* center = A::AnalyticsCenterFromRegistry()) center->SetUserProperty("idfa consent", name);
    RaiseOnInitialized(ServiceStatus::SUCCESS);
}

}  // namespace Velkor::IDFA
