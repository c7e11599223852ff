#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/center/EventParameters.h"
#include "analytics/providers/IAnalyticsProvider.h"
#include "engine/testing/Harness.h"
#include "framework/services/ServicesManager.h"
#include "monetization/ads/AdsManager.h"

namespace AdsTesting {

namespace A = Velkor::Services::ExternalServices::Analytics;
namespace Ads = Velkor::Services::Monetization::Ads;

struct SeenEvent {
    std::string name;
    float value = 0;
    std::map<std::string, A::EventParameter> parameters;
    std::string Text(const std::string& key) const;
};

struct SeenProperty {
    std::string name;
    std::string value;  // "int:1", "string:x", ...
};

// What the gameplay analytics provider of the current test received.
struct Seen {
    std::vector<SeenEvent> events;
    std::vector<SeenProperty> properties;
    std::vector<std::string> Names() const;
    int Count(const std::string& name) const;
    const SeenEvent* Last(const std::string& name) const;
};
Seen& Received();

// A gameplay provider under the name of a configuration used for gameplay by default, so
// the analytics center created by the registry hands it every gameplay event.
class AdsEventsRecorder : public A::IAnalyticsProvider {
public:
    bool IsReady() const override { return true; }
    std::string Name() const override;
    void Init(A::AnalyticsConfigTemplate* config) override { configuration = config; }
    void SendTransaction(const std::string&, const std::string&, int, double, const std::string&, const std::string&,
                         const std::string&, const std::string&) override {}
    void SendEvent(const std::string& key, float value, const A::EventParameters& parameters) override;
    void SetUserProperty(const std::string& name, int value) override;
    void SetUserProperty(const std::string& name, float value) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserProperty(const std::string& name, bool value) override;
};

// The game's registry with the analytics center and the ads service, over the recorded
// mediation SDK and the project's own ads settings. Settings and the device profile may be
// changed before Start.
class AdsFixture {
public:
    AdsFixture();
    ~AdsFixture();
    // Builds the registry and runs frames until the ads service has reported.
    Ads::AdsManager& Start();
    Ads::AdsManager& Manager() const;
    Ads::AdsConfigProvider& Settings() const { return Ads::AdsConfigProvider::Instance(); }
    engine::testing::Harness& H() { return harness_; }
    // The mediation SDK's calls, by method name, from the start.
    std::vector<std::string> SdkCalls() const;
    size_t SdkCount(const std::string& method) const;
    const std::string& RewardedId() const;
    const std::string& InterstitialId() const;
    // A loading screen template named "LoadingScreen", used from now on.
    void UseLoadingScreen();
    bool LoadingScreenShown() const;

private:
    engine::testing::Harness harness_;
    Velkor::Services::ServicesManagerSettings settings_;
    Velkor::Services::ServicesManager* registry_ = nullptr;
};

// The record stored in the cache's envelope under a key, as compact JSON.
std::string StoredRecord(const std::string& key);

}  // namespace AdsTesting
