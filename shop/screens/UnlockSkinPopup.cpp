/*
 * Runs the free-skin pop-up from the event that shows it to the tap that closes it. It opens with
 * the chest closed; the player then declines, or asks for a rewarded ad whose success unlocks a
 * random skin and starts the reveal. The won item waits in _unlockedItem until the next tap, which
 * closes the pop-up and opens the shop on that skin. Both ways out go through ClosePopup.
 */
#include "shop/screens/UnlockSkinPopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "framework/sequences/Sequence.h"
#include "game/basics/GameEvents.h"
#include "game/basics/SkinShop.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/channel/OriginAdsRect.h"
#include "monetization/publisher/ADManager.h"
#include "shop/items/ShopItem.h"
#include "shop/skins/SubShopController.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<UnlockSkinPopup, engine::Behaviour>("UnlockSkinPopup")
                     .Field("skinImage", &UnlockSkinPopup::skinImage)
                     .Field("chestAnimator", &UnlockSkinPopup::chestAnimator)
                     .Field("popupAnimator", &UnlockSkinPopup::popupAnimator)
                     .Field("panel", &UnlockSkinPopup::panel)
                     .Field("originAdsRect", &UnlockSkinPopup::originAdsRect)
                     .Method("OnClickedGetSkin", &UnlockSkinPopup::OnClickedGetSkin)
                     .Method("OnClickedNoThanks", &UnlockSkinPopup::OnClickedNoThanks)
                     .Method("OnTapToContinue", &UnlockSkinPopup::OnTapToContinue);

constexpr int RewardedPage = 1;
}  // namespace

void UnlockSkinPopup::Awake() {
    if (!popupAnimator) popupAnimator = GetSceneObject().GetComponent<engine::Animator>();
}

// The handler captures a bare this, so it relies on OnDisable clearing subscriptions_.
void UnlockSkinPopup::OnEnable() { subscriptions_.Add(GameEvents::FreeSkinOnShowPopup, [this] { FreeSkinOnShowPopup(); }); }

void UnlockSkinPopup::OnDisable() { subscriptions_.Clear(); }

// The cast gives null when no shop is registered or the service is another SkinShop, so callers
// test the result.
SubShopController* UnlockSkinPopup::Shop() { return dynamic_cast<SubShopController*>(SkinShop::Service()); }

void UnlockSkinPopup::SetPopup(const char* parameter, bool value) {
    if (popupAnimator && popupAnimator->controller) popupAnimator->SetBool(parameter, value);
}

void UnlockSkinPopup::SetChestOpen(bool open) {
    if (chestAnimator && chestAnimator->controller) chestAnimator->SetBool("Open", open);
}

void UnlockSkinPopup::FreeSkinOnShowPopup() {
    SetPopup("Active", true);
    if (panel) panel->SetActive(true);
    SetChestOpen(false);
    ChannelAdsManager::showBanner();
}

// One ad, one skin: a second tap while the ad is on its way asks for nothing more.
void UnlockSkinPopup::OnClickedGetSkin() {
    if (adPending_) return;
    // Set before the 22-frame delay, so taps are ignored while the chest opens as well as during
    // the ad. The ad's answer clears it whether watched or not, which lets the player try again
    // after a skipped ad.
    adPending_ = true;
    SetChestOpen(true);
    engine::Ref<UnlockSkinPopup> self(this);
    Velkor::Tools::Sequence::Create()
        .AddFrameDelay(ChestOpenFrames)
        .AddAction([self] {
            if (!self) return;
            ChannelAdsManager::showRewarded(ChannelAdsManager::skinPop, [self](bool watched) {
                if (!self) return;
                self->adPending_ = false;
                if (watched) self->OnWatchedRewarded();
            });
        })
        .Run();
}

void UnlockSkinPopup::OnWatchedRewarded() {
    GameEvents::OnRewardedWatched.Raise();
    SubShopController* shop = Shop();
    ShopItem* won = shop ? shop->UnlockRandomSkin(RewardedPage) : nullptr;
    // Null when there is no shop, no locked skin on the page, or the picked skin refuses;
    // OnTapToContinue then closes without opening the shop.
    _unlockedItem = won;
    GameEvents::OnSkinUnlocked.Raise();
    if (!won) engine::Debug::LogError("Did not get a skin to unlock");
    else if (skinImage) skinImage->sprite = won->GetSprite();
    SetPopup("SkinReveal", true);
    if (originAdsRect) originAdsRect->ShowAds();
    ChannelAdsManager::showSkinPop = false;
}

void UnlockSkinPopup::OnClickedNoThanks() {
    ClosePopup();
    GameEvents::FreeSkinOnClickedNoThanks.Raise();
    ChannelAdsManager::showInterstitial(ChannelAdsManager::skinPopNoThanks);
}

void UnlockSkinPopup::OnTapToContinue() {
    // Closing comes first so that its hideBanner runs before the shop's opening steps and not
    // after them.
    ClosePopup();
    SubShopController* shop = Shop();
    if (_unlockedItem && shop) {
        shop->OpenShopOnPage(_unlockedItem->pageIndex);
        shop->SelectItem(_unlockedItem.Get());
    }
    GameEvents::FreeSkinOnTapToContinue.Raise();
}

void UnlockSkinPopup::ClosePopup() {
    SetPopup("Active", false);
    // FreeSkinOnShowPopup does not reset this parameter, so leaving it set would carry the last
    // reveal into the next showing.
    SetPopup("SkinReveal", false);
    if (panel) panel->SetActive(false);
    ChannelAdsManager::hideBanner();
    // The native ad closes whether or not this pop-up has a placeholder for it.
    Kx::ADManager::Instance()->CloseAd(ChannelAdsManager::nativeAd);
    ChannelAdsManager::showSkinPop = false;
}

}  // namespace Velkor::ZUL::Shop
