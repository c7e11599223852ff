/*
 * Keeps a shop item's state and carries out its clicks, unlocking and locking. The unlocked flag
 * lives in ShopStore under the item's id, while being selected is read from the controller's map,
 * so status() combines the two each time. Unlock and Lock change the store first and then the
 * counter and the cell, because those read the state back from it. The links to cell and
 * controller are cached, and are searched for when empty.
 */
#include "shop/items/GenericShopItem.h"

#include "analytics/center/AnalyticsCenter.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "framework/logging/ShellLog.h"
#include "framework/reflection/FieldTypes.h"
#include "framework/services/ServicesManager.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "shop/controller/ShopController.h"
#include "shop/items/ShopCategory.h"
#include "shop/items/ShopItem.h"
#include "shop/items/ShopStore.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "shop/views/ShopItemUI.h"
#include "shop/views/ShopViewCanvasReferencer.h"

namespace Velkor::ZUL::Shop {

namespace {
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;
namespace A = Velkor::Services::ExternalServices::Analytics;

// Registered with typed fields, so tooling can copy an item into another by field name, and
// on the base, so every kind of item (pictures and models alike) reads them from data.
const auto reg = Velkor::Tools::ReflectedType<GenericShopItem, engine::Asset>("Velkor.ZUL.Shop.GenericShopItem")
                     .Field("id", &GenericShopItem::id)
                     .Field("itemName", &GenericShopItem::itemName)
                     .Field("description", &GenericShopItem::description)
                     .Field("previewImage", &GenericShopItem::previewImage)
                     .Field("spriteColor", &GenericShopItem::spriteColor)
                     .Field("spriteLockedColor", &GenericShopItem::spriteLockedColor)
                     .Field("SpriteSelectedColor", &GenericShopItem::SpriteSelectedColor)
                     .Field("useLockedSprite", &GenericShopItem::useLockedSprite)
                     .Field("lockedSprite", &GenericShopItem::lockedSprite)
                     .Field("useSelectedSprite", &GenericShopItem::useSelectedSprite)
                     .Field("selectedSprite", &GenericShopItem::selectedSprite)
                     .Field("pageIndex", &GenericShopItem::pageIndex)
                     .Field("type", &GenericShopItem::type)
                     .Field("socialNetwork", &GenericShopItem::socialNetwork)
                     .Field("nbRewarded", &GenericShopItem::nbRewarded)
                     .Field("adsWatchedTimeNeeded", &GenericShopItem::adsWatchedTimeNeeded)
                     .Field("categoryName", &GenericShopItem::categoryName);
// Adds no fields of its own and names GenericShopItem as its base. Constants in one file are
// initialised from top to bottom, so the base is registered before it.
const auto reg2D = engine::reflect::Register<ShopItem2D, GenericShopItem>("Velkor.ZUL.Shop.ShopItem2D");
}  // namespace

ShopItemStatus GenericShopItem::status() const {
    // The const is cast away because shopController() may store the controller it finds.
    auto* self = const_cast<GenericShopItem*>(this);
    if (ShopController* controller = self->shopController()) {
        ShopItem* selected = controller->GetSelectedItem(controller->GetCategory(categoryName));
        if (selected && selected->id == id) return ShopItemStatus::Selected;
    }
    return IsUnlocked() ? ShopItemStatus::Unlocked : ShopItemStatus::Locked;
}

// Unlocked and Selected write the same flag, since selection is not stored here. Locked writes
// nothing; taking the flag away is the work of Lock().
void GenericShopItem::status(ShopItemStatus value) {
    if (value != ShopItemStatus::Locked) ShopStore::SetBool(ItemUnlockedKey + id, true);
}

// Usually answered from the link that FillCells sets. Otherwise the canvas's cells are searched
// for one showing the same id, and the match is remembered. Null is an ordinary result for an item
// without a cell, so callers test for it.
ShopItemUI* GenericShopItem::shopItemUi() {
    if (_shopItemUi) return _shopItemUi.Get();
    ShopController* controller = ShopController::Instance();
    if (!controller || !controller->shopViewCanvas) return nullptr;
    for (ShopItemUI* cell : controller->shopViewCanvas->GetSceneObject().GetComponentsInChildren<ShopItemUI>(false))
        if (cell->item() && cell->item()->id == id) return (_shopItemUi = cell).Get();
    return nullptr;
}

// Searched for once and then kept; while none is found, each call searches again and returns null.
ShopController* GenericShopItem::shopController() {
    if (!_shopController) _shopController = engine::FindObjectOfType<ShopController>();
    return _shopController.Get();
}

ShopCategory* GenericShopItem::GetCategory() {
    ShopController* controller = ShopController::Instance();
    return controller ? controller->GetCategory(categoryName) : nullptr;
}

void GenericShopItem::OnClick() {
    ShellLog::Log(LogSource::Shop, "Item cell clicked: " + id);
    // A selected item counts as not locked, so clicking it goes to Select() too, which lets the
    // preview return to it.
    if (status() != ShopItemStatus::Locked) Select();
    else ClickedLocked();
}

// A missing entry reads as locked, so a new item starts out locked without anything being written.
bool GenericShopItem::IsUnlocked() const { return ShopStore::GetBool(ItemUnlockedKey + id, false); }

// True means the item is unlocked afterwards, also when it already was; in that case nothing is
// stored or reported again. CanUnlock() is asked only for a locked item.
bool GenericShopItem::Unlock(bool displayNotificationUI) {
    if (status() != ShopItemStatus::Locked) {
        ShellLog::Log(LogSource::Shop, "Item already unlocked" + id);
        return true;
    }
    if (!CanUnlock()) {
        ShellLog::Log(LogSource::Shop, "Item not unlockable: Can not unlock " + id);
        return false;
    }
    // Written before any of the updates below: the counter, the cell and the reported number all
    // read this flag.
    ShopStore::SetBool(ItemUnlockedKey + id, true);
    if (ShopItemUI* cell = shopItemUi()) {
        cell->EnableNewItemNotificationUI(displayNotificationUI);
        // Seen now, so no badge now; the stored flag shows it at the cell's next enabling.
        if (cell->GetSceneObject().ActiveInHierarchy() && cell->newItemNotificationUI())
            cell->newItemNotificationUI()->SetActive(false);
    }
    // False renews just the counter. This item's own cell is redrawn by the next call, so the
    // other cells need no work.
    if (ShopController* controller = shopController()) controller->UpdateShopUI(false);
    UpdateUI();
    ShellLog::Log(LogSource::Shop, "Item Unlocked: " + id);
    ReportUnlock();
    return true;
}

// Runs after the flag is stored, so the reported count includes this item: the third unlock
// reports 3. Missing analytics or a missing controller skips only its own part, and the call to
// ChannelAdsManager is made regardless.
void GenericShopItem::ReportUnlock() {
    if (auto* analytics = Analytics()) {
        auto parameters = std::make_shared<A::EventParameters>();
        parameters->Add("item", id);
        analytics->SendGamePlayEvent("shop unlocked item", 1, parameters);
    }
    ShopController* controller = ShopController::Instance();
    if (auto* analytics = Analytics(); analytics && controller)
        analytics->SetUserProperty("nb items unlocked", controller->CountUnlockedItems());
    if (controller) controller->OnItemUnlocked.Invoke(id);
    ChannelAdsManager::OnUnlockSkin(pageIndex, itemName);
}

bool GenericShopItem::Lock() {
    const ShopItemStatus current = status();
    if (current == ShopItemStatus::Locked) {
        ShellLog::Log(LogSource::Shop, "Item already locked" + id);
        return true;
    }
    if (current == ShopItemStatus::Selected)
        if (ShopController* controller = ShopController::Instance()) controller->SelectDefaultItem(GetCategory());
    // Deleting is enough to lock the item, because IsUnlocked() takes a missing entry as false.
    // The new-item flag goes too, so that a locked item does not keep its badge.
    ShopStore::Delete(ItemUnlockedKey + id);
    ShopStore::Delete(ShowUnlockNotificationUIKey + id);
    if (ShopController* controller = shopController()) controller->UpdateShopUI(false);
    if (ShopItemUI* cell = shopItemUi()) {
        cell->UpdateUI();
        cell->EnableNewItemNotificationUI(false);
    }
    return true;
}

void GenericShopItem::UpdateUI() {
    if (ShopItemUI* cell = shopItemUi()) cell->UpdateUI();
}

// The base version shows no ad and ignores its argument: the promise is already resolved, with
// whether the item is unlocked.
engine::Promise<bool> GenericShopItem::WatchRewarded(const std::string&) {
    return engine::Promise<bool>::Resolved(IsUnlocked());
}

int GenericShopItem::GetRemainingRewardedToUnlock() const {
    switch (type) {
        case ShopItemType::Rewarded: return IsUnlocked() ? 0 : 1;
        // Until a count has been stored, the full nbRewarded applies: with nbRewarded 3 the result
        // is 3, and after SetRemainingRewardedToUnlock(2) it is 2. Types without rewarded ads need
        // none and give 0.
        case ShopItemType::MultiRewarded: return ShopStore::GetInt(ItemRemainingrewardedKey + id, nbRewarded);
        default: return 0;
    }
}

// Stores the count and updates the cell's text if there is one. Reaching 0 does not unlock the
// item here; that takes a call to Unlock().
void GenericShopItem::SetRemainingRewardedToUnlock(int value) {
    ShopStore::SetInt(ItemRemainingrewardedKey + id, value);
    if (ShopItemUI* cell = shopItemUi(); cell && cell->multiRewardedCountText)
        cell->multiRewardedCountText->text = std::to_string(value);
}

A::AnalyticsCenter* GenericShopItem::Analytics() {
    auto* services = Velkor::Services::ServicesManager::Instance();
    return services ? services->GetService<A::AnalyticsCenter>() : nullptr;
}

}  // namespace Velkor::ZUL::Shop
