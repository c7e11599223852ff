/*
 * Adds the open state, typed skin lookups and random or bulk unlocking to the base shop
 * controller, and answers the SkinShop interface. Opening tells the listeners at once but leaves
 * layout and page turning to later frames, when the views can be measured and moved. The random
 * pick, the page unlock and the check for skins left all rest on LockedOf, which reads the base
 * class's item list afresh at each call.
 */
#include "shop/skins/SubShopController.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PagedRect.h"
#include "framework/sequences/Sequence.h"
#include "framework/ui/AdjustGridLayoutCellSize.h"
#include "game/basics/ExtensionMethods.h"
#include "game/basics/GameEvents.h"
#include "shop/skins/SubShopItem.h"
#include "shop/views/ShopViewCanvasReferencer.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<SubShopController, ShopController>("SubShopController")
                     .Method("OpenShop", &SubShopController::OpenShop)
                     .Method("CloseShop", &SubShopController::CloseShop)
                     .Method("OpenShopOnPage", &SubShopController::OpenShopOnPage)
                     .Method("UnlockAllShopItemsPerPage", &SubShopController::UnlockAllShopItemsPerPage)
                     .Method("UnlockAllSkins", &SubShopController::UnlockAllSkins)
                     .Method("LockAllItemsButFirst", &SubShopController::LockAllItemsButFirst);
}  // namespace

Velkor::Services::ServiceStatus SubShopController::Init() {
    BaseInit();
    return Velkor::Services::ServiceStatus::SUCCESS;
}

void SubShopController::OpenShop() {
    ShopController::OpenShop();
    // Set before the event is raised, so a listener that asks IsOpen() already gets true;
    // CloseShop keeps the same order with false.
    isOpen_ = true;
    GameEvents::OnOpenShop.Raise();
    engine::Ref<SubShopController> self(this);
    Velkor::Tools::Sequence::Create()
        .AddFrameDelay(1)
        .AddAction([self] {
            if (self) self->StartRoutine(self->UpdateCellSizes());
        })
        .Run();
}

engine::Routine SubShopController::UpdateCellSizes() {
    // A second wait, on top of the one-frame delay in OpenShop. The canvas is tested only after
    // it, at the moment of use.
    co_await engine::NextFrame{};
    if (!shopViewCanvas) co_return;
    for (auto* fitter :
         shopViewCanvas->GetSceneObject().GetComponentsInChildren<Velkor::Tools::AdjustGridLayoutCellSize>(true))
        fitter->UpdateCellSize();
}

// The page moves one frame after the opening, once the views are active; the opening steps
// ("open shop", the banner) are not run a second time for it.
void SubShopController::OpenShopOnPage(int page) {
    OpenShop();
    engine::Ref<SubShopController> self(this);
    Velkor::Tools::Sequence::Create()
        .AddFrameDelay(1)
        .AddAction([self, page] {
            if (!self || !self->MultiPages) return;
            // Pages are counted from zero here and from one in the paged view, so page 1 becomes
            // SetCurrentPage(2). Without MultiPages the shop opens and no page is turned.
            if (engine::PagedRect* view = self->GetCurrentScrollView()) view->SetCurrentPage(page + 1);
        })
        .Run();
}

void SubShopController::CloseShop() {
    ShopController::CloseShop();
    isOpen_ = false;
    GameEvents::OnCloseShop.Raise();
}

// The category view passes its current page minus one, so a view that reports page 0 sends -1;
// that is taken as the first page.
void SubShopController::OnShopPageChangeEvent(int i) { ShopController::OnShopPageChangeEvent(i < 0 ? 0 : i); }

SubShopItem* SubShopController::GetSubShopItem(const std::string& id) const {
    return dynamic_cast<SubShopItem*>(GetItem(id));
}

std::vector<SubShopItem*> SubShopController::GetAllSubShopItem() const {
    std::vector<SubShopItem*> all;
    // An item of another type leaves a null in the list, because the typed lookup fails for it;
    // AllSkins filters these out.
    for (const auto& item : items)
        if (item) all.push_back(GetSubShopItem(item->id));
    return all;
}

// The result is a separate list of borrowed pointers, so a caller may unlock items while walking
// through it.
std::vector<ShopItem*> SubShopController::LockedOf(int pageIndex) const {
    std::vector<ShopItem*> found;
    for (const auto& item : items)
        if (item && item->pageIndex == pageIndex && !item->IsUnlocked()) found.push_back(item.Get());
    return found;
}

bool SubShopController::HasUnlockableSkinsLeft(int pageIndex) const { return !LockedOf(pageIndex).empty(); }

ShopItem* SubShopController::GetRandomUnlockableSkinItem(int pageIndex) const {
    const auto locked = LockedOf(pageIndex);
    // Tested before the draw, so the random choice gets a list with at least one element.
    if (locked.empty()) {
        engine::Debug::LogError("There is no item to unlock");
        return nullptr;
    }
    return _ExtensionMethods::RandomElement(locked);
}

SkinItem* SubShopController::GetRandomUnlockableSkin(int pageIndex) { return GetRandomUnlockableSkinItem(pageIndex); }

ShopItem* SubShopController::UnlockRandomSkin(int pageIndex) {
    ShopItem* item = GetRandomUnlockableSkinItem(pageIndex);
    if (!item) return nullptr;
    // The check applies to the one skin drawn; if it refuses, null is returned and no other skin
    // is tried.
    if (!item->CanUnlock()) {
        engine::Debug::LogError("Cannot unlock SubShopItem " + item->Name());
        return nullptr;
    }
    item->Unlock(true);
    return item;
}

void SubShopController::UnlockAllShopItemsPerPage(int pageIndex) {
    for (ShopItem* item : LockedOf(pageIndex)) item->Unlock(true);
}

void SubShopController::UnlockAllSkins() {
    // Unlike the per-page unlock, this does not filter by lock state, so Unlock(true) also reaches
    // skins that are already unlocked.
    for (const auto& item : items)
        if (item) item->Unlock(true);
}

void SubShopController::LockAllItemsButFirst() {
    if (items.empty()) return;
    // Each category returns to its default before the locking starts. The loop begins at 1, so
    // with five items indices 1 to 4 are locked and index 0 is left as it is.
    for (ShopCategory& category : categories) SelectDefaultItem(&category);
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i]) items[i]->Lock();
}

SkinItem* SubShopController::GetSkin(const std::string& id) { return GetSubShopItem(id); }

SkinItem* SubShopController::GetSelectedSkin() { return GetSelectedItem(static_cast<const ShopCategory*>(nullptr)); }

std::vector<SkinItem*> SubShopController::AllSkins() {
    std::vector<SkinItem*> all;
    for (SubShopItem* item : GetAllSubShopItem())
        if (item) all.push_back(item);
    return all;
}

// The returned token is what UnsubscribeItemSelected needs to remove this handler, so the caller
// has to keep it.
int SubShopController::SubscribeItemSelected(std::function<void(const std::string&)> handler) {
    return OnItemSelected.AddListener(std::move(handler));
}

void SubShopController::UnsubscribeItemSelected(int token) { OnItemSelected.RemoveListener(token); }

}  // namespace Velkor::ZUL::Shop
