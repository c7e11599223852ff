#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/screens/UiPage.h"

class GameModeSelector;

// The page with one card per game mode. Besides the mode manager's menu, it opens by itself
// after a mode has been cleared.
class GameModeSelectionCanvas : public UiPage {
public:
    std::vector<engine::Ref<GameModeSelector>> gameModeSelectors;
    bool openOnNextTapToContinue = false;

    void OnEnable() override;
    void OnDisable() override;

    void UpdateView();
    void OnClose();
    void CloseMenu();
    void OpenIfClearedLevel();

protected:
    void _Initialize() override;
    void _OnOpen() override { UpdateView(); }
    void _OnClose() override { OnClose(); }
    bool ShouldBeOpenOnStart() override { return false; }

private:
    void OpenIfAsked();
    void OnSkipLevel();

    GameEventSubscriptions subscriptions_;
};
