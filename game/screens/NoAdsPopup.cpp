/*
 * Links the no-ads page, the popup that opens and closes it, and the buttons that lead there. An
 * UnlockInNoAdsButton tap asks the popup instance to open the NoAdsCanvas on its own object. The
 * page's buy and close taps raise events, and the popup answers the close event by closing the
 * page. Whether no-ads is owned is read from a stored preference when the page opens and when a
 * button starts, while OnBuyNoAdsSuccess updates both during play.
 */
#include "game/screens/NoAdsPopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/GameEvents.h"
#include "game/basics/Helpers.h"
#include "game/screens/ScreenAnimators.h"

namespace {
const auto canvasReg = engine::reflect::Register<NoAdsCanvas, UiPage>("NoAdsCanvas")
                           .Field("purchaseUnavailable", &NoAdsCanvas::purchaseUnavailable)
                           .Method("OnClickedBuyNoAds", &NoAdsCanvas::OnClickedBuyNoAds)
                           .Method("OnClickedNoAdsCloseButton", &NoAdsCanvas::OnClickedNoAdsCloseButton);
const auto popupReg = engine::reflect::Register<NoAdsPopup, engine::Behaviour>("NoAdsPopup")
                          .Method("OpenMenu", &NoAdsPopup::OpenMenu)
                          .Method("CloseMenu", &NoAdsPopup::CloseMenu)
                          .Method("PurchaseHasStarted", &NoAdsPopup::PurchaseHasStarted)
                          .Method("PurchaseHasFailed", &NoAdsPopup::PurchaseHasFailed);
const auto buttonReg = engine::reflect::Register<UnlockInNoAdsButton, engine::Behaviour>("UnlockInNoAdsButton")
                           .Method("OnClickedButton", &UnlockInNoAdsButton::OnClickedButton);

constinit ScreenAnimators::Parameter kUnlocked{"Unlocked"};
}  // namespace

void NoAdsCanvas::_Initialize() { animator_ = GetComponent<engine::Animator>(); }

// Read again at each opening, so the page matches the stored state even if that changed while the
// page was disabled and not listening.
void NoAdsCanvas::_OnOpen() { ScreenAnimators::SetBool(animator_, kUnlocked, NoAdsPopup::UnlockedNoAds()); }

void NoAdsCanvas::OnEnable() {
    subscriptions_.Add(GameEvents::OnBuyNoAdsSuccess, [this] { ScreenAnimators::SetBool(animator_, kUnlocked, true); });
}

void NoAdsCanvas::OnDisable() { subscriptions_.Clear(); }

void NoAdsCanvas::_OnClose() {
    // The notice turned on by a buy tap stays until the page closes; hiding it here lets the next
    // opening start without it.
    if (engine::SceneObject* notice = purchaseUnavailable.Get()) notice->SetActive(false);
}

void NoAdsCanvas::OnClickedBuyNoAds() {
    GameEvents::OnClickedBuyNoAds.Raise();
    if (engine::SceneObject* notice = purchaseUnavailable.Get()) notice->SetActive(true);
}
void NoAdsCanvas::OnClickedNoAdsCloseButton() { GameEvents::OnClickedNoAdsCloseButton.Raise(); }

// A key that was never written reads as 0, so a new player counts as not owning it; only a stored
// 1 counts.
bool NoAdsPopup::UnlockedNoAds() { return engine::Prefs::GetInt(UnlockedNoAdsKey, 0) == 1; }

void NoAdsPopup::Awake() {
    // This override replaces the base version, so the base has to be called by hand for its
    // singleton setup to run.
    GameSingleton::Awake();
    canvas_ = GetComponent<NoAdsCanvas>();
}

void NoAdsPopup::OnEnable() {
    subscriptions_.Add(GameEvents::OnClickedNoAdsCloseButton, [this] { CloseMenu(); });
    subscriptions_.Add(GameEvents::OnClickedBuyNoAds, [] {});
}

void NoAdsPopup::OnDisable() { subscriptions_.Clear(); }

void NoAdsPopup::OpenMenu() {
    if (NoAdsCanvas* canvas = canvas_.Get()) canvas->Open();
}

void NoAdsPopup::CloseMenu() {
    if (NoAdsCanvas* canvas = canvas_.Get()) canvas->Close();
}

void NoAdsPopup::PurchaseHasStarted() { engine::Debug::Log("Purchase has started."); }

void NoAdsPopup::PurchaseHasFailed(const std::string& error) {
    engine::Debug::Log("Purchase has failed, error: " + error + ".");
}

void UnlockInNoAdsButton::Start() {
    // Covers a purchase already stored before this button started; the subscription in OnEnable
    // covers one made while it is on screen.
    if (NoAdsPopup::UnlockedNoAds()) Disable();
}

void UnlockInNoAdsButton::OnEnable() { subscriptions_.Add(GameEvents::OnBuyNoAdsSuccess, [this] { Disable(); }); }

void UnlockInNoAdsButton::OnDisable() { subscriptions_.Clear(); }

void UnlockInNoAdsButton::OnClickedButton() {
    if (NoAdsPopup* popup = NoAdsPopup::Instance()) popup->OpenMenu();
}

// Hides the button through its group and leaves the object itself active. Without a CanvasGroup it
// does nothing.
void UnlockInNoAdsButton::Disable() {
    if (engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>())
        Helpers::ActivateElementGroupImmediate(*group, false);
}
