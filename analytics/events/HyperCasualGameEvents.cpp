/*
 * Turns the start and end of a played level into analytics events and keeps three counters per
 * run, stored through DataCache. StartGame notes the time, mode and level and raises either the
 * attempts or the retries. EndGame takes mode and level back from the AnalyticsCenter, sends the
 * result, updates the counters in CountEnd and saves them. Both call Init first, so the stored
 * record is loaded before a counter is read or changed. A caller of Save must likewise have run
 * Init, because Save writes whatever is in memory.
 */
#include "analytics/events/HyperCasualGameEvents.h"

#include <memory>

#include "analytics/center/AnalyticsCenter.h"
#include "analytics/events/AnalyticsCenterLookup.h"
#include "analytics/providers/ProvidersNaming.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "framework/extensions/DictionnaryExtensions.h"
#include "framework/json/JSON.h"
#include "framework/threading/GameTimer.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
namespace json = Velkor::Libs::JSON;
using Counters = Velkor::Tools::OrderedMap<std::string, int>;
using Velkor::Tools::Extensions::DictionnaryExtensions;

// Stands in for a missing skin name or death item, so the parameter is present in the event either
// way.
constexpr const char* kNone = "NONE";
// These three names are the members of the stored record. Init reads the same names that Save
// writes, so renaming one loses the counts already stored under it.
constexpr const char* kRetries = "numberOfRetries";
constexpr const char* kLastCleared = "lastStageCleared";
constexpr const char* kAttempts = "numberOfAttempt";

struct GameState {
    float _timeGameStarted = 0;
    // Absent until the first Init of the run; the stored record is read only then.
    std::unique_ptr<Counters> _numberOfRetry;
    Counters _lastStageCleared;
    Counters _numberOfAttempt;
    engine::Ref<AnalyticsCenter> analyticsCenter;
};
GameState& S() {
    static GameState s;
    return s;
}
// Assigning a fresh GameState also empties _numberOfRetry, so the next Init reads the stored
// record again.
const engine::StaticReset reset_([] { S() = GameState{}; });

// Kept once found, as the registry's center lives for the run; looked up again only while
// there is none (a facade used before the registry has made it).
AnalyticsCenter* Center() {
    if (!S().analyticsCenter) S().analyticsCenter = AnalyticsCenterFromRegistry();
    return S().analyticsCenter.Get();
}

// The mode and level are joined without a separator: "classic" and level 3 give "classic3". The
// key is part of the stored record, so another format would not find the retries saved before.
std::string RetryKey(const std::string& modeName, int level) { return modeName + std::to_string(level); }

// A member that is missing or not an object leaves the counters as they are, which after Init
// means empty.
void ReadInto(Counters& counters, const json::JSONNodePtr& member) {
    if (!member.IsObject()) return;
    for (const auto& key : member.Keys()) counters.Set(key, member[key].AsInt());
}

json::JSONObjectPtr ToJSON(const Counters& counters) {
    auto object = json::JSONObject::Make();
    for (const auto& [key, value] : counters) object[key] = value;
    return object;
}

// Looks the key up without creating an entry, so asking for an unknown mode does not add it to the
// saved record.
int Read(const Counters& counters, const std::string& key, int fallback) {
    const int* value = counters.Find(key);
    return value ? *value : fallback;
}

// Without a center the event is dropped quietly. The counters are kept apart from sending, so they
// go on counting in that case.
void Send(const std::string& name, float value, EventParameters parameters, bool withoutAmplitude) {
    AnalyticsCenter* center = Center();
    if (!center) return;
    auto providers = withoutAmplitude ? center->GetGamePlayProviders(ProvidersNaming::AMPLITUDE)
                                      : center->GetGamePlayProviders();
    center->SendEvent(name, std::move(providers), value, std::make_shared<EventParameters>(std::move(parameters)));
}

// The event's own parameters are taken by value, so the custom ones are added to a copy and the
// caller's map stays unchanged.
EventParameters Merged(EventParameters own, const EventParameters& custom) {
    DictionnaryExtensions::Add(own, custom, false);
    return own;
}

// Mode and level of the game being ended; before any start of the run there is none, and
// the counters then use their defaults under an empty mode name.
struct PlayedLevel {
    std::string mode;
    int level = -1;
};
PlayedLevel CurrentLevel() {
    AnalyticsCenter* center = Center();
    if (!center) return {};
    return {center->lastModeNameStarted, center->lastLevelStarted};
}

// Example: the last cleared level of a mode is 3 and level 4 is started twice. The failed first
// game sends GAME_ATTEMPT with 1. The completed second one sends it with 2, then GAME_REACHED, and
// sets the last cleared level to 4 and the attempts to 0. A third game on level 4 is no longer
// above the last cleared level and sends GAME_RETRY.
void CountEnd(COMPLETION_STATUS status, const PlayedLevel& played) {
    auto& s = S();
    // Without a center the level is -1 and, with no entry for the empty mode, -1 < -1 is false, so
    // such an end is sent as a retry.
    if (Read(s._lastStageCleared, played.mode, -1) < played.level) {
        Send(HyperCasualGameEvents::GAME_ATTEMPT, static_cast<float>(Read(s._numberOfAttempt, played.mode, 0)), {},
             true);
        if (status != COMPLETION_STATUS::COMPLETE) return;
        Send(HyperCasualGameEvents::GAME_REACHED, 1, {}, true);
        // The attempts were sent above, before this reset to 0, so the event carries the count
        // that led to the clear.
        s._lastStageCleared.Set(played.mode, played.level);
        s._numberOfAttempt.Set(played.mode, 0);
        if (AnalyticsCenter* center = Center())
            center->SetUserProperty(HyperCasualGameEvents::GAME_REACHED, played.level,
                                    center->GetGamePlayProviders(ProvidersNaming::AMPLITUDE));
        return;
    }
    Send(HyperCasualGameEvents::GAME_RETRY, 1, {}, true);
}
}  // namespace

