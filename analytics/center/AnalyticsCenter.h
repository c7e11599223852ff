#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "analytics/center/EventParameters.h"
#include "analytics/providers/IAnalyticsProvider.h"
#include "engine/core/Object.h"
#include "framework/containers/OrderedMap.h"
#include "framework/services/IService.h"

namespace Velkor::Services::ExternalServices::Analytics {

// The one entry of analytics: normalises each event, stamps it with its occurrence count,
// the open menu, the current mode and level and an id, and hands it to the named providers
// once the center is initialised and each provider is ready. A wait is a timer on the
// engine's tasks (200 ms for the center, 50 ms per provider) that resumes on the main
// thread; a condition that already holds is not waited for.
class AnalyticsCenter : public engine::Object, public IService {
public:
    using UserPropertyValue = std::variant<int, bool, float, std::string>;

    static constexpr int64_t INIT_POLL_MS = 200;
    static constexpr int64_t PROVIDER_POLL_MS = 50;
    static inline const std::string OCCURENCE_KEY_PREFIX = "event_occurence_";

    AnalyticsCenter();
    ~AnalyticsCenter() override;

    ServiceStatus Init() override;
    void Reset() override;

    // The normalisation runs before these return and edits `parameters` in place; more than
    // 64 parameters throw std::invalid_argument with the map, counter and providers untouched.
    void SendGamePlayEvent(const std::string& key, float value, EventParametersPtr parameters = nullptr);
    void SendUAEvent(const std::string& key, float value, EventParametersPtr parameters = nullptr);
    void SendEvent(const std::string& key, ProviderNames providers, float value,
                   EventParametersPtr parameters = nullptr);

    void SendTransaction(const std::string& productId, const std::string& currencyCode, int quantity,
                         double unitPrice, const std::string& transactionId, const std::string& receipt,
                         const std::string& signature, const std::string& otherInfos);
    void SetUserProperty(const std::string& key, int value, ProviderNames providers = {});
    void SetUserProperty(const std::string& key, bool value, ProviderNames providers = {});
    void SetUserProperty(const std::string& key, float value, ProviderNames providers = {});
    void SetUserProperty(const std::string& key, const std::string& value, ProviderNames providers = {});
    void SetUserProperty(const std::string& key, const char* value, ProviderNames providers = {});

    ProviderNames GetAllProviders() const;
    ProviderNames GetGamePlayProviders() const;
    ProviderNames GetGamePlayProviders(const std::string& name) const;
    ProviderNames GetUAProviders() const;
    void RegisterProvidersInitCallBack(const std::string& providerName, IAnalyticsProvider::InitCallBack callBack);

    static std::string GetCurrentUtcTimestamp();
    // Unix seconds, "_", and a new GUID in 32 lower-case hex digits.
    static std::string NewEventId();
    // Underscores to blanks and lower case, when the text has an underscore or an ASCII
    // capital; nothing otherwise.
    static std::optional<std::string> HarmonizeString(const std::string& text);

    // Asked at each hand-over of an event or a user property to a provider; while it
    // answers false they are dropped, not kept for later. Null lets everything through.
    static void SetDeliveryGate(std::function<bool()> gate);

    bool IsInit() const { return _isInit; }
    // Null before Init, after Reset, or when no provider has that exact name.
    IAnalyticsProvider* FindProvider(const std::string& name) const;

    std::string lastModeNameStarted;
    int lastLevelStarted = -1;
    std::string lastOpenedMenuName;

private:
    using ProviderMap = Velkor::Tools::OrderedMap<std::string, std::unique_ptr<IAnalyticsProvider>>;

    void DefineProviders();
    void GetProvidersInstances();
    void InitProviders();
    std::string NormalizeEvent(const std::string& key, EventParameters& parameters);
    void RenameParameters(EventParameters& parameters);
    void AddContext(const std::string& name, EventParameters& parameters) const;
    void CompleteSendingEvent(std::string name, ProviderNames providers, float value, EventParametersPtr parameters);
    void SendEventForOneProvider(IAnalyticsProvider& provider, std::string name, float value,
                                 EventParametersPtr parameters);
    void SetUserPropertyAny(const std::string& key, UserPropertyValue value, ProviderNames providers);
    void CheckProviderList(ProviderNames& providers, const std::string& key, const UserPropertyValue& value) const;

    std::unique_ptr<ProviderMap> _providers;
    bool _isInit = false;
};

}  // namespace Velkor::Services::ExternalServices::Analytics
