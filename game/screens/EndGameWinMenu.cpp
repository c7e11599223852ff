/*
 * Runs the win panel from its appearance to the continue. Activation locks the tap for a short
 * time, fills in the level number and batch row, and picks a celebration word. A tap accepted
 * after that either hands over to the free-skin pop-up or raises the regular continue event. The
 * pop-up's answers come back as forced clicks, which pass the lock and finish the continue. A
 * stored count of continues decides when the pop-up is due.
 */
#include "game/screens/EndGameWinMenu.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Ease.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/basics/ExtensionMethods.h"
#include "game/basics/GameEvents.h"
#include "game/basics/SkinShop.h"
#include "game/flow/GameStates.h"
#include "game/modes/GameModeController.h"
#include "game/palettes/ColorPalette.h"
#include "game/modes/GameModeManager.h"
#include "game/screens/EndGameLevelCounter.h"
#include "game/screens/ScreenAnimators.h"
#include "monetization/channel/ButtonAdsAvailable.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/shell/AudioMrg.h"

namespace UI {

namespace {
const auto reg = engine::reflect::Register<EndGameWinMenu, MenuPanel>("UI.EndGameWinMenu")
                     .Field("levelText", &EndGameWinMenu::levelText)
                     .Field("tapToContinueText", &EndGameWinMenu::tapToContinueText)
                     .Field("endGameLevelCounter", &EndGameWinMenu::endGameLevelCounter)
                     .Field("tapToContinueScaleTime", &EndGameWinMenu::tapToContinueScaleTime)
                     .Field("timeUntilClickable", &EndGameWinMenu::timeUntilClickable)
                     .Field("levelCountForEndGamePopup", &EndGameWinMenu::levelCountForEndGamePopup)
                     .Field("celebrationWords", &EndGameWinMenu::celebrationWords)
                     .Field("buttonAdsAvailable", &EndGameWinMenu::buttonAdsAvailable)
                     .Method("OnClickedTapToContinueButton", &EndGameWinMenu::OnClickedTapToContinueButton)
                     .Method("OnClickedNextLevel", &EndGameWinMenu::OnClickedNextLevel);

constinit ScreenAnimators::Parameter kAppear{"Appear"};
constinit ScreenAnimators::Parameter kDisappear{"Disappear"};
constinit ScreenAnimators::Parameter kNewTheme{"NewTheme"};
constinit ScreenAnimators::Parameter kMainVisible{"MainVisible"};
constinit ScreenAnimators::Parameter kMainShortTransition{"MainShortTransition"};

// Taken once, at the first pop-up test, and kept for the run.
engine::Ref<engine::Object> shopService;
// Kept apart from the reference because a lookup that found nothing also counts as done.
bool shopFetched = false;
const engine::StaticReset reset{[] {
    shopService.Reset();
    shopFetched = false;
}};

GameModeController* CurrentModeController() {
    GameModeManager* modes = GameModeManager::Instance();
    return modes ? modes->GetCurrentGameModeController() : nullptr;
}
}  // namespace

// With the threshold at 10, a fresh install reads 1 at the first win and each regular continue
// adds 1, so the tenth win reads 10 and is due. The count then drops to 0 and the continue after
// the pop-up makes it 1, so the twentieth win is the next one due.
int EndGameWinMenu::LevelCountSinceLastPopup() { return engine::Prefs::GetInt(LevelCountSinceFreeSkinPopupKey, 1); }

void EndGameWinMenu::SetLevelCountSinceLastPopup(int value) {
    engine::Prefs::SetInt(LevelCountSinceFreeSkinPopupKey, value);
}

// The first call settles the answer until the static reset: if no shop service exists then, later
// calls give null even if one has appeared since. Callers have to test for null.
SkinShop* EndGameWinMenu::ShopController() {
    if (!shopFetched) {
        shopFetched = true;
        shopService = dynamic_cast<engine::Object*>(SkinShop::Service());
    }
    return dynamic_cast<SkinShop*>(shopService.Get());
}

int EndGameWinMenu::SetStateId() { return Velkor::Generated::GameStates::EndWin; }

void EndGameWinMenu::Awake() { animator_ = GetComponent<engine::Animator>(); }

// The pulse runs for the panel's whole life, shown or not.
void EndGameWinMenu::Start() {
    engine::Transform* label = tapToContinueText.Get();
    if (!label) return;
    // The target is relative to the label's own scale: a label at 1 swings between 1 and 1.13, one
    // at 2 between 2 and 2.26.
    engine::Tweens::LocalScale(*label, label->LocalScale() * 1.13f, tapToContinueScaleTime)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void EndGameWinMenu::OnEnable() {
    subscriptions_.Add(GameEvents::FreeSkinOnShowPopup, [this] {
        ScreenAnimators::SetBool(animator_, kMainVisible, false);
        if (ButtonAdsAvailable* watcher = buttonAdsAvailable.Get()) watcher->enableCheck = true;
    });
    // The tap that led to the pop-up has already cleared clickable_, so its answers must force the
    // click or they would be refused.
    subscriptions_.Add(GameEvents::FreeSkinOnClickedNoThanks, [this] { OnClickedNextLevel(true); });
    subscriptions_.Add(GameEvents::FreeSkinOnTapToContinue, [this] { OnClickedNextLevel(true); });
    subscriptions_.Add(GameEvents::OnClickedNoAdsCloseButton, [this] {
        // A forced click passes the clickable_ test, so without this check closing the no-ads page
        // would raise a continue while this panel is not open.
        if (IsOpen()) OnClickedNextLevel(true);
    });
}

void EndGameWinMenu::OnDisable() { subscriptions_.Clear(); }

engine::Routine EndGameWinMenu::BecomeClickable() {
    co_await engine::Seconds(timeUntilClickable);
    clickable_ = true;
}

void EndGameWinMenu::OnActivate(bool) {
    clickable_ = false;
    colorBatchAnnounced_ = false;
    // OnDeactivate leaves the wait running, so the old one is stopped here. Otherwise, with a 0.5
    // second wait and a panel shown again after 0.3, the old routine would unlock the tap 0.2
    // seconds in.
    StopRoutine(clickableRoutine_);
    clickableRoutine_ = StartRoutine(BecomeClickable());
    ScreenAnimators::SetTrigger(animator_, kAppear);

    if (GameModeController* mode = CurrentModeController()) {
        // The new-theme look needs both the last level of a batch and a mode with no colorPalette
        // set. The flag is written at every activation, so it does not linger from an earlier win.
        ScreenAnimators::SetBool(animator_, kNewTheme, mode->IsLastLevelInColorBatch() && !mode->colorPalette);
        if (EndGameLevelCounter* counter = endGameLevelCounter.Get())
            counter->ActivateUpToIndex(mode->CurrentLevelRelativeIndex());
        // The index rises only on continue, so this is the level just won.
        if (engine::Text* label = levelText.Get()) label->text = std::to_string(mode->LevelIndex() + 1);
    }

    // All words are hidden first, so the one from the last win does not stay beside the new pick.
    for (const auto& word : celebrationWords)
        if (word) word->alpha = 0.f;
    if (engine::CanvasGroup* word = _ExtensionMethods::RandomElement(celebrationWords).Get()) word->alpha = 1.f;

    // The free-skin pop-up brings its own ad space.
    SkinShop* shop = FreeSkinPopupDue() ? ShopController() : nullptr;
    // OnClickedNextLevel opens the pop-up on these same conditions, so keep the two in step. If
    // the pop-up is due but no rewarded skin is left, the panel still shows its own ad space.
    if (!(shop && shop->HasRewardedSkinsLeft())) SetOriginAds(true);

    if (AudioMrg* audio = AudioMrg::instance.Get()) audio->PlayWin();
}

// An immediate close returns before touching the animator, the batch row, the ad space or the ad
// button's check. The tap lock is not changed on either path; OnActivate sets it again.
void EndGameWinMenu::OnDeactivate(bool immediate) {
    if (immediate) return;
    ScreenAnimators::SetTrigger(animator_, kDisappear);
    // Undoes the hiding done when the free-skin pop-up was shown; otherwise the main part would
    // still be hidden at the next win.
    ScreenAnimators::SetBool(animator_, kMainVisible, true);
    ScreenAnimators::SetBool(animator_, kMainShortTransition, false);
    if (EndGameLevelCounter* counter = endGameLevelCounter.Get()) counter->DeactivateAll();
    SetOriginAds(false);
    if (ButtonAdsAvailable* watcher = buttonAdsAvailable.Get()) watcher->enableCheck = false;
}

// The interstitial is asked for on every tap, also one refused as too early.
void EndGameWinMenu::OnClickedTapToContinueButton() {
    OnClickedNextLevel(false);
    ChannelAdsManager::showInterstitial(ChannelAdsManager::level_win);
}

void EndGameWinMenu::OnClickedNextLevel(bool forceClick) {
    if (!clickable_ && !forceClick) return;
    // Locks again at once, so a quick second tap cannot continue twice.
    clickable_ = false;

    GameModeController* mode = CurrentModeController();
    // Comes before the pop-up test, so the batch is announced on the first accepted click even
    // when the pop-up holds the continue back.
    if (mode && mode->IsLastLevelInColorBatch() && !colorBatchAnnounced_) {
        colorBatchAnnounced_ = true;
        if (EndGameLevelCounter* counter = endGameLevelCounter.Get()) counter->DeactivateAll();
        GameEvents::OnClickedNextAfterColorBatch.Raise();
    }

    if (FreeSkinPopupDue()) {
        // Reset before the event is raised, because the pop-up's answer runs this method again and
        // would otherwise still find the count due. It is reset even with no rewarded skin left;
        // RegularEndGame then makes it 1 and the wait starts over.
        SetLevelCountSinceLastPopup(0);
        SkinShop* shop = ShopController();
        if (shop && shop->HasRewardedSkinsLeft()) {
            GameEvents::FreeSkinOnShowPopup.Raise();
            // The level does not continue yet: the pop-up's no-thanks or continue event calls this
            // method again and gets to RegularEndGame.
            return;
        }
    }
    RegularEndGame();
}

void EndGameWinMenu::RegularEndGame() {
    SetLevelCountSinceLastPopup(LevelCountSinceLastPopup() + 1);
    GameEvents::OnClickedTapToContinueEndGame.Raise();
}

bool EndGameWinMenu::FreeSkinPopupDue() const {
    // The showSkinPop flag makes the pop-up due whatever the count says.
    return LevelCountSinceLastPopup() >= levelCountForEndGamePopup || ChannelAdsManager::showSkinPop;
}

}  // namespace UI