const char* CompletionStatusName(COMPLETION_STATUS status) {
    return status == COMPLETION_STATUS::COMPLETE ? "COMPLETE" : "FAIL";
}

int HyperCasualGameEvents::NumberOfAttempt(const std::string& modeName) {
    return Read(S()._numberOfAttempt, modeName, 0);
}
int HyperCasualGameEvents::NumberOfRetry(const std::string& modeName, int level) {
    return S()._numberOfRetry ? Read(*S()._numberOfRetry, RetryKey(modeName, level), 0) : 0;
}
int HyperCasualGameEvents::LastStageCleared(const std::string& modeName) {
    return Read(S()._lastStageCleared, modeName, -1);
}

void HyperCasualGameEvents::Init() {
    auto& s = S();
    // The pointer doubles as the "already loaded" mark. It is set before the record is read, so a
    // run without a record also counts as loaded and later calls do not wipe the counters.
    if (s._numberOfRetry) return;
    s._numberOfRetry = std::make_unique<Counters>();
    s._lastStageCleared.clear();
    s._numberOfAttempt.clear();
    auto stored = DataCache::GetJSONObject(CACHE_KEY);
    if (!stored) return;
    ReadInto(*s._numberOfRetry, stored[kRetries]);
    ReadInto(s._lastStageCleared, stored[kLastCleared]);
    ReadInto(s._numberOfAttempt, stored[kAttempts]);
}

void HyperCasualGameEvents::Save() {
    auto& s = S();
    auto record = json::JSONObject::Make();
    record[kRetries] = ToJSON(s._numberOfRetry ? *s._numberOfRetry : Counters{});
    record[kLastCleared] = ToJSON(s._lastStageCleared);
    record[kAttempts] = ToJSON(s._numberOfAttempt);
    DataCache::CacheJSONObject(CACHE_KEY, record, -1, TIME_UNIT::Milliseconds, false);
}

void HyperCasualGameEvents::StartGame(const std::string& modeName, int level, EventParameters customParameters) {
    StartGame(modeName, level, std::nullopt, std::move(customParameters));
}

void HyperCasualGameEvents::StartGame(const std::string& modeName, int level, std::optional<std::string> skinName,
                                      EventParameters customParameters) {
    Init();
    auto& s = S();
    s._timeGameStarted = Velkor::Tools::GameTimer::GetTime();
    if (AnalyticsCenter* center = Center()) {
        center->lastLevelStarted = level;
        center->lastModeNameStarted = modeName;
    }
    const std::string retryKey = RetryKey(modeName, level);
    // The two references point into different maps, and the Set below changes a third, so both
    // stay valid until they are read.
    int& attempts = s._numberOfAttempt[modeName];
    int& retries = (*s._numberOfRetry)[retryKey];
    if (!s._lastStageCleared.ContainsKey(modeName)) s._lastStageCleared.Set(modeName, -1);
    // With 3 as the last cleared level, level 4 raises the mode's attempts while levels 3 and
    // below raise their own retries. CountEnd makes the same comparison at the end of the game.
    if (s._lastStageCleared.At(modeName) < level) {
        ++attempts;
    } else {
        ++retries;
    }
    const int attemptCount = attempts;
    const int retryCount = retries;
    // Only a given skin sends PLAY_SKIN; the start event is sent in both cases.
    if (skinName) Send(PLAY_SKIN, 1, {{"name", *skinName}}, true);
    Send(GAME_STARTED, 1,
         Merged({{"skin name", skinName.value_or(kNone)}, {"attempt", attemptCount}, {"retry", retryCount}},
                customParameters),
         false);
}

void HyperCasualGameEvents::EndGame(COMPLETION_STATUS status, float score, std::optional<std::string> deathItem,
                                    int completionRate, EventParameters customParameters) {
    Init();
    // Read once, so GAME_ENDED and GAME_TIME report the same duration.
    const float elapsed = Velkor::Tools::GameTimer::GetTime() - S()._timeGameStarted;
    // An empty death item is reported like a missing one.
    const std::string death = deathItem && !deathItem->empty() ? *deathItem : kNone;
    Send(GAME_ENDED, 1,
         Merged({{"score", score},
                 {"status", std::string(CompletionStatusName(status))},
                 {"death item", death},
                 {"completion", completionRate},
                 {"time", elapsed}},
                customParameters),
         false);
    Send(GAME_SCORE, 1, {{"score", score}}, true);
    CountEnd(status, CurrentLevel());
    // Saved after CountEnd, so the stored record holds the outcome of this game and the attempts
    // or retries raised at its start.
    Save();
    Send(GAME_TIME, elapsed, {}, true);
}

void HyperCasualGameEvents::EndGameSuccess(float score, EventParameters customParameters) {
    EndGame(COMPLETION_STATUS::COMPLETE, score, std::nullopt, 100, std::move(customParameters));
}

void HyperCasualGameEvents::EndGameFailed(std::optional<std::string> deathItem, int completionRate,
                                          EventParameters customParameters) {
    // A failed game has no score of its own: -1 is sent in both GAME_ENDED and GAME_SCORE.
    EndGame(COMPLETION_STATUS::FAIL, -1, std::move(deathItem), completionRate, std::move(customParameters));
}

}  // namespace Velkor::Services::ExternalServices::Analytics
