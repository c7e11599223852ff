/*
 * Keeps a mode's progress in the preferences, chooses the template for its next level and turns
 * game events into what they mean in that mode. A stored level index drives it all: below the
 * template count it picks an authored level, past it a drawn one. Events arrive through
 * subscriptions made in OnEnable; each handler first checks that its mode is the current one, then
 * mixes shared work (sound, analytics, statistics) with an underscore hook that a derived mode can
 * override. Progress is not cached in members, so a write is seen by the next getter that reads
 * the same key.
 */
#include "game/modes/GameModeController.h"

#include "analytics/events/HyperCasualGameEvents.h"
#include "engine/assets/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "game/basics/ExtensionMethods.h"
#include "game/aiming/PlayerController.h"
#include "game/basics/GameEvents.h"
#include "game/levels/LevelController.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelNumberDisplay.h"
#include "game/modes/GameModeManager.h"
#include "game/palettes/ColorPalette.h"
#include "monetization/shell/AudioMrg.h"

using Velkor::Services::ExternalServices::Analytics::HyperCasualGameEvents;

namespace {
// The hook is static and outlives each controller, so it is emptied through the engine's static
// reset. An empty hook is a normal state: ReturnToStartView then does nothing.
const engine::StaticReset reset{[] { GameModeController::TransitionToStartCamera = nullptr; }};

const auto reg = engine::reflect::Register<GameModeController, engine::Behaviour>("GameModeController")
                     .Field("unlockIndex", &GameModeController::unlockIndex)
                     .Field("colorPalette", &GameModeController::colorPalette)
                     .Field("levelTemplates", &GameModeController::levelTemplates)
                     .Field("easyLevelTemplates", &GameModeController::easyLevelTemplates)
                     .Field("hardLevelTemplates", &GameModeController::hardLevelTemplates)
                     .Method("SetLevelIndex", &GameModeController::SetLevelIndex);

// The mode's name is part of the stored key, so renaming a mode or a suffix leaves the player's
// saved progress behind under the old key.
std::string Key(GameMode mode, const char* suffix) { return GameModeName(mode) + suffix; }

// Runs the action only if the audio object exists, so a handler goes on with its game logic in a
// scene without sound.
template <class F>
void WithAudio(F&& f) {
    if (AudioMrg* audio = AudioMrg::instance.Get()) f(*audio);
}
}  // namespace

std::string GameModeController::LevelIndexKeyOf(GameMode mode) { return Key(mode, "_LevelIndex"); }
std::string GameModeController::UnlockedKeyOf(GameMode mode) { return Key(mode, "_Unlocked"); }
std::string GameModeController::ClearedKeyOf(GameMode mode) { return Key(mode, "_Cleared"); }

// Only a stored 1 counts; a mode that was never written reads 0 and is locked. GameModeManager
// writes this same key for classic without going through a controller.
bool GameModeController::Unlocked() const { return engine::Prefs::GetInt(UnlockedKeyOf(Mode()), 0) == 1; }
void GameModeController::SetUnlocked(bool value) { engine::Prefs::SetInt(UnlockedKeyOf(Mode()), value ? 1 : 0); }
bool GameModeController::Cleared() const { return engine::Prefs::GetInt(ClearedKeyOf(Mode()), 0) == 1; }
void GameModeController::SetCleared(bool value) { engine::Prefs::SetInt(ClearedKeyOf(Mode()), value ? 1 : 0); }
std::string GameModeController::LevelIndexKey() const { return LevelIndexKeyOf(Mode()); }
int GameModeController::LevelIndex() const { return engine::Prefs::GetInt(LevelIndexKey(), 0); }
void GameModeController::SetLevelIndexValue(int value) { engine::Prefs::SetInt(LevelIndexKey(), value); }
int GameModeController::LevelCount() const { return static_cast<int>(levelTemplates.size()); }
// An equality and not a lower bound: with 20 templates it holds at index 19 alone and is false
// again from 20 on, when levels are procedural. An empty list gives -1, which index 0 does not
// match.
bool GameModeController::IsLastLevel() const { return LevelIndex() == LevelCount() - 1; }
// With no authored templates this is true from index 0, which keeps GetLevelTemplate from indexing
// an empty list.
bool GameModeController::IsProceduralLevel() const { return LevelIndex() >= LevelCount(); }
// Position inside the colour batch, from 0 to 4: index 7 gives 2.
int GameModeController::CurrentLevelRelativeIndex() const { return LevelIndex() % LEVEL_COLOR_BATCH_SIZE; }

