#pragma once
#include <map>
#include <string>
#include <vector>

#include "RecordingProvider.h"
#include "analytics/center/AnalyticsCenter.h"
#include "engine/testing/Harness.h"
#include "framework/services/ServicesManager.h"

namespace AnalyticsTesting {

// "key=value:type" entries in key order; the "id" entry, different every time, is left out.
std::string Describe(const std::map<std::string, A::EventParameter>& parameters);
std::string Describe(const A::EventParameters& parameters);

// Event ids are Unix seconds, "_" and 32 lower-case hex digits.
bool IsEventId(const std::string& text, int64_t unixSeconds);

// A scene registry listing the analytics center, as the game's settings do.
class RegistryFixture {
public:
    A::AnalyticsCenter& Start();
    A::AnalyticsCenter* Center() const;

private:
    Velkor::Services::ServicesManagerSettings settings_;
    Velkor::Services::ServicesManager* registry_ = nullptr;
};

// The stored envelope under a cache key, as the store holds its text.
std::string StoredText(const std::string& key);
// The one record inside that envelope, as compact JSON.
std::string StoredRecord(const std::string& key);

// The assets root of a fixture folder under tests/analytics/fixtures/.
std::string FixtureRoot(const std::string& name);

}  // namespace AnalyticsTesting
