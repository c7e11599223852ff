/*
 * Shows the mode cards and opens by itself after a mode is cleared. The cleared event just sets a
 * flag; the next continue from the win panel, or a level skip, uses it up and opens the page. A
 * skip past a mode's last level is treated as clearing that mode.
 */
#include "game/screens/GameModeSelectionCanvas.h"

#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"
#include "game/modes/GameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/screens/GameModeSelector.h"

namespace {
const auto reg = engine::reflect::Register<GameModeSelectionCanvas, UiPage>("GameModeSelectionCanvas")
                     .Field("gameModeSelectors", &GameModeSelectionCanvas::gameModeSelectors)
                     .Field("openOnNextTapToContinue", &GameModeSelectionCanvas::openOnNextTapToContinue)
                     .Method("CloseMenu", &GameModeSelectionCanvas::CloseMenu)
                     .Method("OpenIfClearedLevel", &GameModeSelectionCanvas::OpenIfClearedLevel);
}  // namespace

// The handlers capture this page and live until OnDisable. A mode cleared while the page is
// disabled does not set the flag.
void GameModeSelectionCanvas::OnEnable() {
    subscriptions_.Add(GameEvents::OnGameModeCleared, [this](GameMode) { openOnNextTapToContinue = true; });
    subscriptions_.Add(GameEvents::OnClickedTapToContinueEndGame, [this] { OpenIfAsked(); });
    subscriptions_.Add(GameEvents::OnSkipLevel, [this] { OnSkipLevel(); });
}

void GameModeSelectionCanvas::OnDisable() { subscriptions_.Clear(); }

void GameModeSelectionCanvas::_Initialize() {
    for (const auto& card : gameModeSelectors)
        if (card) card->Initialize();
}

void GameModeSelectionCanvas::UpdateView() {
    for (const auto& card : gameModeSelectors)
        if (card) card->UpdateView();
}

void GameModeSelectionCanvas::OnClose() {
    for (const auto& card : gameModeSelectors)
        if (card) card->OnClose();
}

// Closing goes through the mode manager when there is one; the page closes itself directly only as
// a fallback.
void GameModeSelectionCanvas::CloseMenu() {
    if (GameModeManager* modes = GameModeManager::Instance())
        modes->CloseMenu();
    else
        Close();
}

void GameModeSelectionCanvas::OpenIfClearedLevel() { OpenIfAsked(); }

void GameModeSelectionCanvas::OpenIfAsked() {
    if (!openOnNextTapToContinue) return;
    // Cleared before opening, so one cleared mode opens the page once and later continues pass by.
    openOnNextTapToContinue = false;
    Open();
}

// The mode has already moved its index past the skipped level when this is heard, so the
// skipped level is the one before the current index.
void GameModeSelectionCanvas::OnSkipLevel() {
    GameModeManager* modes = GameModeManager::Instance();
    GameModeController* mode = modes ? modes->GetGameModeController(GameModeManager::CurrentGameMode()) : nullptr;
    // With 50 levels, skipping the last one (index 49) leaves the index at 50, and 50 - 1 equals
    // 50 - 1. Skipping the level before it leaves 49, which does not match.
    if (mode && mode->LevelIndex() - 1 == mode->LevelCount() - 1) {
        // Marked before the event, so listeners see the mode as cleared. The event has to come
        // before OpenIfAsked, since this page's own handler sets the flag read there.
        mode->SetCleared(true);
        GameEvents::OnGameModeCleared.Raise(mode->Mode());
    }
    OpenIfAsked();
}
