/*
 * Draws one shop cell from the item bound to it and passes clicks back to that item. SetItem binds
 * the item, then UpdateUI pushes its texts, ad count, lock markers and preview into the widgets.
 * The methods reach the item through item(), which falls back to looking up linkedItemId in the
 * controller, so a cell can start from an id alone. Enabling the cell also starts a separate
 * routine that waits for an item, shows the badge, and calls AnimateUnlock once the cell is fully
 * on screen.
 */
#include "shop/views/ShopItemUI.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/logging/ShellLog.h"
#include "framework/ui/ShellLayoutRectExtensions.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "shop/controller/ShopController.h"
#include "shop/items/ShopItem.h"
#include "shop/items/ShopStore.h"

namespace Velkor::ZUL::Shop {

namespace {
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

const auto reg = engine::reflect::Register<ShopItemUI, engine::Behaviour>("Velkor.ZUL.Shop.ShopItemUI")
                     .Field("nameText", &ShopItemUI::nameText)
                     .Field("descriptionText", &ShopItemUI::descriptionText)
                     .Field("previewImage", &ShopItemUI::previewImage)
                     .Field("adsTimeText", &ShopItemUI::adsTimeText)
                     .Field("CellItemPreviewAnimation", &ShopItemUI::CellItemPreviewAnimation)
                     .Field("LockedUIHolder", &ShopItemUI::LockedUIHolder)
                     .Field("UnlockedUIHolder", &ShopItemUI::UnlockedUIHolder)
                     .Field("SelectedUIHolder", &ShopItemUI::SelectedUIHolder)
                     .Field("RewardedLockedUIHolder", &ShopItemUI::RewardedLockedUIHolder)
                     .Field("MultiRewardedLockedUIHolder", &ShopItemUI::MultiRewardedLockedUIHolder)
                     .Field("multiRewardedCountText", &ShopItemUI::multiRewardedCountText)
                     .Field("PremiumLockedUIHolder", &ShopItemUI::PremiumLockedUIHolder)
                     .Field("VelkorLockedUIHolder", &ShopItemUI::VelkorLockedUIHolder)
                     .Field("FacebookLockedUIHolder", &ShopItemUI::FacebookLockedUIHolder)
                     .Field("TwitterLockedUIHolder", &ShopItemUI::TwitterLockedUIHolder)
                     .Field("InstagramLockedUIHolder", &ShopItemUI::InstagramLockedUIHolder)
                     .Field("YoutubeLockedUIHolder", &ShopItemUI::YoutubeLockedUIHolder)
                     .Field("notificationUIImage", &ShopItemUI::notificationUIImage)
                     .Field("randomUnlockAnimationIndicator", &ShopItemUI::randomUnlockAnimationIndicator)
                     .Field("linkedItemId", &ShopItemUI::linkedItemId)
                     .Method("OnClick", &ShopItemUI::OnClick);

const auto regBridge =
    engine::reflect::Register<ShopItemUIButtonBridge, engine::Behaviour>("Velkor.ZUL.Shop.ShopItemUIButtonBridge")
        .Field("_shopItemUi", &ShopItemUIButtonBridge::_shopItemUi)
        .Method("OnClick", &ShopItemUIButtonBridge::OnClick);

// Touches the object only when its state really changes, so redrawing an unchanged cell makes no
// SetActive calls. An unset reference is skipped.
void Show(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

// Takes the template by value, so the shared constant stays intact. Only the first occurrence of a
// slot is replaced and a missing one is skipped: with 1 and 3, "解锁({0}/{1})" becomes "解锁(1/3)".
std::string Format(std::string text, int first, int second) {
    auto put = [&text](const std::string& slot, int value) {
        if (auto at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), std::to_string(value));
    };
    put("{0}", first);
    put("{1}", second);
    return text;
}
}  // namespace

// The bound reference wins; otherwise the id is looked up again on each call and the result is not
// kept. Callers must expect null.
ShopItem* ShopItemUI::item() {
    if (_item) return _item.Get();
    ShopController* controller = shopController();
    return controller ? controller->GetItem(linkedItemId) : nullptr;
}

// The id changes together with the reference, so the lookup in item() cannot name a previous item.
void ShopItemUI::item(ShopItem* value) {
    _item = value;
    linkedItemId = value ? value->id : std::string();
}

ShopController* ShopItemUI::shopController() {
    // Kept after the first success, so the scene is searched again only while the reference is
    // empty. The result can still be null.
    if (!_shopController) _shopController = engine::FindObjectOfType<ShopController>();
    if (!_shopController) _shopController = ShopController::Instance();
    return _shopController.Get();
}

void ShopItemUI::OnEnable() { StartRoutine(BadgeRoutine()); }

engine::Routine ShopItemUI::BadgeRoutine() {
    rect_ = dynamic_cast<engine::RectTransform*>(&GetSceneObject().GetTransform());
    while (!item()) co_await engine::NextFrame{};
    // Read once per enabling: the routine does not notice a flag that is set later.
    const bool flagged = item()->IsNewlyUnlocked();
    Show(notificationUIImage, flagged);
    if (!flagged) co_return;
    while (GetSceneObject().ActiveInHierarchy() && !FullyOnScreen()) co_await engine::NextFrame{};
    // The wait also ends when the cell is hidden, so its state is checked again: a cell hidden
    // before it was fully seen does not reach AnimateUnlock and keeps its stored key.
    if (GetSceneObject().ActiveInHierarchy()) AnimateUnlock(CellItemPreviewAnimation.Get(), nullptr);
}

bool ShopItemUI::FullyOnScreen() { return Velkor::Tools::ShellLayoutRectExtensions::IsFullyVisible(rect_.Get()); }

void ShopItemUI::AnimateUnlock(engine::Animator* cell, engine::Animator* object3D) {
    // With neither animator given, the key stays stored.
    if ((cell || object3D) && item()) ShopStore::Delete(GenericShopItem::ShowUnlockNotificationUIKey + item()->id);
}

void ShopItemUI::SetItem(ShopItem* value) {
    item(value);
    if (value) value->_shopItemUi = this;
    UpdateUI();
}

void ShopItemUI::OnClick() {
    if (ShopItem* shown = item()) shown->OnClick();
}

void ShopItemUI::EnableNewItemNotificationUI(bool enable) {
    if (ShopItem* shown = item()) ShopStore::SetBool(GenericShopItem::ShowUnlockNotificationUIKey + shown->id, enable);
    if (notificationUIImage) notificationUIImage->SetActive(enable);
}

void ShopItemUI::EnableRandomAnimationIndicator(bool enable) { Show(randomUnlockAnimationIndicator, enable); }

void ShopItemUI::UpdateUI() {
    ShopItem* shown = item();
    if (!shown) return;
    const ShopItemStatus status = shown->status();
    if (nameText) nameText->text = shown->itemName;
    if (descriptionText) descriptionText->text = shown->description;
    if (adsTimeText)
        adsTimeText->text =
            Format(AdsTimeFormat, ChannelAdsManager::GetAdsWatchedTime_SkinUnlock(shown->id), shown->adsWatchedTimeNeeded);
    UpdateMarkers(status);
    ShopController* controller = shopController();
    // With this option a selected item gets the preview of an unlocked one. UpdateMarkers has
    // already been given the real status, so the selected marker still shows.
    const bool unlockedLook = status == ShopItemStatus::Selected && controller && controller->useDifferentViewForSelectedItem;
    SetUIForState(unlockedLook ? ShopItemStatus::Unlocked : status, previewImage.Get(), nameText.Get(),
                  descriptionText.Get());
    ShellLog::Log(LogSource::Shop, "Updated item's cell UI: " + shown->id);
}

// Sets the holders on or off alike, so a reused cell loses the marker of its last item. A locked
// Rewarded item, for example, turns RewardedLockedUIHolder on and the rest off. The item is not
// checked for null here, because UpdateUI has done so before the call.
void ShopItemUI::UpdateMarkers(ShopItemStatus status) {
    ShopItem* shown = item();
    const bool locked = status == ShopItemStatus::Locked;
    auto lockedAs = [&](ShopItemType t) { return locked && shown->type == t; };
    Show(LockedUIHolder, lockedAs(ShopItemType::Normal));
    Show(UnlockedUIHolder, status == ShopItemStatus::Unlocked);
    Show(SelectedUIHolder, status == ShopItemStatus::Selected);
    Show(RewardedLockedUIHolder, lockedAs(ShopItemType::Rewarded));
    Show(MultiRewardedLockedUIHolder, lockedAs(ShopItemType::MultiRewarded));
    if (lockedAs(ShopItemType::MultiRewarded) && multiRewardedCountText)
        multiRewardedCountText->text = std::to_string(shown->GetRemainingRewardedToUnlock());
    Show(PremiumLockedUIHolder, lockedAs(ShopItemType::Premium));
    // Holds pointers to the references, so the loop works on the cell's own members without
    // copying them. A locked social item of a network not listed here gets no marker.
    const std::pair<ShopItemSocialNetwork, engine::Ref<engine::SceneObject>*> social[] = {
        {ShopItemSocialNetwork::Velkor, &VelkorLockedUIHolder},
        {ShopItemSocialNetwork::Facebook, &FacebookLockedUIHolder},
        {ShopItemSocialNetwork::Twitter, &TwitterLockedUIHolder},
        {ShopItemSocialNetwork::Instagram, &InstagramLockedUIHolder},
        {ShopItemSocialNetwork::Youtube, &YoutubeLockedUIHolder}};
    for (const auto& [network, marker] : social)
        Show(*marker, lockedAs(ShopItemType::Social) && shown->socialNetwork == network);
}

void ShopItemUI::AutoSetUIForState(ShopItemStatus status, bool forceCreate) {
    SetUIForState(status, previewImage.Get(), nameText.Get(), descriptionText.Get(), forceCreate);
}

// The widgets are parameters, so an item can also be drawn outside its cell; null ones are
// skipped. The last flag has no effect in this base version.
void ShopItemUI::SetUIForState(ShopItemStatus status, engine::Image* image, engine::Text* name,
                               engine::Text* description, bool) {
    ShopItem* shown = item();
    if (!shown) return;
    if (name) name->text = shown->itemName;
    if (description) description->text = shown->description;
    SetPreviewImageState(status, image);
}

bool ShopItemUI::isVisibleonUI() {
    // Looks the transform up afresh, because rect_ is empty until BadgeRoutine has started.
    auto* rect = dynamic_cast<engine::RectTransform*>(&GetSceneObject().GetTransform());
    return GetSceneObject().ActiveInHierarchy() && Velkor::Tools::ShellLayoutRectExtensions::IsVisible(rect);
}

bool ShopItemUI::SelectItem() {
    ShopItem* shown = item();
    if (!shown || !shown->Select()) return false;
    // Reached only after a successful Select, so a refused item keeps its badge and flag.
    EnableNewItemNotificationUI(false);
    return true;
}

bool ShopItemUI::UnlockItem(bool displayNotif) {
    ShopItem* shown = item();
    return shown && shown->Unlock(displayNotif);
}

void ShopItemUI::SetPreviewImageState(ShopItemStatus status, engine::Image* image) {
    ShopItem* shown = item();
    if (!image || !shown) return;
    image->sprite = shown->GetSpriteFor(status);
    engine::Color tint = shown->GetSpriteColorFor(status);
    // Alpha follows the sprite alone and overwrites the item's own: a tint with alpha 0.5 is drawn
    // at 1 with a sprite and at 0 without, which hides the blank rectangle of an empty image.
    tint.a = image->sprite ? 1.f : 0.f;
    image->color = tint;
}

void ShopItemUIButtonBridge::OnClick() {
    // An assigned cell wins; otherwise the one on this object is found at the first click and
    // kept.
    if (!_shopItemUi) _shopItemUi = GetSceneObject().GetComponent<ShopItemUI>();
    if (_shopItemUi) _shopItemUi->OnClick();
}

}  // namespace Velkor::ZUL::Shop
