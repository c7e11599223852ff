/*
 * Turns calls from the classic mode, the page's buttons and game events into animator flags, ball
 * counter updates and ad requests. The pop-ups and the counter are shown or hidden through
 * animator bools, so the page itself can stay open while they change. Opening the shop or the mode
 * view closes the page, and closing them runs CheckAndOpen, which reopens it if classic is still
 * on a special reward level. Opening and closing both pass through the show and hide helpers,
 * which also carry the banner and ad button state, so their order matters.
 */
#include "game/screens/BonusLevelCanvas.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "game/basics/GameEvents.h"
#include "game/basics/SkinShop.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/screens/ScreenAnimators.h"
#include "game/screens/BonusLevelBallCounter.h"
#include "monetization/channel/ButtonAdsAvailable.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/channel/OriginAdsRect.h"

namespace {
const auto reg = engine::reflect::Register<SpecialLevelCanvas, UiPage>("SpecialLevelCanvas")
                     .Field("BallCounter", &SpecialLevelCanvas::BallCounter)
                     .Field("getBallAdsBtn", &SpecialLevelCanvas::getBallAdsBtn)
                     .Field("skinImage", &SpecialLevelCanvas::skinImage)
                     .Field("originAdsRect_child", &SpecialLevelCanvas::originAdsRect_child)
                     .Method("ShowBallCounter", &SpecialLevelCanvas::ShowBallCounter)
                     .Method("HideBallCounter", &SpecialLevelCanvas::HideBallCounter)
                     .Method("ShowNoMoreBallsPopup", &SpecialLevelCanvas::ShowNoMoreBallsPopup)
                     .Method("HideNoMoreBallsPopup", &SpecialLevelCanvas::HideNoMoreBallsPopup)
                     .Method("ShowSkinPopup", &SpecialLevelCanvas::ShowSkinPopup)
                     .Method("HideSkinPopup", &SpecialLevelCanvas::HideSkinPopup)
                     .Method("ResetBalls", &SpecialLevelCanvas::ResetBalls)
                     .Method("FlashOpen", &SpecialLevelCanvas::FlashOpen)
                     .Method("FlashClose", &SpecialLevelCanvas::FlashClose)
                     .Method("CheckAndOpen", &SpecialLevelCanvas::CheckAndOpen)
                     .Method("OnClickGetBallsButton", &SpecialLevelCanvas::OnClickGetBallsButton)
                     .Method("OnClickNoThanksButton", &SpecialLevelCanvas::OnClickNoThanksButton)
                     .Method("OnClickedTapToContinueSkinPopup", &SpecialLevelCanvas::OnClickedTapToContinueSkinPopup);

// Constant initialisation makes these ready before any dynamic initialiser runs, whatever the
// order of the source files.
constinit ScreenAnimators::Parameter kBallCounterVisible{"BallCounterVisible"};
constinit ScreenAnimators::Parameter kPopupVisible{"PopupVisible"};
constinit ScreenAnimators::Parameter kSkinPopupVisible{"SkinPopupVisible"};
constinit ScreenAnimators::Parameter kFlashOpen{"FlashOpen"};
constinit ScreenAnimators::Parameter kFlashClose{"FlashClose"};

// Gives null when there is no mode manager or when the classic slot holds another type of
// controller, so callers test the result. It looks up the classic controller whatever mode is
// current.
ClassicGameModeController* ClassicController() {
    GameModeManager* modes = GameModeManager::Instance();
    return modes ? dynamic_cast<ClassicGameModeController*>(modes->GetGameModeController(GameMode::classic)) : nullptr;
}

void SetWatching(const engine::Ref<ButtonAdsAvailable>& watcher, bool on) {
    if (ButtonAdsAvailable* w = watcher.Get()) w->enableCheck = on;
}
}  // namespace

// Calls that arrive before the page's start step trigger the set-up here. The result can still be
// null when the object has no animator, and _Initialize then runs again on the next call, so it
// has to bear being repeated.
engine::Animator* SpecialLevelCanvas::Animator() {
    if (!animator_) _Initialize();
    return animator_.Get();
}

void SpecialLevelCanvas::_Initialize() {
    animator_ = GetComponent<engine::Animator>();
    // The child that is found replaces whatever the registered BallCounter field held before.
    BallCounter = GetComponentInChildren<SpecialLevelBallCounter>(true);
    if (SpecialLevelBallCounter* counter = BallCounter.Get()) counter->Initialize();
}

// The handlers capture this page, so OnDisable has to drop them. Events raised while the page is
// disabled are not acted on, and a missed close event is not made up for later.
void SpecialLevelCanvas::OnEnable() {
    subscriptions_.Add(GameEvents::OnOpenShop, [this] { Close(); });
    subscriptions_.Add(GameEvents::OnCloseShop, [this] { CheckAndOpen(); });
    subscriptions_.Add(GameEvents::OnOpenGameModeView, [this] { Close(); });
    subscriptions_.Add(GameEvents::OnCloseGameModeView, [this] { CheckAndOpen(); });
}

void SpecialLevelCanvas::OnDisable() { subscriptions_.Clear(); }

