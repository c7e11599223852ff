/*
 * Sends the session and menu events through the registry's center and keeps the session count in
 * the data cache. Init counts the session once and reports it; OpenMenu and CloseMenu call it
 * first, so the session events precede any menu event. The menu's name lives on the center, where
 * it is stamped on other events, while its opening time is kept here.
 */
#include "analytics/events/CommonEvents.h"

#include "analytics/center/AnalyticsCenter.h"
#include "analytics/events/AnalyticsCenterLookup.h"
#include "analytics/providers/ProvidersNaming.h"
#include "engine/core/Application.h"
#include "engine/core/Statics.h"
#include "framework/json/JSON.h"
#include "framework/threading/GameTimer.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
struct CommonState {
    int _sessionCount = 0;
    bool _alreadyInit = false;
    float _lastOpenedMenuTime = 0;
};
CommonState& S() {
    static CommonState s;
    return s;
}
const engine::StaticReset reset_([] { S() = CommonState{}; });

EventParametersPtr Parameters(EventParameters parameters) {
    return std::make_shared<EventParameters>(std::move(parameters));
}
}  // namespace

int CommonEvents::SessionCount() { return S()._sessionCount; }

void CommonEvents::Init() {
    // Every menu call comes through here, so this check keeps a session from being counted more
    // than once.
    if (S()._alreadyInit) return;
    S()._alreadyInit = true;
    auto stored = DataCache::GetJSONObject(CACHE_KEY);
    // A stored count of 4 makes this session 5; with nothing stored it is 1.
    S()._sessionCount = (stored ? stored["sessionCount"].AsInt() : 0) + 1;
    Save();
    Reachability();
    SessionCountEvent();
}

void CommonEvents::Save() {
    auto record = Velkor::Libs::JSON::JSONObject::Make();
    record["sessionCount"] = S()._sessionCount;
    DataCache::CacheJSONObject(CACHE_KEY, record, -1, TIME_UNIT::Milliseconds, true);
}

void CommonEvents::Reachability() {
    AnalyticsCenter* center = AnalyticsCenterFromRegistry();
    if (!center) return;
    const auto reachability = engine::Application::InternetReachability();
    center->SendGamePlayEvent("reachability", 1,
                              Parameters({{"status", engine::Application::ReachabilityName(reachability)}}));
}

void CommonEvents::SessionCountEvent() {
    AnalyticsCenter* center = AnalyticsCenterFromRegistry();
    if (!center) return;
    // Both the event and the property below go to the game-play providers except Amplitude.
    const auto providers = center->GetGamePlayProviders(ProvidersNaming::AMPLITUDE);
    center->SendEvent("session count", providers, static_cast<float>(S()._sessionCount));
    center->SetUserProperty("session count", S()._sessionCount, providers);
}

void CommonEvents::SessionTimeEvent() {
    AnalyticsCenter* center = AnalyticsCenterFromRegistry();
    if (!center) return;
    center->SendGamePlayEvent("session time", Velkor::Tools::GameTimer::GetTime());
}

void CommonEvents::OpenMenu(const std::string& menu) {
    Init();
    AnalyticsCenter* center = AnalyticsCenterFromRegistry();
    if (!center) return;
    // The previous menu must be closed before its name and time are overwritten. Opened at 10 and
    // replaced at 25, it reports 15, and its close event still carries the old menu as context.
    if (!center->lastOpenedMenuName.empty()) CloseMenu(center->lastOpenedMenuName);
    // Set before the send so that the "open menu" event is itself stamped with the new menu.
    center->lastOpenedMenuName = menu;
    S()._lastOpenedMenuTime = Velkor::Tools::GameTimer::GetTime();
    center->SendGamePlayEvent("open menu", 1, Parameters({{"name", menu}}));
}

void CommonEvents::CloseMenu(const std::string& menu) {
    Init();
    AnalyticsCenter* center = AnalyticsCenterFromRegistry();
    if (!center) return;
    const float elapsed = Velkor::Tools::GameTimer::GetTime() - S()._lastOpenedMenuTime;
    center->SendGamePlayEvent("close menu", elapsed, Parameters({{"name", menu}, {"time", elapsed}}));
}

}  // namespace Velkor::Services::ExternalServices::Analytics
