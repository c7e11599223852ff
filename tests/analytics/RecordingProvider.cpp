#include "RecordingProvider.h"

#include <stdexcept>

#include "engine/async/MainThread.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace AnalyticsTesting {

namespace {
// Under a "Velkor" name, so the center creates it like its own providers.
const auto reg_ = engine::reflect::Register<RecordingProvider, A::IAnalyticsProvider>(
    "Velkor.Tests.Analytics.RecordingProvider");
const engine::StaticReset reset_([] { Recorded() = Recording{}; });
}  // namespace

// Built on first use, so it can be called during static initialisation. All provider instances
// share this one record.
Recording& Recorded() {
    static Recording r;
    return r;
}

std::string ReceivedEvent::Text(const std::string& key) const {
    auto it = parameters.find(key);
    // The marker keeps a missing parameter distinct from one that is present but empty.
    return it == parameters.end() ? "<absent>" : A::ParameterText(it->second);
}

std::vector<std::string> Recording::EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

// Gives the first match in sending order. The pointer refers into the events vector, so another
// send or a clear can make it invalid.
const ReceivedEvent* Recording::Find(const std::string& name) const {
    for (const auto& e : events)
        if (e.name == name) return &e;
    return nullptr;
}

void RecordingProvider::Init(A::AnalyticsConfigTemplate* config) {
    // Stored before the flush, so callbacks that run there already see the configuration.
    configuration = config;
    ++Recorded().inits;
    FlushInitCallBacks();
}

void RecordingProvider::SendTransaction(const std::string& productId, const std::string& currencyCode, int quantity,
                                        double unitPrice, const std::string& transactionId,
                                        const std::string& receipt, const std::string& signature,
                                        const std::string& otherInfos) {
    Recorded().transactions.push_back(productId + "|" + currencyCode + "|" + std::to_string(quantity) + "|" +
                                      std::to_string(unitPrice) + "|" + transactionId + "|" + receipt + "|" +
                                      signature + "|" + otherInfos);
}

void RecordingProvider::SendEvent(const std::string& key, float value, const A::EventParameters& parameters) {
    // Thrown before anything is recorded, so a failed send leaves no event behind.
    if (Recorded().throwOnSend) throw std::runtime_error("provider failure");
    // Notes whether the call came in on the main thread, so tests can check where delivery
    // happens.
    ReceivedEvent e{key, value, {}, engine::MainThread::IsMainThread()};
    // Copying into a map means that a repeated key keeps its last value.
    for (const auto& [k, v] : parameters) e.parameters[k] = v;
    Recorded().events.push_back(std::move(e));
}

void RecordingProvider::SetUserProperty(const std::string& name, int value) {
    Recorded().properties.push_back({name, "int", std::to_string(value)});
}
void RecordingProvider::SetUserProperty(const std::string& name, float value) {
    Recorded().properties.push_back({name, "float", A::ParameterText(value)});
}
void RecordingProvider::SetUserProperty(const std::string& name, const std::string& value) {
    Recorded().properties.push_back({name, "string", value});
}
void RecordingProvider::SetUserProperty(const std::string& name, bool value) {
    // Capitalised to match the way ParameterText writes a bool, as in "custom=True".
    Recorded().properties.push_back({name, "bool", value ? "True" : "False"});
}

}  // namespace AnalyticsTesting
