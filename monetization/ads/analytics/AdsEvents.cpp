/*
 * Turns what happens to an ad into analytics events and keeps a running count of successful
 * displays per ad type. The named reports choose base key, status and action, then pass through
 * two AdsEvent overloads: the first turns enums into text, the second sends. Ad-aware providers
 * get extra tags, the other gameplay providers do not. The counts are static, read from the cache
 * once by Init and written back after each such event, so Init must run before they are touched.
 */
#include "monetization/ads/analytics/AdsEvents.h"

#include <algorithm>
#include <memory>

#include "analytics/center/AnalyticsCenter.h"
#include "framework/extensions/InvariantCase.h"
#include "analytics/events/AnalyticsCenterLookup.h"
#include "analytics/providers/ProvidersNaming.h"
#include "engine/core/Statics.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::Services::ExternalServices::Ads {

namespace {
namespace json = Velkor::Libs::JSON;
using Analytics::AnalyticsCenter;
using Analytics::EventParameter;
using Analytics::ProviderNames;
using Analytics::ProvidersNaming;
using Velkor::Services::Monetization::AdType::AdTypeName;

struct CountState {
    bool initialized = false;
    std::map<AD_TYPE, int> AD_COUNTS;
};
CountState& S() {
    static CountState s;
    return s;
}
const engine::StaticReset reset_([] { S() = CountState{}; });

std::string Lower(const std::string& text) { return Velkor::Tools::ToLowerInvariant(text); }

// The enum value is the index, so the order of the names must follow the enum; the same holds for
// the two tables below.
const std::string& StatusName(STATUS status) {
    static const std::string names[] = {"START", "FAILED", "SUCCESS", "RETRY", "MISSED"};
    return names[static_cast<int>(status)];
}
const std::string& ActionName(ACTION action) {
    static const std::string names[] = {"BUTTON_CLICKED", "DISPLAY", "LOAD", "NO_FILL", "SKIPPED"};
    return names[static_cast<int>(action)];
}
const std::string& InitStateName(INIT_STATE state) {
    static const std::string names[] = {"START", "FAILED", "DONE", "RETRY"};
    return names[static_cast<int>(state)];
}

std::string CountKey(AD_TYPE type) { return AdTypeName(type) + " count"; }

// The response time in whole milliseconds, the fraction dropped.
int Milliseconds(float seconds) { return static_cast<int>(seconds * 1000); }

// Missing parameters become an empty set, and the given value replaces a caller's entry under the
// same key.
AdsEventParameters With(AdsEvents::Parameters parameters, const std::string& key, EventParameter value) {
    AdsEventParameters out = parameters ? std::move(*parameters) : AdsEventParameters{};
    out[key] = std::move(value);
    return out;
}

ProviderNames Without(ProviderNames providers, const ProviderNames& removed) {
    std::erase_if(providers, [&](const std::string& name) {
        return std::find(removed.begin(), removed.end(), name) != removed.end();
    });
    return providers;
}
}  // namespace

void AdsEvents::Init() {
    // Reading only once matters: a second read would replace the counts in memory with the stored
    // ones.
    if (S().initialized) return;
    S().initialized = true;
    json::JSONObjectPtr stored = DataCache::GetJSONObject(CACHE_KEY);
    if (!stored) stored = json::JSONObject::Make();
    RetrieveAdCount(stored, AD_TYPE::REWARDED);
    RetrieveAdCount(stored, AD_TYPE::INTERSTITIAL);
    // The banner's count is read back like the others, so it accumulates over runs too.
    RetrieveAdCount(stored, AD_TYPE::BANNER);
}

void AdsEvents::RetrieveAdCount(const json::JSONObjectPtr& source, AD_TYPE type) {
    const std::string key = CountKey(type);
    // A missing record or key starts the count at 0.
    S().AD_COUNTS[type] = source && source->Has(key) ? source[key].AsInt() : 0;
}

// Writes all counts as one record under one key. Init must have run, or a record without the
// stored counts would take its place.
void AdsEvents::Save() {
    auto record = json::JSONObject::Make();
    for (const auto& [type, count] : S().AD_COUNTS) record[CountKey(type)] = json::JSONNodePtr(count);
    DataCache::CacheJSONObject(CACHE_KEY, record, -1, TIME_UNIT::Milliseconds, true);
}

int AdsEvents::AdCount(AD_TYPE type) {
    Init();
    auto it = S().AD_COUNTS.find(type);
    return it == S().AD_COUNTS.end() ? 0 : it->second;
}

void AdsEvents::AdsEvent(const std::string& baseKey, AD_TYPE type, STATUS status, ACTION action, float value,
                         const std::string& location, Parameters parameters) {
    std::string actionText = Lower(ActionName(action));
    // BUTTON_CLICKED, already in lower case, becomes "button clicked" here.
    std::replace(actionText.begin(), actionText.end(), '_', ' ');
    AdsEvent(baseKey, Lower(AdTypeName(type)), Lower(StatusName(status)), actionText, value, location,
             std::move(parameters));
}

