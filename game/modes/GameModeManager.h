#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameMode.h"
#include "game/basics/GameSingleton.h"

class GameModeController;

// Knows the current mode (stored by name), switches and unlocks modes.
class GameModeManager : public GameSingleton<GameModeManager> {
public:
    // The mode-selection page, a screen opened and closed by name (see OpenMenu).
    engine::Ref<engine::Behaviour> gameModeSelectionCanvas;
    std::vector<engine::Ref<GameModeController>> gameModes;

    static GameMode CurrentGameMode();
    static void SetCurrentGameModeValue(GameMode mode);
    static void SetCurrentGameMode(GameMode mode);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    GameModeController* GetGameModeController(GameMode mode) const;
    GameModeController* GetCurrentGameModeController() const;
    void IncrementCurrentModeLevelIndex();
    void OpenMenu();
    void CloseMenu();
    void UnlockGameMode(GameMode mode);
    static void UnlockGameModeController(GameModeController* controller);
    void UnlockGameModesFromIndices();

private:
    void UnlockFromIndicesInClassic();

    GameEventSubscriptions subscriptions_;
};