// Opening asks for the banner with the counter and drops it again with the pop-up: the
// banner stays down while the page is up.
void SpecialLevelCanvas::_OnOpen() {
    ShowBallCounter();
    HideNoMoreBallsPopup();
}

// Clears each pop-up flag, so that the next opening does not bring back a pop-up left from this
// one. HideSkinPopup also takes down the ads in the pop-up's rectangle, which covers a page closed
// without a tap on the pop-up.
void SpecialLevelCanvas::_OnClose() {
    HideSkinPopup();
    HideBallCounter();
    HideNoMoreBallsPopup();
    ChannelAdsManager::hideBanner();
}

// Goes through Animator() rather than the field, so a flag set before the start step still reaches
// the animator. Without an animator the value is dropped, not kept for later.
void SpecialLevelCanvas::SetBool(int hash, bool value) {
    if (engine::Animator* a = Animator()) a->SetBool(hash, value);
}

void SpecialLevelCanvas::ShowBallCounter() {
    SetBool(kBallCounterVisible.Hash(), true);
    ChannelAdsManager::showBanner();
}

void SpecialLevelCanvas::HideBallCounter() {
    SetBool(kBallCounterVisible.Hash(), false);
    ChannelAdsManager::hideBanner();
}

void SpecialLevelCanvas::ShowNoMoreBallsPopup() {
    SetBool(kPopupVisible.Hash(), true);
    // The ad button's check runs just while the pop-up is up; HideNoMoreBallsPopup, also called on
    // opening and closing, switches it off again.
    SetWatching(getBallAdsBtn, true);
}

void SpecialLevelCanvas::HideNoMoreBallsPopup() {
    SetBool(kPopupVisible.Hash(), false);
    // _OnOpen relies on this call coming after the showBanner in ShowBallCounter; with the two
    // swapped, the banner request would be the last one made.
    ChannelAdsManager::hideBanner();
    SetWatching(getBallAdsBtn, false);
}

void SpecialLevelCanvas::ShowSkinPopup() { SetBool(kSkinPopupVisible.Hash(), true); }

void SpecialLevelCanvas::HideSkinPopup() {
    SetBool(kSkinPopupVisible.Hash(), false);
    if (OriginAdsRect* rect = originAdsRect_child.Get()) rect->HideAds();
}

// Sets the picture before the pop-up is shown, and takes the item's Unlocked sprite whatever
// status the item has at that moment. ShowSkinPopup on its own would show the sprite left from the
// last win.
void SpecialLevelCanvas::ShowUnlockedSkinPopup(SkinItem& item) {
    if (engine::Image* image = skinImage.Get()) image->sprite = item.GetSpriteFor(ShopItemStatus::Unlocked);
    ShowSkinPopup();
    SetOriginAds(true, originAdsRect_child.Get());
}

void SpecialLevelCanvas::ResetBalls() {
    if (SpecialLevelBallCounter* counter = BallCounter.Get()) counter->ActivateAllBalls();
}

// The counter expects a ball to be shown (currentBall >= 0). That is not tested here, so the
// caller has to keep to it.
void SpecialLevelCanvas::RemoveNextBall() {
    if (SpecialLevelBallCounter* counter = BallCounter.Get()) counter->RemoveNextBall();
}

void SpecialLevelCanvas::ActivateAllBalls() { ResetBalls(); }

// Fires the animation alone and does not open the page, unlike FlashClose, which also closes it.
void SpecialLevelCanvas::FlashOpen() {
    if (engine::Animator* a = Animator()) a->SetTrigger(kFlashOpen.Hash());
}

// The special level is over: the page fades out with its pop-ups and ball slots, or they
// would stay over the next level and swallow every press.
void SpecialLevelCanvas::FlashClose() {
    if (engine::Animator* a = Animator()) a->SetTrigger(kFlashClose.Hash());
    Close();
}

void SpecialLevelCanvas::CheckAndOpen() {
    // ClassicController() answers in any mode, so the current mode is tested first. Without this,
    // a classic controller on a special level would open the page over another mode.
    if (GameModeManager::CurrentGameMode() != GameMode::classic) return;
    ClassicGameModeController* classic = ClassicController();
    if (classic && classic->IsSpecialRewardLevel()) Open();
}

void SpecialLevelCanvas::OnClickGetBallsButton() {
    // The slots are refilled before the event, so its listeners find the counter already reset.
    ResetBalls();
    GameEvents::OnClickedGetMoreBalls.Raise();
}

void SpecialLevelCanvas::OnClickNoThanksButton() {
    GameEvents::OnClickedSpecialLevelNoThanks.Raise();
    ChannelAdsManager::showInterstitial(ChannelAdsManager::activity_win);
}

// Hides the pop-up in any case, but leaves the special level only if the controller reports it
// finished. Without a classic controller the method ends after the pop-up and the ads in its
// rectangle are hidden.
void SpecialLevelCanvas::OnClickedTapToContinueSkinPopup() {
    HideSkinPopup();
    ClassicGameModeController* classic = ClassicController();
    if (!classic) return;
    if (classic->Finished()) classic->ExitSpecialLevel(true);
    SetOriginAds(false, originAdsRect_child.Get());
}
