/*
 * Shows and hides the in-game panel's reset button and coin count as gameplay events arrive. A
 * launch brings the reset button in; a reset, a holed ball or a fall takes it away. The coin count
 * is decided when aiming starts and is hidden on level load, reset or fall. Subscriptions last
 * from OnEnable to OnDisable.
 */
#include "game/screens/InGameMenu.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"
#include "game/flow/GameStates.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/screens/ScreenAnimators.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace UI {

namespace {
const auto reg = engine::reflect::Register<InGameMenu, MenuPanel>("UI.InGameMenu")
                     .Field("resetButtonAnimator", &InGameMenu::resetButtonAnimator)
                     .Field("coinTextHolder", &InGameMenu::coinTextHolder)
                     .Method("OnClickedReset", &InGameMenu::OnClickedReset);

constinit ScreenAnimators::Parameter kVisible{"Visible"};

// Only the classic controller can answer yes: for another mode's controller the cast gives null,
// and so the result is false, as it is without a mode manager.
bool PlayingSpecialRewardLevel() {
    GameModeManager* modes = GameModeManager::Instance();
    auto* classic = modes ? dynamic_cast<ClassicGameModeController*>(modes->GetCurrentGameModeController()) : nullptr;
    return classic && classic->IsSpecialRewardLevel();
}
}  // namespace

int InGameMenu::SetStateId() { return Velkor::Generated::GameStates::InGame; }

void InGameMenu::OnEnable() {
    subscriptions_.Add(GameEvents::OnLoadedLevel,
                       [this](engine::Ref<LevelController>, bool) { SetCoinTextVisible(false); });
    subscriptions_.Add(GameEvents::OnStartAiming, [this] { SetCoinTextVisible(PlayingSpecialRewardLevel()); });
    subscriptions_.Add(GameEvents::OnLaunchedBall, [this] { SetResetVisible(true); });
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] {
        SetResetVisible(false);
        // Requested from the event handler, not from the button's own method, so a reset raised
        // elsewhere leads to the ad as well.
        ChannelAdsManager::showInterstitial(ChannelAdsManager::restartGame);
    });
    // The coin count is left as it is here; the next level load hides it.
    subscriptions_.Add(GameEvents::OnBallEnteredHole, [this](engine::Ref<HoleController>) { SetResetVisible(false); });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) {
        SetResetVisible(false);
        SetCoinTextVisible(false);
    });
}

void InGameMenu::OnDisable() { subscriptions_.Clear(); }

void InGameMenu::OnClickedReset() {
    GameEvents::OnClickedResetButton.Raise();
    SetCoinTextVisible(false);
}

void InGameMenu::SetResetVisible(bool visible) { ScreenAnimators::SetBool(resetButtonAnimator, kVisible, visible); }

void InGameMenu::SetCoinTextVisible(bool visible) {
    if (engine::SceneObject* holder = coinTextHolder.Get()) holder->SetActive(visible);
}

}  // namespace UI