bool GameModeController::IsIndexHardLevel() const {
    int index = LevelIndex();
    // The low two bits are both set on the last level of each group of four: indices 3, 7 and 11
    // are hard, 4 to 6 are easy. The mask works because four is a power of two.
    return index != 0 && (index & 3) == 3;
}

bool GameModeController::IsLastLevelInColorBatch() const {
    int index = LevelIndex();
    // The index counts from 0, hence the +1: with batches of five this holds at 4, 9 and 14.
    return index != 0 && (index + 1) % LEVEL_COLOR_BATCH_SIZE == 0;
}

void GameModeController::OnEnable() {
    // These handlers capture this, so they must not outlive the enabled state; OnDisable drops
    // them all together through subscriptions_.
    subscriptions_.Add(GameEvents::OnLaunchedBall, [this] { OnLaunchedBall(); });
    subscriptions_.Add(GameEvents::OnBallEnteredHole, [this](engine::Ref<HoleController> hole) {
        OnBallEnteredHole(hole.Get());
    });
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] { OnClickedResetButton(); });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) { OnBallEnteredLoseTrigger(); });
    subscriptions_.Add(GameEvents::OnClickedSkipLevelButton, [this] { OnClickedSkipLevelButton(); });
}

void GameModeController::OnDisable() { subscriptions_.Clear(); }

bool GameModeController::IsCurrentMode() const { return GameModeManager::CurrentGameMode() == Mode(); }

void GameModeController::PutBallBack() {
    if (PlayerController* player = PlayerController::Instance()) player->ResetBall();
}

void GameModeController::ReturnToStartView() {
    if (TransitionToStartCamera) TransitionToStartCamera();
}

void GameModeController::OnLaunchedBall() {
    // Controllers of the other modes receive the same event, so without this test a single shot
    // would be handled once for each of them.
    if (!IsCurrentMode()) return;
    _OnLaunchedBall();
    WithAudio([](AudioMrg& a) {
        a.PlayShoot();
        a.PhoneShock();
    });
}

void GameModeController::OnBallEnteredHole(HoleController* hole) {
    if (!IsCurrentMode()) return;
    WithAudio([](AudioMrg& a) { a.PlayInHole(); });
    // Both flags start false, so an override of _OnBallEnteredHole that leaves them alone means
    // the hole did not end the level. Only a win goes on to the events and the statistics below.
    bool winLevel = false;
    bool customAnalytics = false;
    _OnBallEnteredHole(LevelController::Current.Get(), hole, winLevel, customAnalytics);
    if (!winLevel) return;
    GameEvents::OnWinCurrentLevel.Raise(customAnalytics);
    // IsLastLevel reads the stored index, so this test needs the index of the level just won: with
    // 20 templates, only a win at index 19 clears the mode. Classic is never marked cleared here,
    // as it carries on with procedural levels.
    if (IsLastLevel() && Mode() != GameMode::classic) {
        SetCleared(true);
        GameEvents::OnGameModeCleared.Raise(Mode());
    }
    WithAudio([](AudioMrg& a) { a.PhoneShock(); });
    LevelStatistics();
}

void GameModeController::OnBallEnteredLoseTrigger() {
    if (!IsCurrentMode()) return;
    HyperCasualGameEvents::EndGameFailed("Fall", 0, {});
    // The failure is sent before the hook, so it goes out ahead of whatever the mode does to reset
    // the ball or the level.
    _OnBallEnteredLoseTrigger();
    LevelStatistics();
}

void GameModeController::OnClickedResetButton() {
    if (!IsCurrentMode()) return;
    HyperCasualGameEvents::EndGameFailed("ResetButton", 0, {});
    _OnClickedResetButton();
    LevelStatistics();
}

