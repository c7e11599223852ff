/*
 * Drives one mode card. Initialize looks up the mode's controller and the animator, and UpdateView
 * then redraws the level text, fill, lock state and ad progress from that controller. The
 * highlight follows mode changes through an event while the card is enabled, without a full
 * redraw. Rewarded ads take their own path: a tap shows the ad, a watched one raises a stored
 * count, and reaching the target unlocks the mode before the card is redrawn. Initialize has to
 * run before UpdateView, which otherwise stops after the target label.
 */
#include "game/screens/GameModeSelector.h"

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/basics/GameEvents.h"
#include "game/modes/GameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/screens/ScreenAnimators.h"
#include "monetization/channel/ButtonAdsAvailable.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace {
const auto reg = engine::reflect::Register<GameModeSelector, engine::Behaviour>("GameModeSelector")
                     .Field("gameMode", &GameModeSelector::gameMode)
                     .Field("targetLevelCount", &GameModeSelector::targetLevelCount)
                     .Field("canAdsUnlock", &GameModeSelector::canAdsUnlock)
                     .Field("targetAdsUnlockTime", &GameModeSelector::targetAdsUnlockTime)
                     .Field("adsUnlockBtn", &GameModeSelector::adsUnlockBtn)
                     .Field("adsUnlockProgressText", &GameModeSelector::adsUnlockProgressText)
                     .Field("currentLevelText", &GameModeSelector::currentLevelText)
                     .Field("targetLevelText", &GameModeSelector::targetLevelText)
                     .Field("progressFill", &GameModeSelector::progressFill)
                     .Field("buttonAdsAvailable", &GameModeSelector::buttonAdsAvailable)
                     .Method("OnClickedSelectButton", &GameModeSelector::OnClickedSelectButton)
                     .Method("OnAdsUnlockButtonClick", &GameModeSelector::OnAdsUnlockButtonClick)
                     .Method("OnInterstitialStarted", &GameModeSelector::OnInterstitialStarted)
                     .Method("OnInterstitialClosed", &GameModeSelector::OnInterstitialClosed);

constinit ScreenAnimators::Parameter kSelected{"Selected"};
constinit ScreenAnimators::Parameter kUnlocked{"Unlocked"};
constinit ScreenAnimators::Parameter kNew{"New"};
constinit ScreenAnimators::Parameter kCleared{"Cleared"};

void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->text = std::move(text);
}
}  // namespace

void GameModeSelector::OnEnable() {
    // Each enabled card compares the new mode with its own, so one event lights the new card and
    // dims the old one. The handler captures this, which is why OnDisable has to clear it.
    subscriptions_.Add(GameEvents::OnGameModeChanged,
                       [this](GameMode mode) { ScreenAnimators::SetBool(animator_, kSelected, mode == gameMode); });
}

void GameModeSelector::OnDisable() { subscriptions_.Clear(); }

void GameModeSelector::Initialize() {
    animator_ = GetComponent<engine::Animator>();
    GameModeManager* modes = GameModeManager::Instance();
    gameModeController = modes ? modes->GetGameModeController(gameMode) : nullptr;
    if (GameModeController* controller = gameModeController.Get())
        ScreenAnimators::SetBool(animator_, kCleared, controller->Cleared());
    else
        engine::Debug::LogError("Did not find GameModeController of type " + GameModeName(gameMode));
    // The event handler runs only when a change is raised, so the mode that is already current
    // gets its highlight here.
    ScreenAnimators::SetBool(animator_, kSelected, GameModeManager::CurrentGameMode() == gameMode);
}

void GameModeSelector::UpdateView() {
    SetLabel(targetLevelText, "/ " + std::to_string(targetLevelCount));
    GameModeController* controller = gameModeController.Get();
    if (!controller) return;
    const bool unlocked = controller->Unlocked();
    const int levelIndex = controller->LevelIndex();
    // Held back during an interstitial so the cleared look does not change behind the ad;
    // OnInterstitialClosed applies it afterwards.
    if (!isInInterstitial) ScreenAnimators::SetBool(animator_, kCleared, controller->Cleared());
    ScreenAnimators::SetBool(animator_, kUnlocked, unlocked);
    // An unlocked mode counts as new only at level index 0; from index 1 on, or while locked, the
    // flag is off.
    ScreenAnimators::SetBool(animator_, kNew, unlocked && levelIndex == 0);
    SetLabel(currentLevelText, std::to_string(levelIndex + 1));
    // The index is zero-based: index 49 with a target of 500 reads "50" and fills 50 / 500 = 0.1.
    // Without the casts, integer division would give 0 until the target is reached.
    if (engine::Image* fill = progressFill.Get())
        fill->fillAmount = static_cast<float>(levelIndex + 1) / static_cast<float>(targetLevelCount);
    const std::string modeName = GameModeName(gameMode);
    SetLabel(adsUnlockProgressText, "(" + std::to_string(ChannelAdsManager::GetAdsWatchedTime_ModeUnlock(modeName)) +
                                        "/" + std::to_string(targetAdsUnlockTime) + ")");
    if (engine::Button* button = adsUnlockBtn.Get()) button->GetSceneObject().SetActive(!unlocked && canAdsUnlock);
    // Switched on with each redraw and off again in OnClose, so the availability check does not go
    // on for a closed page.
    if (ButtonAdsAvailable* watcher = buttonAdsAvailable.Get()) watcher->enableCheck = true;
}

void GameModeSelector::OnClose() {
    if (ButtonAdsAvailable* watcher = buttonAdsAvailable.Get()) watcher->enableCheck = false;
}

// A locked card only looks locked through its animator, so the tap itself is refused here.
void GameModeSelector::OnClickedSelectButton() {
    GameModeController* controller = gameModeController.Get();
    if (!controller || !controller->Unlocked()) {
        engine::Debug::LogWarning("[GameModeSelector] The mode " + GameModeName(gameMode) +
                                  " is locked and cannot be selected.");
        return;
    }
    GameModeManager::SetCurrentGameMode(gameMode);
    if (GameModeManager* modes = GameModeManager::Instance()) modes->CloseMenu();
}

void GameModeSelector::OnAdsUnlockButtonClick(const std::string&) {
    if (!canAdsUnlock) return;
    // The ad may outlive this card, so the callback keeps a Ref and looks the card up again; if it
    // is gone, the result is dropped.
    engine::Ref<GameModeSelector> self(this);
    ChannelAdsManager::showRewarded(ChannelAdsManager::gameMode, [self](bool watched) {
        if (GameModeSelector* card = self.Get()) card->OnUnlockAdResult(watched);
    });
}

// An ad that was not watched changes nothing. With a target of 10, the tenth watched ad unlocks
// the mode, and a count already past the target does so too. The redraw comes last so that it
// shows the new count and lock state.
void GameModeSelector::OnUnlockAdResult(bool watched) {
    if (!watched) return;
    const int watchedCount = ChannelAdsManager::AddAdsWatchedTime_ModeUnlock(GameModeName(gameMode));
    if (watchedCount >= targetAdsUnlockTime) GameModeManager::UnlockGameModeController(gameModeController.Get());
    UpdateView();
}

void GameModeSelector::OnInterstitialStarted() { isInInterstitial = true; }

void GameModeSelector::OnInterstitialClosed(const std::string&) {
    isInInterstitial = false;
    if (GameModeController* controller = gameModeController.Get())
        ScreenAnimators::SetBool(animator_, kCleared, controller->Cleared());
}
