#pragma once
#include <map>
#include <string>
#include <vector>

#include "analytics/providers/IAnalyticsProvider.h"
#include "analytics/providers/ProvidersNaming.h"

namespace AnalyticsTesting {

namespace A = Velkor::Services::ExternalServices::Analytics;

struct ReceivedEvent {
    std::string name;
    float value = 0;
    std::map<std::string, A::EventParameter> parameters;  // sorted, for comparison
    bool onMainThread = false;
    std::string Text(const std::string& key) const;
};

struct ReceivedProperty {
    std::string name;
    std::string type;  // "int", "float", "string", "bool"
    std::string value;
};

// What every recording provider of the current test received. The center creates the
// provider itself, so the test steers it through this shared script.
struct Recording {
    std::string name = A::ProvidersNaming::SOCIAL;  // matches a gameplay configuration by default
    bool ready = true;
    bool throwOnSend = false;
    int inits = 0;
    std::vector<bool> consents;
    std::vector<ReceivedEvent> events;
    std::vector<ReceivedProperty> properties;
    std::vector<std::string> transactions;  // every value joined by '|'

    std::vector<std::string> EventNames() const;
    const ReceivedEvent* Find(const std::string& name) const;
};
Recording& Recorded();

class RecordingProvider : public A::IAnalyticsProvider {
public:
    bool IsReady() const override { return Recorded().ready; }
    std::string Name() const override { return Recorded().name; }
    void Init(A::AnalyticsConfigTemplate* config) override;
    void SendTransaction(const std::string& productId, const std::string& currencyCode, int quantity,
                         double unitPrice, const std::string& transactionId, const std::string& receipt,
                         const std::string& signature, const std::string& otherInfos) override;
    void SendEvent(const std::string& key, float value, const A::EventParameters& parameters) override;
    void SetUserConsent(bool consent) override { Recorded().consents.push_back(consent); }
    void SetUserProperty(const std::string& name, int value) override;
    void SetUserProperty(const std::string& name, float value) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserProperty(const std::string& name, bool value) override;

    using IAnalyticsProvider::initCallBacks;
};

}  // namespace AnalyticsTesting
