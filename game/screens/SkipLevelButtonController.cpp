/*
 * Counts failures on the loaded level, shows the skip button once they reach
 * failCountForApparition, and turns a watched rewarded ad into the skip events. Loading a level
 * zeroes the count and normally arms counting; a mode change disarms it until the next load. Show
 * and Hide switch the animator flag and the ad-availability check together, so the two stay in
 * step.
 */
#include "game/screens/SkipLevelButtonController.h"

#include "analytics/events/HyperCasualGameEvents.h"
#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/screens/EndGameWinMenu.h"
#include "game/screens/ScreenAnimators.h"
#include "monetization/channel/ButtonAdsAvailable.h"
#include "monetization/channel/ChannelAdsManager.h"

using Velkor::Services::ExternalServices::Analytics::HyperCasualGameEvents;

namespace {
const auto reg = engine::reflect::Register<SkipLevelButtonController, engine::Behaviour>("SkipLevelButtonController")
                     .Field("failCountForApparition", &SkipLevelButtonController::failCountForApparition)
                     .Field("skipAdsBtn", &SkipLevelButtonController::skipAdsBtn)
                     .Method("OnClickedSkipLevelButton", &SkipLevelButtonController::OnClickedSkipLevelButton)
                     .Method("OnFail", &SkipLevelButtonController::OnFail)
                     .Method("Show", &SkipLevelButtonController::Show)
                     .Method("Hide", &SkipLevelButtonController::Hide);

// Not const, because Hash() stores its result in the object on first use.
constinit ScreenAnimators::Parameter kVisible{"Visible"};

void SetWatching(const engine::Ref<ButtonAdsAvailable>& watcher, bool on) {
    if (ButtonAdsAvailable* w = watcher.Get()) w->enableCheck = on;
}
}  // namespace

void SkipLevelButtonController::Awake() { animator_ = GetComponent<engine::Animator>(); }

void SkipLevelButtonController::OnEnable() {
    subscriptions_.Add(GameEvents::OnLoadedLevel, [this](engine::Ref<LevelController>, bool) { OnLoadedLevel(); });
    subscriptions_.Add(GameEvents::OnWinCurrentLevel, [this](bool) { Hide(); });
    // A reset counts as a failure just as a lost ball does.
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] { OnFail(); });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) { OnFail(); });
    subscriptions_.Add(GameEvents::OnGameModeChanged, [this](GameMode) {
        // Failures heard between the mode change and the next loaded level are not counted.
        isActive_ = false;
        Hide();
    });
}

void SkipLevelButtonController::OnDisable() { subscriptions_.Clear(); }

// Special reward levels have their own ball budget, so failures there never offer a skip.
void SkipLevelButtonController::OnLoadedLevel() {
    failCount_ = 0;
    isActive_ = true;
    // The special-level test below applies to classic mode only; in other modes the level stays
    // armed.
    if (GameModeManager::CurrentGameMode() != GameMode::classic) return;
    GameModeManager* modes = GameModeManager::Instance();
    // With no manager, or a controller of another type, this is null and the level is treated as
    // an ordinary one.
    auto* classic = modes ? dynamic_cast<ClassicGameModeController*>(modes->GetGameModeController(GameMode::classic))
                          : nullptr;
    if (classic && classic->IsSpecialRewardLevel()) isActive_ = false;
}

void SkipLevelButtonController::OnFail() {
    if (!isActive_) return;
    ++failCount_;
    // With the default of 4, the first three failures change nothing and the fourth shows the
    // button. Later failures call Show again, which just sets the same values.
    if (failCount_ >= failCountForApparition) Show();
}

void SkipLevelButtonController::Show() {
    ScreenAnimators::SetBool(animator_, kVisible, true);
    SetWatching(skipAdsBtn, true);
}

void SkipLevelButtonController::Hide() {
    ScreenAnimators::SetBool(animator_, kVisible, false);
    SetWatching(skipAdsBtn, false);
}

void SkipLevelButtonController::OnClickedSkipLevelButton() {
    // The result arrives through a callback, by which time this button may be gone, so the
    // callback holds a Ref and checks it instead of capturing this.
    engine::Ref<SkipLevelButtonController> self(this);
    ChannelAdsManager::showRewarded(ChannelAdsManager::skipLevel, [self](bool watched) {
        if (SkipLevelButtonController* button = self.Get()) button->OnSkipResult(watched);
    });
}

void SkipLevelButtonController::OnSkipResult(bool watched) {
    // An unwatched ad leaves the button as it was and raises nothing, so the level goes on and the
    // player can click again.
    if (!watched) return;
    Hide();
    // A skipped level is reported as a failed game, and this happens before the skip events reach
    // their listeners.
    HyperCasualGameEvents::EndGameFailed("SkipLevel", 0, {});
    GameEvents::OnClickedSkipLevelButton.Raise();
    GameEvents::OnSkipLevel.Raise();
    UI::EndGameWinMenu::SetLevelCountSinceLastPopup(UI::EndGameWinMenu::LevelCountSinceLastPopup() + 1);
}
