#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analytics/orvane/CommonOrvaneDataStore.h"
#include "analytics/orvane/OrvaneClientDataStore.h"
#include "analytics/providers/IAnalyticsProvider.h"
#include "framework/containers/OrderedMap.h"

namespace Velkor::Services::ExternalServices::Analytics {
class AnalyticsCenter;
}

namespace Velkor::Services::Analytics {

using OrvaneValue = std::variant<std::monostate, std::string, int, float, double, bool>;
using OrvaneParameters = Velkor::Tools::OrderedMap<std::string, OrvaneValue>;

struct OrvaneEvent {
    std::string name;
    float value = 0;
    OrvaneParameters parameters;
};

// The base of a provider for the maker's own analytics service. It keeps the device-wide
// record and its own, renames reserved keys, stamps every event with the mandatory fields,
// batches events for 5 s (flushed on focus loss), draws a new session id after 600 s away,
// and maps purchases and user properties. How events and payloads leave the device is the
// concrete client's.
//
// The static part (the common record, the session count, the session id) starts at the
// first GetUserId of the process.
class OrvaneClient : public Velkor::Services::ExternalServices::Analytics::IAnalyticsProvider {
public:
    using AnalyticsConfigTemplate = Velkor::Services::ExternalServices::Analytics::AnalyticsConfigTemplate;
    using EventParameters = Velkor::Services::ExternalServices::Analytics::EventParameters;

    static inline const std::string COMMON_DATASTORE = "CommonOrvaneDataStore";
    static constexpr int BATCH_MS = 5000;
    static constexpr int NEW_SESSION_AFTER_SECONDS = 600;

    static std::string GetUserId();
    // The common record once the static part has started (null before).
    static const CommonOrvaneDataStore* CommonDataStore();
    static const std::string& SessionId();
    // Where the advertising identifier comes from once the services are up; none is known
    // until the advertising-identifier service provides this source.
    static void SetAdvertisingIdSource(std::function<std::optional<std::string>()> source);

    void Init(AnalyticsConfigTemplate* config) override;
    void SendTransaction(const std::string& productId, const std::string& currencyCode, int quantity,
                         double unitPrice, const std::string& transactionId, const std::string& receipt,
                         const std::string& signature, const std::string& otherInfos) override;
    void SendEvent(const std::string& key, float value, const EventParameters& parameters) override;
    void SetUserProperty(const std::string& name, int value) override;
    void SetUserProperty(const std::string& name, float value) override;
    // Texts have no null here: an empty text stands for "no value".
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserProperty(const std::string& name, bool value) override;

    void FlushBatching();
    virtual void OnServicesManagerInitialized();
    OrvaneParameters GenerateUserPropPayload();
    void SaveDataStoreState();
    std::optional<std::string> GenerateEventsLogs(const std::vector<OrvaneEvent>& events) const;
    std::optional<std::string> GenerateUserPropLogs() const;
    float GetAndUpdateTotalPlayTime();
    void OnAppFocusChanged(bool hasFocus);

    static std::string GetCurrentUtcDateTime();
    static int GetCurrentUtcTimestampInSeconds();

    virtual std::string DATASTORE() const = 0;
    virtual void SendFinalEvents(std::vector<OrvaneEvent> events, bool flushing) = 0;
    virtual void SendAllUserProperties(const OrvaneParameters& payload) = 0;

    bool debugLogEvents = false;

protected:
    static CommonOrvaneDataStore& Common();
    void AddMandatoryFields(OrvaneParameters& parameters);
    void QueueEvent(OrvaneEvent event);
    void StartBatchTimer();
    void EndBatch(bool flushing);
    void StoreUserProperty(const std::string& name, const std::optional<std::string>& text);

    Velkor::Libs::JSON::JSONPtr<SpecificOrvaneDataStore> dataStore;
    bool _isReady = false;
    std::vector<OrvaneEvent> _eventsList;
    std::mutex _eventsLock;
    bool _isBatching = false;
    float _previousSessionTime = 0;
    engine::Ref<Velkor::Services::ExternalServices::Analytics::AnalyticsCenter> _analyticsCenter;
};

}  // namespace Velkor::Services::Analytics
