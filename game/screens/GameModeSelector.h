/*
 * Declares the component behind one mode card, with the scene-bound fields, the handlers for its
 * buttons and the calls that set it up and redraw it.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameMode.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
}  // namespace engine
class ButtonAdsAvailable;
class GameModeController;

// One mode's card on the selection page: progress, lock state, and the rewarded-ad unlock.
class GameModeSelector : public engine::Behaviour {
public:
    GameMode gameMode = GameMode::classic;
    // Also the divisor of the progress fill, so it must be above zero.
    int targetLevelCount = 500;
    bool canAdsUnlock = false;
    // Watched ads needed to unlock the mode, counted under the mode's name.
    int targetAdsUnlockTime = 10;
    engine::Ref<engine::Button> adsUnlockBtn;
    engine::Ref<engine::Text> adsUnlockProgressText;
    engine::Ref<engine::Text> currentLevelText;
    engine::Ref<engine::Text> targetLevelText;
    engine::Ref<engine::Image> progressFill;
    engine::Ref<ButtonAdsAvailable> buttonAdsAvailable;
    // Found by Initialize; while it is null the card refuses selection and draws no progress.
    engine::Ref<GameModeController> gameModeController;
    // While true, UpdateView leaves the cleared flag alone.
    bool isInInterstitial = false;

    void OnEnable() override;
    void OnDisable() override;

    void Initialize();
    void UpdateView();
    void OnClose();

    void OnClickedSelectButton();
    void OnAdsUnlockButtonClick(const std::string& place);
    void OnInterstitialStarted();
    void OnInterstitialClosed(const std::string& error);

private:
    void OnUnlockAdResult(bool watched);

    engine::Ref<engine::Animator> animator_;
    GameEventSubscriptions subscriptions_;
};
