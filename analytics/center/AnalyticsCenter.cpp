/*
 * Turns calls for events, transactions and user properties into provider calls that may run later.
 * Init builds the providers by reflection, configures them and then raises the flag that pending
 * calls poll for. An event is normalised at once on the caller's thread: keys are renamed, then
 * the occurrence count and the current menu, mode and level are added. It then waits for the
 * center, receives its id, and waits separately for each named provider. Transactions and user
 * properties follow the same two waits without normalisation. Reset drops the providers, which
 * ends the waits on them.
 */
#include "analytics/center/AnalyticsCenter.h"

#include <array>
#include <cstdint>
#include <mutex>

#include "analytics/center/EventParametersKeys.h"
#include "framework/extensions/InvariantCase.h"
#include "analytics/providers/AnalyticsProviderConfig.h"
#include "analytics/providers/ProviderObserver.h"
#include "engine/async/MainThread.h"
#include "engine/async/Tasks.h"
#include "engine/core/Clock.h"
#include "engine/core/Statics.h"
#include "engine/crypto/Guid.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "framework/logging/ShellLog.h"
#include "framework/velkorer/VelkorerChecker.h"
#include "persistence/deviceid/DeviceIdentifierManager.h"

namespace Velkor::Services::ExternalServices::Analytics {

using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;
using Velkor::Tools::ToLowerInvariant;

namespace {
const auto reg_ = engine::reflect::Register<AnalyticsCenter, engine::Object>(
    "Velkor.Services.ExternalServices.Analytics.AnalyticsCenter");

// One scratch array per process for the rename pass, so normalising allocates no key list.
struct ParametersKeys {
    // Must be held for the whole rename pass, because the slots are shared by every center in the
    // process.
    std::mutex lock;
    std::array<std::string, EventParametersKeys::kMaxParameters> slots;
};
ParametersKeys& parametersKeys() {
    static ParametersKeys keys;
    return keys;
}

// Runs the action inline when already on the main thread, so it has finished on return; from
// another thread it is only queued.
void OnMainThread(std::function<void()> action) {
    if (engine::MainThread::IsMainThread()) {
        action();
    } else {
        engine::MainThread::Post(std::move(action));
    }
}

// Looks at `ready` now, then every `ms` on the engine's timers, with no limit; gives up
// silently once `gone` holds (the center or provider it waits on no longer exists). The
// callables are only wrapped for the timer when a wait is needed, so a send whose
// conditions already hold allocates no closures.
template <class Gone, class Ready, class Then>
void PollUntil(Gone gone, Ready ready, int64_t ms, Then then) {
    // Must come before ready(), since the ready checks dereference the object whose end gone()
    // reports.
    if (gone()) return;
    if (ready()) {
        then();
        return;
    }
    // The callables are captured by value because this call returns long before the timer fires.
    // Each retry is a fresh PollUntil on the main thread, so the object's existence is checked
    // again before it is used.
    engine::Tasks::Delay(ms).Then([gone, ready, ms, then] {
        OnMainThread([gone, ready, ms, then] { PollUntil(gone, ready, ms, then); });
    });
}

// Runs `then(center)` once the center is initialised.
template <class Then>
void WaitForInitialization(AnalyticsCenter& center, Then then) {
    engine::Ref<AnalyticsCenter> self(center);
    // If the center is already initialised, `then` runs here, on the calling thread, before this
    // function returns. Otherwise the first retry comes after 200 ms.
    PollUntil([self] { return !self; }, [self] { return self->IsInit(); }, AnalyticsCenter::INIT_POLL_MS,
              [self, then] { then(*self); });
}

// Runs `then(provider)` once the provider is ready.
template <class Then>
void WaitFor(IAnalyticsProvider& provider, Then then) {
    engine::Ref<IAnalyticsProvider> target(provider);
    // Each provider has its own wait, so a slow one delays only its own deliveries.
    PollUntil([target] { return !target; }, [target] { return target->IsReady(); }, AnalyticsCenter::PROVIDER_POLL_MS,
              [target, then] { then(*target); });
}

// A provider that fails ends its own delivery only: the other providers and events go on.
// Nobody awaits the task, so the log is the one place the failure can show.
template <class Call>
void Deliver(const IAnalyticsProvider& provider, const std::string& what, const Call& call) {
    try {
        call();
    } catch (const std::exception& e) {
        ShellLog::LogError(LogSource::Analytics, "Provider " + provider.Name() + " failed on " + what + " : " + e.what());
    } catch (...) {
        ShellLog::LogError(LogSource::Analytics, "Provider " + provider.Name() + " failed on " + what);
    }
}

// The stored counter as the platform's 32-bit arithmetic counts: past the largest value
// it wraps to the smallest rather than overflowing.
int NextOccurence(int stored) {
    // The addition is done unsigned because signed overflow is undefined: 2147483647 becomes
    // 2147483648 as unsigned and -2147483648 once cast back.
    return static_cast<int>(static_cast<uint32_t>(stored) + 1u);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The exact comparison comes first so that equal names skip building two lower-case copies.
    return a == b || ToLowerInvariant(a) == ToLowerInvariant(b);
}

std::string ValueText(const AnalyticsCenter::UserPropertyValue& value) {
    // Lifts the value into an EventParameter so that properties are logged in the same form as
    // event parameters, for instance a bool true as "True".
    return std::visit([](const auto& v) { return ParameterText(EventParameter(v)); }, value);
}

// Returns names in the order of the configurations, skipping null entries. The list is built from
// the configurations alone, so a name in it may have no provider in the map; the senders look each
// one up and skip the missing ones.
ProviderNames ConfigurationNames(const std::function<bool(const AnalyticsConfigTemplate&)>& keep) {
    ProviderNames names;
    for (const auto& config : AnalyticsProviderConfig::Instance().configurations)
        if (config && keep(*config)) names.push_back(config->name);
    return names;
}
}  // namespace

AnalyticsCenter::AnalyticsCenter() = default;
AnalyticsCenter::~AnalyticsCenter() = default;

// ---- lifecycle ----------------------------------------------------------------------------

ServiceStatus AnalyticsCenter::Init() {
    // The providers must exist before InitProviders walks the map, and the flag is raised only
    // after both steps, since raising it lets waiting sends reach the providers.
    DefineProviders();
    InitProviders();
    _isInit = true;
    if (DeviceIdentifierManager::CanUseDeviceIdentifier()) {
        // The flag is already up here, so this property skips the center's wait and goes straight
        // to waiting for each provider.
        SetUserProperty(EventParametersKeys::DEVICE_ID, DeviceIdentifierManager::GetDeviceIdentifier().value_or(""),
                        GetGamePlayProviders());
    }
    return ServiceStatus::SUCCESS;
}

// Sends still waiting for the center keep polling while it exists and go on after a later Init.
// Waits on the destroyed providers end without delivering. The level returns to -1, which
// AddContext reads as no level.
void AnalyticsCenter::Reset() {
    _isInit = false;
    _providers.reset();
    lastModeNameStarted.clear();
    lastOpenedMenuName.clear();
    lastLevelStarted = -1;
}

void AnalyticsCenter::DefineProviders() {
    GetProvidersInstances();
    // Init has not raised the flag yet on a first run, so this property is parked on the 200 ms
    // poll and delivered after Init has finished.
    SetUserProperty("is Velkorer", Velkor::Tools::VelkorerChecker::IsVelkorer(""), GetGamePlayProviders());
}

void AnalyticsCenter::GetProvidersInstances() {
    // Replacing the map destroys the providers of an earlier Init, so pointers obtained from
    // FindProvider must not be kept across it.
    _providers = std::make_unique<ProviderMap>();
    for (const auto* type : engine::reflect::SubclassesOf(*engine::reflect::Of<IAnalyticsProvider>())) {
        // rfind with position 0 can match only at the start, so this keeps the types whose full
        // name begins with "Velkor".
        if (type->fullName.rfind("Velkor", 0) != 0) continue;
        std::unique_ptr<engine::Object> made = type->Create();
        // Also covers a null result from Create. On the skip, `made` still owns the object and
        // frees it; ownership moves to `provider` only after the cast is known to hold.
        if (!dynamic_cast<IAnalyticsProvider*>(made.get())) continue;
        std::unique_ptr<IAnalyticsProvider> provider(static_cast<IAnalyticsProvider*>(made.release()));
        // The name is copied out first because the provider is moved away in the Add call.
        std::string name = provider->Name();
        // Provider names must be unique; a second one fails here, as adding a duplicate key does.
        _providers->Add(name, std::move(provider));
    }
}

void AnalyticsCenter::InitProviders() {
    const auto& configurations = AnalyticsProviderConfig::Instance().configurations;
    // The first configuration whose name matches, ignoring case, is used and later ones are
    // ignored. A provider with no match stays in the map without its Init being called from here.
    for (auto& [name, provider] : *_providers) {
        for (const auto& config : configurations) {
            if (!config || !SameIgnoringCase(config->name, provider->Name())) continue;
            // Consent is set before Init so that it is already in place when the provider starts
            // up.
            provider->SetUserConsent(true);
            provider->Init(config.Get());
            break;
        }
    }
}

IAnalyticsProvider* AnalyticsCenter::FindProvider(const std::string& name) const {
    // The map is null before Init and after Reset, and callers rely on getting null then rather
    // than a failure.
    if (!_providers) return nullptr;
    const auto* found = _providers->Find(name);
    return found ? found->get() : nullptr;
}

// ---- provider lists -----------------------------------------------------------------------

ProviderNames AnalyticsCenter::GetAllProviders() const {
    return ConfigurationNames([](const AnalyticsConfigTemplate&) { return true; });
}

ProviderNames AnalyticsCenter::GetGamePlayProviders() const {
    return ConfigurationNames([](const AnalyticsConfigTemplate& c) { return c.useForGamePlay; });
}

ProviderNames AnalyticsCenter::GetGamePlayProviders(const std::string& name) const {
    ProviderNames names = GetGamePlayProviders();
    // Removes every entry equal to the name, compared exactly, case included. A name that is not
    // in the list leaves it unchanged.
    std::erase(names, name);
    return names;
}

ProviderNames AnalyticsCenter::GetUAProviders() const {
    return ConfigurationNames([](const AnalyticsConfigTemplate& c) { return c.useForUA; });
}

// ---- events -------------------------------------------------------------------------------

void AnalyticsCenter::SendGamePlayEvent(const std::string& key, float value, EventParametersPtr parameters) {
    SendEvent(key, GetGamePlayProviders(), value, std::move(parameters));
}

void AnalyticsCenter::SendUAEvent(const std::string& key, float value, EventParametersPtr parameters) {
    SendEvent(key, GetUAProviders(), value, std::move(parameters));
}

void AnalyticsCenter::SendEvent(const std::string& key, ProviderNames providers, float value,
                                EventParametersPtr parameters) {
    // The later steps dereference the map without checking, so a null one is replaced by an empty
    // map that can take the context and the id.
    if (!parameters) parameters = std::make_shared<EventParameters>();
    // Only warns: the event is still normalised, so its occurrence counter goes up although no
    // provider will receive it.
    if (providers.empty()) {
        ShellLog::LogWarning(LogSource::Analytics,
                             "No providers defined for event with key '" + key + "', not sending anything!");
    }
    std::string name = NormalizeEvent(key, *parameters);
    CompleteSendingEvent(std::move(name), std::move(providers), value, std::move(parameters));
}

std::optional<std::string> AnalyticsCenter::HarmonizeString(const std::string& text) {
    bool needed = false;
    // One scan decides whether a new string is needed. "session count" yields nothing and callers
    // keep their text, while "Open_Menu" becomes "Open Menu" and then "open menu".
    for (char c : text) needed = needed || c == '_' || (c >= 'A' && c <= 'Z');
    if (!needed) return std::nullopt;
    std::string blanks = text;
    for (char& c : blanks)
        if (c == '_') c = ' ';
    return ToLowerInvariant(blanks);
}

std::string AnalyticsCenter::NormalizeEvent(const std::string& key, EventParameters& parameters) {
    // Renaming must precede AddContext; the other way round, the center's own "menu" or "level"
    // would be taken for a caller's key and moved to "custom menu" or "custom level".
    if (!parameters.empty()) RenameParameters(parameters);
    // The harmonised name also forms the counter key, so "Open_Menu" and "open menu" share one
    // occurrence count.
    std::string name = HarmonizeString(key).value_or(key);
    AddContext(name, parameters);
    return name;
}

void AnalyticsCenter::RenameParameters(EventParameters& parameters) {
    auto& scratch = parametersKeys();
    std::lock_guard guard(scratch.lock);
    // Must run before the copy loop, which writes one slot per key without a bounds check. Nothing
    // has been changed yet if it throws, and the guard releases the lock.
    EventParametersKeys::CheckParameterCount(parameters);
    const std::size_t n = parameters.size();
    std::size_t slot = 0;
    // The keys are copied first because the loop below adds and removes entries, which must not
    // happen while iterating over the map itself.
    for (const auto& [key, value] : parameters) scratch.slots[slot++] = key;
    const auto& reserved = EventParametersKeys::eventReservedKeys();
    for (std::size_t i = 0; i < n; ++i) {
        std::string key = scratch.slots[i];
        const EventParameter* value = parameters.Find(key);
        // An earlier rename in this pass may have replaced this key already.
        if (!value) continue;
        if (std::holds_alternative<std::monostate>(*value)) {
            parameters.Remove(key);
            continue;
        }
        if (auto harmonized = HarmonizeString(key)) {
            parameters.Set(*harmonized, *value);
            parameters.Remove(key);
            key = std::move(*harmonized);
        }
        // Tested after harmonising so that variants are caught too: "Level" first becomes "level",
        // which is reserved, and ends up as "custom level", leaving "level" free for AddContext.
        if (EventParametersKeys::IsReserved(key, reserved)) {
            parameters.Set("custom " + key, *parameters.Find(key));
            parameters.Remove(key);
        }
    }
    for (std::size_t i = 0; i < n; ++i) scratch.slots[i].clear();
}

void AnalyticsCenter::AddContext(const std::string& name, EventParameters& parameters) const {
    const std::string counterKey = OCCURENCE_KEY_PREFIX + name;
    // A name never counted before reads 0, so its first event carries 1. The new count is stored
    // at once, whether or not the event is delivered later.
    const int occurence = NextOccurence(engine::Prefs::GetInt(counterKey, 0));
    parameters.Set(EventParametersKeys::EVENT_OCC, occurence);
    engine::Prefs::SetInt(counterKey, occurence);
    if (!lastOpenedMenuName.empty()) parameters.Set(EventParametersKeys::MENU, lastOpenedMenuName);
    if (!lastModeNameStarted.empty()) parameters.Set(EventParametersKeys::MODE, lastModeNameStarted);
    // Level 0 is a real level and is sent; only negative values, such as the initial -1, mean that
    // none was started.
    if (lastLevelStarted >= 0) parameters.Set(EventParametersKeys::LEVEL, lastLevelStarted);
}

void AnalyticsCenter::CompleteSendingEvent(std::string name, ProviderNames providers, float value,
                                           EventParametersPtr parameters) {
    // Everything is captured by value, the map as a shared pointer, because the caller may have
    // returned long before this runs.
    WaitForInitialization(*this, [name, providers, value, parameters](AnalyticsCenter& center) {
        if (providers.empty()) ShellLog::LogWarning("Event " + name + " couldn't be sent because no provider was given.");
        // Set once, before the loop, so that all providers receive the same id for this event. The
        // timestamp in it is that of the end of the wait, not of the call.
        parameters->Set(EventParametersKeys::ID, NewEventId());
        for (const auto& providerName : providers)
            if (IAnalyticsProvider* provider = center.FindProvider(providerName))
                center.SendEventForOneProvider(*provider, name, value, parameters);
    });
}

namespace {
std::function<bool()>& DeliveryGate() {
    static std::function<bool()> gate;
    return gate;
}
// Puts the gate back to null, which DeliveryAllowed reads as open.
const engine::StaticReset gateReset_([] { DeliveryGate() = nullptr; });

bool DeliveryAllowed() { return !DeliveryGate() || DeliveryGate()(); }
}  // namespace

void AnalyticsCenter::SetDeliveryGate(std::function<bool()> gate) { DeliveryGate() = std::move(gate); }

void AnalyticsCenter::SendEventForOneProvider(IAnalyticsProvider& provider, std::string name, float value,
                                              EventParametersPtr parameters) {
    WaitFor(provider, [name, value, parameters](IAnalyticsProvider& ready) {
        // Asked after the wait, so what counts is the gate's answer at delivery, not at the time
        // of the call.
        if (!DeliveryAllowed()) return;
        const EventParameters copy = *parameters;
        // The observer is told before the provider is called, so it also sees events on which the
        // provider then throws.
        ProviderObserver::EventDelivered(ready.Name(), name, value, copy);
        Deliver(ready, "event " + name, [&] { ready.SendEvent(name, value, copy); });
    });
}

// ---- transactions and user properties -------------------------------------------------------

void AnalyticsCenter::SendTransaction(const std::string& productId, const std::string& currencyCode, int quantity,
                                      double unitPrice, const std::string& transactionId, const std::string& receipt,
                                      const std::string& signature, const std::string& otherInfos) {
    // The list is fixed at the time of the call, but the names are resolved to providers only
    // after the center's wait, once the map is filled.
    ProviderNames providers = GetAllProviders();
    WaitForInitialization(*this, [=](AnalyticsCenter& center) {
        // Chosen once outside the loop, so that every provider reports the purchase under the same
        // id even when the caller gave none.
        const std::string id = transactionId.empty() ? NewEventId() : transactionId;
        for (const auto& providerName : providers) {
            IAnalyticsProvider* provider = center.FindProvider(providerName);
            if (!provider) continue;
            WaitFor(*provider, [=](IAnalyticsProvider& ready) {
                Deliver(ready, "transaction " + productId, [&] {
                    ready.SendTransaction(productId, currencyCode, quantity, unitPrice, id, receipt, signature,
                                          otherInfos);
                });
            });
        }
    });
}

void AnalyticsCenter::SetUserProperty(const std::string& key, int value, ProviderNames providers) {
    SetUserPropertyAny(key, value, std::move(providers));
}
void AnalyticsCenter::SetUserProperty(const std::string& key, bool value, ProviderNames providers) {
    SetUserPropertyAny(key, value, std::move(providers));
}
void AnalyticsCenter::SetUserProperty(const std::string& key, float value, ProviderNames providers) {
    SetUserPropertyAny(key, value, std::move(providers));
}
void AnalyticsCenter::SetUserProperty(const std::string& key, const std::string& value, ProviderNames providers) {
    SetUserPropertyAny(key, value, std::move(providers));
}
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion and preferred over building a std::string. Null is sent as empty text.
void AnalyticsCenter::SetUserProperty(const std::string& key, const char* value, ProviderNames providers) {
    SetUserPropertyAny(key, std::string(value ? value : ""), std::move(providers));
}

void AnalyticsCenter::CheckProviderList(ProviderNames& providers, const std::string& key,
                                        const UserPropertyValue& value) const {
    if (!providers.empty()) return;
    // Filled in before the wait, so the list reflects the configurations at the time of the call.
    providers = GetGamePlayProviders();
    ShellLog::LogWarning(LogSource::Analytics, "UserProperty " + key + ":" + ValueText(value) +
                                                   " was set to an empty list of providers. It has been sent to "
                                                   "gameplay providers by default.");
}

void AnalyticsCenter::SetUserPropertyAny(const std::string& key, UserPropertyValue value, ProviderNames providers) {
    CheckProviderList(providers, key, value);
    WaitForInitialization(*this, [key, value, providers](AnalyticsCenter& center) {
        for (const auto& providerName : providers) {
            IAnalyticsProvider* provider = center.FindProvider(providerName);
            if (!provider) continue;
            WaitFor(*provider, [key, value](IAnalyticsProvider& ready) {
                if (!DeliveryAllowed()) return;
                Deliver(ready, "user property " + key,
                        [&] { std::visit([&](const auto& v) { ready.SetUserProperty(key, v); }, value); });
            });
        }
    });
}

void AnalyticsCenter::RegisterProvidersInitCallBack(const std::string& providerName,
                                                    IAnalyticsProvider::InitCallBack callBack) {
    // Before Init and after Reset the callback is dropped without a message; the warning below is
    // only for a name missing from an existing map.
    if (!_providers) return;
    if (IAnalyticsProvider* provider = FindProvider(providerName)) {
        provider->RegisterInitializationCallBack(std::move(callBack));
        return;
    }
    ShellLog::LogWarning("The provider '" + providerName + "' you registered a CallBack for can't be found");
}

// ---- ids ----------------------------------------------------------------------------------

std::string AnalyticsCenter::GetCurrentUtcTimestamp() {
    // Integer division drops the milliseconds: 1700000000999 gives "1700000000".
    return std::to_string(engine::Clock::Current().UtcNowMs() / 1000);
}

std::string AnalyticsCenter::NewEventId() {
    return GetCurrentUtcTimestamp() + "_" + engine::crypto::Guid::New().ToCompact();
}

}  // namespace Velkor::Services::ExternalServices::Analytics
