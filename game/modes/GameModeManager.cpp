/*
 * Stores which mode is being played, finds the controller that runs it and decides when further
 * modes open. Awake gathers the controllers below its own scene object and brings old saved
 * progress up to date; later lookups search that list by mode. Classic progress is the measure for
 * unlocking, checked when the player continues after a level or skips one. Changes are stored
 * before they are announced through GameEvents, so a listener that reads the preferences finds the
 * new state.
 */
#include "game/modes/GameModeManager.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "game/basics/GameEvents.h"
#include "game/modes/GameModeController.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace {
const auto reg = engine::reflect::Register<GameModeManager, engine::Behaviour>("GameModeManager")
                     .Field("gameModeSelectionCanvas", &GameModeManager::gameModeSelectionCanvas)
                     .Method("OpenMenu", &GameModeManager::OpenMenu)
                     .Method("CloseMenu", &GameModeManager::CloseMenu);

constexpr const char* kCurrentGameModeKey = "CurrentGameMode";
constexpr const char* kLegacyLevelIndexKey = "LevelIndex";
}  // namespace

// A damaged or foreign stored value reads classic rather than a mode that does not exist.
GameMode GameModeManager::CurrentGameMode() {
    return ParseGameMode(engine::Prefs::GetString(kCurrentGameModeKey, "")).value_or(GameMode::classic);
}

// Writes the mode silently. SetCurrentGameMode is the way to switch when listeners, such as the
// palette manager, have to follow.
void GameModeManager::SetCurrentGameModeValue(GameMode mode) {
    engine::Prefs::SetString(kCurrentGameModeKey, GameModeName(mode));
}

void GameModeManager::SetCurrentGameMode(GameMode mode) {
    // Choosing the mode already in play raises no event, which spares listeners a needless change
    // such as a colour fade.
    if (mode == CurrentGameMode()) return;
    SetCurrentGameModeValue(mode);
    GameEvents::OnGameModeChanged.Raise(mode);
}

void GameModeManager::Awake() {
    GameSingleton::Awake();
    // A second manager stops here, before it can collect controllers or touch the preferences.
    if (Instance() != this) return;
    gameModes.clear();
    for (GameModeController* c : GetSceneObject().GetComponentsInChildren<GameModeController>(true))
        gameModes.emplace_back(c);
    // Classic is the fallback mode and must be playable from the first run. The key is written
    // directly, so this needs no controller and raises no unlock event.
    engine::Prefs::SetInt(GameModeController::UnlockedKeyOf(GameMode::classic), 1);
    // Moves progress from the older single key to classic's own. -1 means there is nothing to
    // move: a stored 12 becomes classic index 12 and the old key turns to -1, so the next start
    // does not overwrite newer progress with 12 again.
    int legacy = engine::Prefs::GetInt(kLegacyLevelIndexKey, -1);
    if (legacy != -1) {
        engine::Prefs::SetInt(GameModeController::LevelIndexKeyOf(GameMode::classic), legacy);
        engine::Prefs::SetInt(kLegacyLevelIndexKey, -1);
    }
}

void GameModeManager::OnEnable() {
    subscriptions_.Add(GameEvents::OnClickedTapToContinueEndGame, [this] { UnlockFromIndicesInClassic(); });
    subscriptions_.Add(GameEvents::OnSkipLevel, [this] { UnlockFromIndicesInClassic(); });
}

void GameModeManager::OnDisable() { subscriptions_.Clear(); }

GameModeController* GameModeManager::GetGameModeController(GameMode mode) const {
    for (const auto& c : gameModes)
        if (c && c->Mode() == mode) return c.Get();
    return nullptr;
}

GameModeController* GameModeManager::GetCurrentGameModeController() const {
    return GetGameModeController(CurrentGameMode());
}

void GameModeManager::IncrementCurrentModeLevelIndex() {
    GameModeController* current = GetCurrentGameModeController();
    if (!current) {
        engine::Debug::LogError("Current GameModeController is null.");
        return;
    }
    current->IncrementIndex();
}

namespace {
// The selection page is a screen, which the modes do not include: it is opened and closed
// by name, with its fade and hooks. A component that is no page has its object shown or hidden.
void OpenOrClosePage(engine::Behaviour* page, bool open) {
    // Order matters: the null test guards the dereference in Invoke, and a successful Invoke
    // leaves visibility to the page itself.
    if (!page || engine::reflect::Invoke(*page, open ? "Open" : "Close")) return;
    page->GetSceneObject().SetActive(open);
}
}  // namespace

void GameModeManager::OpenMenu() {
    OpenOrClosePage(gameModeSelectionCanvas.Get(), true);
    // Raised, and the banner hidden, even when no page is assigned; CloseMenu mirrors both steps.
    GameEvents::OnOpenGameModeView.Raise();
    ChannelAdsManager::hideBanner();
}

void GameModeManager::CloseMenu() {
    OpenOrClosePage(gameModeSelectionCanvas.Get(), false);
    GameEvents::OnCloseGameModeView.Raise();
    ChannelAdsManager::showBanner();
}

void GameModeManager::UnlockGameMode(GameMode mode) { UnlockGameModeController(GetGameModeController(mode)); }

void GameModeManager::UnlockGameModeController(GameModeController* controller) {
    // Makes unlocking repeatable: a mode already open causes no second event or channel call, so
    // callers may run through all modes after each level.
    if (!controller || controller->Unlocked()) return;
    controller->SetUnlocked(true);
    GameEvents::OnGameModeUnlocked.Raise(controller->Mode());
    ChannelAdsManager::OnUnlockMode(GameModeName(controller->Mode()));
}

void GameModeManager::UnlockGameModesFromIndices() {
    // Read by key and not through a controller, so the check works even if classic has none in the
    // list.
    int classicIndex = engine::Prefs::GetInt(GameModeController::LevelIndexKeyOf(GameMode::classic), 0);
    for (const auto& c : gameModes)
        if (c && classicIndex >= c->unlockIndex) UnlockGameModeController(c.Get());
}

void GameModeManager::UnlockFromIndicesInClassic() {
    // Finishing or skipping a level in another mode does not move classic's index, so there is
    // nothing new to check.
    if (CurrentGameMode() == GameMode::classic) UnlockGameModesFromIndices();
}