void GameModeController::OnClickedSkipLevelButton() {
    if (!IsCurrentMode()) return;
    // Statistics come before the increment, so a report that reads LevelIndex still sees the level
    // being skipped.
    LevelStatistics();
    IncrementIndex();
}

void GameModeController::LevelStatistics() {
    GameModeManager* manager = GameModeManager::Instance();
    if (!manager) return;
    // Goes through the manager to the current mode's controller; ReportLevelClear is silent unless
    // that controller overrides it. Falls, resets and skips come here as well as wins.
    if (GameModeController* current = manager->GetCurrentGameModeController()) current->ReportLevelClear();
}

// The default rule: whichever hole the ball enters wins the level, with no custom analytics. A
// mode with wrong holes or its own reporting overrides this.
void GameModeController::_OnBallEnteredHole(LevelController*, HoleController*, bool& winLevel,
                                            bool& customAnalytics) {
    winLevel = true;
    customAnalytics = false;
}

void GameModeController::IncrementIndex() { SetLevelIndexValue(LevelIndex() + 1); }
void GameModeController::SetLevelIndex(int index) { SetLevelIndexValue(index); }

engine::Template* GameModeController::GetLevelTemplate() {
    // Authored levels are played in list order, one for each index.
    if (!IsProceduralLevel()) return levelTemplates[static_cast<size_t>(LevelIndex())].Get();
    // Both pools must be filled, as the index alternates between them. If either is empty, the
    // draw below repeats the authored templates and keeps no record of what was played.
    if (!easyLevelTemplates.empty() && !hardLevelTemplates.empty())
        return IsIndexHardLevel() ? GetLevelProcedural(hardLevelTemplates, "Hard")
                                  : GetLevelProcedural(easyLevelTemplates, "Easy");
    if (levelTemplates.empty()) return nullptr;
    return levelTemplates[static_cast<size_t>(engine::Random::Range(0, LevelCount()))].Get();
}

// Draws without repeats until the pool is used up. Each entry has a stored mark made of mode,
// keyword and position, such as the mode's name followed by "_Easy_3", so the round survives a
// restart. Every call uses up an entry: ask once per level. Reordering the list makes old marks
// point at other templates.
engine::Template* GameModeController::GetLevelProcedural(const std::vector<engine::Ref<engine::Template>>& list,
                                                         const std::string& keyword) {
    if (list.empty()) return nullptr;
    auto mark = [&](size_t i) { return GameModeName(Mode()) + "_" + keyword + "_" + std::to_string(i); };
    std::vector<size_t> candidates;
    for (size_t i = 0; i < list.size(); ++i)
        if (engine::Prefs::GetInt(mark(i), 0) == 0) candidates.push_back(i);
    // All entries played: the marks are wiped and one is drawn from the full list. With three
    // entries marked 1, 1, 1 and a draw of 1, the marks end as 0, 1, 0, leaving 0 and 2 for the
    // next calls. The new round may open with the template that closed the last one.
    if (candidates.empty()) {
        for (size_t i = 0; i < list.size(); ++i) engine::Prefs::SetInt(mark(i), 0);
        candidates.push_back(static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size()))));
    }
    size_t pick = _ExtensionMethods::RandomElement(candidates);
    engine::Prefs::SetInt(mark(pick), 1);
    return list[pick].Get();
}

void GameModeController::InitializeLevel(LevelController& level) {
    // References are assigned first because the steps after it work on the level's own parts, such
    // as its holes and its counter.
    level.AssignReferences();
    level.DisableCameras();
    level.DisableCollectibles();
    level.PrepareHoles();
    for (auto& hole : level.Holes)
        if (hole) hole->InitializeDefault();
    if (LevelNumberDisplay* counter = level.worldLevelCounter.Get()) {
        // The stored index starts at 0 while players count from 1, so index 0 shows as level 1.
        counter->SetNumber(LevelIndex() + 1);
        counter->SetMode(LevelCounterMode::Number);
    }
}