void AdsEvents::AdsEvent(const std::string& baseKey, const std::string& adType, const std::string& status,
                         const std::string& action, float value, const std::string& location,
                         Parameters parameters) {
    Init();
    // Base key "no fill" and type "banner" give the event name "no fill banner".
    const std::string name = baseKey + " " + adType;
    AdsEventParameters plain;
    // Goes in first, so a non-empty location wins over a "location" entry in the parameters, which
    // are added only where the key is still free.
    if (!location.empty()) plain["location"] = location;
    if (parameters)
        for (const auto& [key, entry] : *parameters)
            if (!plain.Find(key)) plain[key] = entry;
    // The tags go into a copy, where they replace caller entries of the same name; plain stays
    // without them for the second send.
    AdsEventParameters tagged = plain;
    tagged["ad_event_status"] = status;
    tagged["ad_event_action"] = action;
    tagged["ad_type"] = adType;
    if (AnalyticsCenter* center = Analytics::AnalyticsCenterFromRegistry()) {
        const ProviderNames adAware{ProvidersNaming::AMPLITUDE, ProvidersNaming::G_ORVANE};
        center->SendEvent(name, adAware, value, std::make_shared<AdsEventParameters>(std::move(tagged)));
        // The ad-aware providers are taken out of the gameplay list, so none of them receives the
        // event twice.
        center->SendEvent(name, Without(center->GetGamePlayProviders(), adAware), value,
                          std::make_shared<AdsEventParameters>(std::move(plain)));
    }
    Save();
}

// Sent straight to the gameplay providers, with no ad tags and no save, since no ad count is
// involved. State and provider name replace entries of the same name.
void AdsEvents::InitializeAdProvider(INIT_STATE state, const std::string& providerName, Parameters parameters) {
    Init();
    AdsEventParameters all = With(std::move(parameters), "state", InitStateName(state));
    all["provider name"] = providerName;
    if (AnalyticsCenter* center = Analytics::AnalyticsCenterFromRegistry())
        center->SendGamePlayEvent("initialize ad provider", 1, std::make_shared<AdsEventParameters>(std::move(all)));
}

void AdsEvents::ButtonClickedAd(AD_TYPE type, const std::string& location, Parameters parameters) {
    AdsEvent("button clicked", type, STATUS::START, ACTION::BUTTON_CLICKED, 1, location, std::move(parameters));
}

void AdsEvents::StartDisplayAd(AD_TYPE type, const std::string& location, Parameters parameters) {
    AdsEvent("start display", type, STATUS::START, ACTION::DISPLAY, 1, location, std::move(parameters));
}

void AdsEvents::NoFillAd(AD_TYPE type, const std::string& location) {
    AdsEvent("no fill", type, STATUS::MISSED, ACTION::NO_FILL, 1, location, {});
}

void AdsEvents::SuccessDisplayAd(AD_TYPE type, const std::string& location, Parameters parameters) {
    // Needed before the increment: with 7 stored, the count becomes 8. Without it the increment
    // would give 1, and the Init inside AdsEvent would then overwrite that with 7.
    Init();
    int count = ++S().AD_COUNTS[type];
    if (AnalyticsCenter* center = Analytics::AnalyticsCenterFromRegistry())
        center->SetUserProperty(Lower(AdTypeName(type)) + " count", count, center->GetGamePlayProviders());
    // The event's value is the new total, where the other reports send 1; AdsEvent also saves the
    // raised count.
    AdsEvent("success display", type, STATUS::SUCCESS, ACTION::DISPLAY, static_cast<float>(count), location,
             std::move(parameters));
}

void AdsEvents::FailedDisplayAd(AD_TYPE type, const std::string& error, const std::string& location,
                                Parameters parameters) {
    AdsEvent("failed display", type, STATUS::FAILED, ACTION::DISPLAY, 1, location,
             With(std::move(parameters), "error", error));
}

void AdsEvents::SkippedAd(AD_TYPE type, const std::string& location, Parameters parameters) {
    AdsEvent("skipped", type, STATUS::START, ACTION::SKIPPED, 1, location, std::move(parameters));
}

void AdsEvents::StartLoadAd(AD_TYPE type, Parameters parameters) {
    AdsEvent("start load", type, STATUS::START, ACTION::LOAD, 1, "", std::move(parameters));
}

void AdsEvents::RetryLoadAd(AD_TYPE type, int index, Parameters parameters) {
    // The attempt number travels as the "index" parameter, while the event's value stays 1.
    AdsEvent("retry load", type, STATUS::RETRY, ACTION::LOAD, 1, "", With(std::move(parameters), "index", index));
}

void AdsEvents::FailedLoadAd(AD_TYPE type, const std::string& error, float time, Parameters parameters) {
    AdsEventParameters all = With(std::move(parameters), "error", error);
    // A load of 1.5 seconds is reported as 1500.
    all["response time"] = Milliseconds(time);
    AdsEvent("failed load", type, STATUS::FAILED, ACTION::LOAD, 1, "", std::move(all));
}

void AdsEvents::SuccessLoadAd(AD_TYPE type, float time, Parameters parameters) {
    AdsEvent("success load", type, STATUS::SUCCESS, ACTION::LOAD, 1, "",
             With(std::move(parameters), "response time", Milliseconds(time)));
}

void AdsEvents::TimeoutLoadAd(AD_TYPE type, Parameters parameters) {
    // Shares the FAILED status with FailedLoadAd; the base key tells the two apart.
    AdsEvent("timeout load", type, STATUS::FAILED, ACTION::LOAD, 1, "", std::move(parameters));
}

}  // namespace Velkor::Services::ExternalServices::Ads
