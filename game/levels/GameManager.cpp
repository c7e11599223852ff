/*
 * Sets the frame rate, stores the UTC day of the latest start and turns game events into triggers
 * of the game flow. The subscriptions last from OnEnable to OnDisable, so a disabled manager
 * forwards nothing. The day is stored as text and parsed back for comparison, so ShortDate and
 * ParseShortDate have to agree on the format.
 */
#include "game/levels/GameManager.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "game/basics/GameEvents.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameStates.h"

namespace {
const auto reg = engine::reflect::Register<GameManager, engine::Behaviour>("GameManager");

constexpr const char* kLastLogInDateKey = "LastLogInDate";
constexpr const char* kRewardedWatchedCountKey = "rewardedWatchedCount";

using Velkor::Generated::GameFlowParameters;

// Without a flow instance the trigger is dropped, not kept for later.
void SetFlowTrigger(int id) {
    if (auto* flow = Velkor::GameFlow::GameFlow::Instance()) flow->SetTrigger(id);
}

std::chrono::year_month_day UtcDay(int64_t utcMs) {
    return std::chrono::year_month_day{
        std::chrono::floor<std::chrono::days>(std::chrono::sys_time<std::chrono::milliseconds>{std::chrono::milliseconds{utcMs}})};
}

// Month/day/year with one- or two-digit month and day, as the short date writes them.
std::optional<std::chrono::year_month_day> ParseShortDate(const std::string& text) {
    unsigned month = 0, day = 0;
    int year = 0;
    char tail = 0;
    // The extra character catches trailing text: "3/7/2024" converts three items and passes, while
    // "3/7/2024x" converts four and is refused.
    if (std::sscanf(text.c_str(), "%u/%u/%d%c", &month, &day, &year, &tail) != 3) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // Refuses dates that parse but do not exist, such as 2/30/2024.
    if (!date.ok()) return std::nullopt;
    return date;
}
}  // namespace

std::string GameManager::ShortDate(int64_t utcMs) {
    auto day = UtcDay(utcMs);
    // Room enough for the longest form: "12/31/-32767" takes 12 characters and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%u/%u/%d", static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()),
                  static_cast<int>(day.year()));
    return text;
}

std::string GameManager::LastLogInDate() { return engine::Prefs::GetString(kLastLogInDateKey, ""); }

bool GameManager::DidLoginToday() {
    std::string stored = LastLogInDate();
    if (stored.empty()) return false;
    auto date = ParseShortDate(stored);
    if (!date) {
        engine::Debug::LogError("FormatException: String '" + stored + "' was not recognized as a valid DateTime.");
        return false;
    }
    return *date == UtcDay(engine::Clock::Current().UtcNowMs());
}

void GameManager::Start() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    // Overwrites the previous day, so DidLoginToday can tell whether the player had already been
    // here today only if it is asked before this runs.
    engine::Prefs::SetString(kLastLogInDateKey, ShortDate(engine::Clock::Current().UtcNowMs()));
}

void GameManager::OnEnable() {
    // The event's bool is ignored: either value sets the trigger.
    subscriptions_.Add(GameEvents::OnWinCurrentLevel, [](bool) { SetFlowTrigger(GameFlowParameters::Win); });
    subscriptions_.Add(GameEvents::OnClickedTapToContinueEndGame,
                       [] { SetFlowTrigger(GameFlowParameters::Continue); });
    subscriptions_.Add(GameEvents::OnClickedSkipLevelButton, [] { SetFlowTrigger(GameFlowParameters::SkipLevel); });
    subscriptions_.Add(GameEvents::OnRewardedWatched, [] {
        engine::Prefs::SetInt(kRewardedWatchedCountKey, engine::Prefs::GetInt(kRewardedWatchedCountKey, 0) + 1);
    });
}

void GameManager::OnDisable() { subscriptions_.Clear(); }
