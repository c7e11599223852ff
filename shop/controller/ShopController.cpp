/*
 * Builds the shop's views out of its categories, pages and items, and runs selection, preview,
 * unlocking and opening. BaseInit gathers the screen's references, creates the cells and then
 * restores each category's selection, which comes last because it redraws cells and previews an
 * item. The selectedItem map and activeCategory are the state the other methods turn on, and an
 * item's status is worked out from that map. Changes go out through EventDispatcher, the
 * controller's own events and analytics. Page numbers are zero-based here and one-based in
 * PagedRect, so calls between the two add or subtract one.
 */
#include "shop/controller/ShopController.h"

#include <algorithm>

#include "analytics/center/AnalyticsCenter.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Find.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/events/EventDispatcher.h"
#include "framework/logging/ShellLog.h"
#include "framework/sequences/Sequence.h"
#include "framework/services/ServicesManager.h"
#include "framework/ui/AdjustGridLayoutCellSize.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "shop/items/ShopItem.h"
#include "shop/renderers/ShopRendererController.h"
#include "shop/items/ShopStore.h"
#include "shop/views/CategoryScrollViewManager.h"
#include "shop/views/ShopItemUI.h"
#include "shop/views/ShopPageUIRefs.h"
#include "shop/views/ShopViewCanvasReferencer.h"

namespace Velkor::ZUL::Shop {

namespace {
using Velkor::Tools::EventDispatcher;
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;
namespace A = Velkor::Services::ExternalServices::Analytics;

// The registration runs during static initialisation, as the initialiser of this constant. The
// strings are the lookup names and are separate from the C++ names, so a member renamed in code
// has to keep its string if data using the old name is still to match.
const auto reg =
    engine::reflect::Register<ShopController, engine::Behaviour>("Velkor.ZUL.Shop.ShopController")
        .Field("shopViewCanvas", &ShopController::shopViewCanvas)
        .Field("NbItemsUnlockedText", &ShopController::NbItemsUnlockedText)
        .Field("SelectedItemNameText", &ShopController::SelectedItemNameText)
        .Field("SelectedItemNameDescription", &ShopController::SelectedItemNameDescription)
        .Field("SelectedItemPreviewImage", &ShopController::SelectedItemPreviewImage)
        .Field("shopItemUi", &ShopController::shopItemUi)
        .Field("items", &ShopController::items)
        .Field("MultiPages", &ShopController::MultiPages)
        .Field("canPreviewLockedItems", &ShopController::canPreviewLockedItems)
        .Field("useDifferentViewForSelectedItem", &ShopController::useDifferentViewForSelectedItem)
        .Field("useCategories", &ShopController::useCategories)
        .Field("categories", &ShopController::categories)
        .Field("moveCategoryScrollViewDownIfCategoriesEnabled", &ShopController::moveCategoryScrollViewDownIfCategoriesEnabled)
        .Field("categoryScrollviewOffset", &ShopController::categoryScrollviewOffset)
        .Field("defaultCategoryTemplate", &ShopController::defaultCategoryTemplate)
        .Method("OpenShop", &ShopController::OpenShop)
        .Method("CloseShop", &ShopController::CloseShop)
        .Method("OpenShopOnPage", &ShopController::OpenShopOnPage)
        .Method("UnlockAllItems", &ShopController::UnlockAllItems)
        .Method("LockAllItems", &ShopController::LockAllItems)
        .Method("ResetNewItems", &ShopController::ResetNewItems);

// Null when there is no services manager or it has no analytics center, so callers test the result
// before reporting.
A::AnalyticsCenter* Analytics() {
    auto* services = Velkor::Services::ServicesManager::Instance();
    return services ? services->GetService<A::AnalyticsCenter>() : nullptr;
}

// The cast gives null for an object whose transform is not a RectTransform; callers then skip the
// layout step.
engine::RectTransform* RectOf(engine::SceneObject& object) {
    return dynamic_cast<engine::RectTransform*>(&object.GetTransform());
}

// Looks at direct children only and keeps their order. FillCells depends on that order, since it
// pairs cell i with item i; children without the component are skipped and take no index.
template <class T>
std::vector<T*> ChildrenWith(engine::Transform& parent) {
    std::vector<T*> found;
    for (size_t i = 0; i < parent.ChildCount(); ++i)
        if (auto* c = parent.GetChild(i)->GetSceneObject().GetComponent<T>()) found.push_back(c);
    return found;
}
}  // namespace

// A new shop starts with one category, so the methods that fall back on categories.front() have
// something to find.
ShopController::ShopController() { categories.emplace_back(ShopCategory::MAIN_CATEGORY_NAME, nullptr); }

ShopController* ShopController::Existing() { return engine::FindObjectOfType<ShopController>(true); }

void ShopController::Awake() { SetInstance(this); }

void ShopController::BaseInit() {
    // The shop draws its items as pictures: the preview renderer is made and removed again.
    if (auto* renderer = renderer3D()) engine::DestroyImmediate(renderer->GetSceneObject());
    // The reference is cleared along with the destroyed object, so the next renderer3D() call gets
    // a renderer again instead of returning the removed one.
    _renderer3D.Reset();
    isInitialized_ = false;
    // Empty references and items without an id go first. The id is the key for an item's stored
    // state and for GetItem, so an item without one could not be told apart from others.
    std::erase_if(items, [](const engine::Ref<ShopItem>& item) { return !item || item->id.empty(); });
    UpdateRefs();
    CreateItemsUI(false);
    // Has to follow CreateItemsUI, which sets the active category and ties items to their cells.
    // SelectItem needs both to redraw the cell and to decide whether the item is previewed.
    RestoreSelections();
    isInitialized_ = true;
    OnShopInitialized.Raise();
}

// A stored id that names no item, or an item no longer unlocked, falls back to the
// category's default: selecting "whatever the id finds" could leave the category bare or
// select in another category.
void ShopController::RestoreSelections() {
    for (ShopCategory& category : categories) {
        auto held = selectedItem.find(category.name);
        // A selection already held in memory wins over the stored one, so running BaseInit again
        // does not select the item, or notify about it, a second time.
        if (held != selectedItem.end() && held->second && !held->second->id.empty()) continue;
        const std::string stored = ShopStore::GetString(ItemSelectedKey + category.saveKey, "");
        ShopItem* item = stored.empty() ? nullptr : GetItem(stored);
        const bool usable = item && item->categoryName == category.name && item->IsUnlocked();
        if (usable) SelectItem(item);
        else SelectDefaultItem(&category);
    }
}

// The page title is refreshed only once BaseInit has finished, as the view it belongs to is made
// there. The first enabling skips the full redraw, and each later one does it.
void ShopController::OnEnable() {
    if (isInitialized_) {
        ShopCategory* category = GetActiveCategory();
        if (category && category->instance && category->instance->pageTitleText)
            category->instance->pageTitleText->text = GetCurrentPageName();
    }
    if (FirstEnable) FirstEnable = false;
    else UpdateShopUI();
}

// Fills in only the references that are still empty, so a text, image or cell prefab assigned
// directly on the controller takes precedence over the one the canvas offers. Calling it again is
// therefore cheap and changes nothing already set.
void ShopController::UpdateRefs() {
    // A canvas counts only when its object belongs to a scene. Otherwise the reference is dropped
    // and the first canvas found in a scene replaces it; with none, the remaining references stay
    // as they were.
    if (!shopViewCanvas || !shopViewCanvas->GetSceneObject().GetScene()) {
        shopViewCanvas.Reset();
        for (auto* canvas : engine::FindObjectsOfType<ShopViewCanvasReferencer>(true))
            if (canvas->GetSceneObject().GetScene()) {
                shopViewCanvas = canvas;
                break;
            }
        if (!shopViewCanvas) return;
    }
    if (!NbItemsUnlockedText) NbItemsUnlockedText = shopViewCanvas->NbItemsUnlockedText;
    if (!SelectedItemNameText) SelectedItemNameText = shopViewCanvas->SelectedItemNameText;
    if (!SelectedItemNameDescription) SelectedItemNameDescription = shopViewCanvas->SelectedItemNameDescription;
    if (!SelectedItemPreviewImage) SelectedItemPreviewImage = shopViewCanvas->SelectedItemPreviewImage;
    if (!shopItemUi) shopItemUi = shopViewCanvas->shopItemUi;
}

// Builds or refreshes the views of all categories. With forceDestroyAllItems false, existing
// views, pages and cells are reused and only the surplus is removed, which is how UnlockAllItems
// and LockAllItems refresh the shop. The active category goes back to the first one in either
// case.
void ShopController::CreateItemsUI(bool forceDestroyAllItems) {
    activeCategory = categories.empty() ? std::string() : categories.front().name;
    if (shopViewCanvas) {
        auto& root = shopViewCanvas->GetSceneObject().GetTransform();
        auto views = ChildrenWith<CategoryScrollViewManager>(root);
        // Without the force flag only views beyond the number of categories go: with 3 categories
        // and 4 views, the view at index 3 is destroyed. The list was collected beforehand, so
        // destroying children does not shift the indexes of this loop.
        for (size_t i = 0; i < views.size(); ++i)
            if (forceDestroyAllItems || i >= categories.size()) engine::DestroyImmediate(views[i]->GetSceneObject());
    }
    // One category that cannot be built ends the whole method, so later categories are not built
    // and listeners are not told that the cells are filled.
    for (ShopCategory& category : categories)
        if (!BuildCategory(category, forceDestroyAllItems)) return;
    // The action runs after this method has returned, so it holds a Ref and tests it, in case the
    // controller is gone a frame later.
    if (!engine::Application::IsEditor()) {
        // The cells' sizes are fitted once the new cells have been laid out, a frame on.
        engine::Ref<ShopController> self(this);
        Velkor::Tools::Sequence::Create()
            .AddFrameDelay(1)
            .AddAction([self] {
                if (self) self->AutoAdjustCellSize();
            })
            .Run();
    }
    EventDispatcher::Trigger(SHOP_CELLS_FILLED_NOTIFICATION);
    OnShopCellsCreated.Raise();
}

// Reuses the category's view or makes one from its template, then builds its pages. The category's
// own template comes before the shop's default. False means there is no template, no page or no
// canvas, and nothing has been created at that point.
bool ShopController::BuildCategory(ShopCategory& category, bool forceDestroyAllItems) {
    CategoryScrollViewManager* templ = category.Template();
    if (!templ) templ = defaultCategoryTemplate.Get();
    if (!templ || category.pages.empty() || !shopViewCanvas) return false;
    if (!category.instance) {
        auto* view = engine::Instantiate(*templ, &shopViewCanvas->GetSceneObject().GetTransform());
        view->GetSceneObject().SetName(category.name + " Scrollview");
        // The anchors stretch the view across the full width and the lower 60% of its parent, and
        // zero offsets put its edges exactly on them: under a parent 1000 units high, the view is
        // 600 high.
        if (auto* rect = RectOf(view->GetSceneObject())) {
            rect->anchorMin = {0.f, 0.f};
            rect->anchorMax = {1.f, 0.6f};
            rect->SetOffsetMin({0.f, 0.f});
            rect->SetOffsetMax({0.f, 0.f});
        }
        category.instance = view;
    }
    CategoryScrollViewManager& view = *category.instance;
    // The view is given the address of an element of categories. Adding, removing or reordering
    // categories can move that element, so the views need building again after such a change.
    view.category = &category;
    view.categoryScrollviewOffset = categoryScrollviewOffset;
    view.moveCategoryScrollViewDownIfCategoriesEnabled = moveCategoryScrollViewDownIfCategoriesEnabled;
    view.CreateUI();
    // Only the active category's view is switched on here; ShowCategory moves this on later. The
    // comparison is by address, which works because GetActiveCategory returns an element of the
    // same vector.
    view.GetSceneObject().SetActive(GetActiveCategory() == &category);
    // The page count starts again at 0 for each category, so an item's pageIndex is a position
    // within its own category.
    int n = 0;
    for (ShopPage& page : category.pages) BuildPage(view, category, page, n, forceDestroyAllItems);
    // Pagination and dragging need both MultiPages and a second page: one page with MultiPages on
    // gets neither. UpdateDisplay comes last so that it sees both settings.
    if (view.pagedRect) {
        const bool paged = MultiPages && category.pages.size() > 1;
        view.pagedRect->SetShowPagination(paged);
        view.pagedRect->SetUsePageDragging(paged);
        view.pagedRect->UpdateDisplay();
    }
    return true;
}

// Makes the page's object when it has none, numbers the page, then fills it with cells. Because n
// is passed by reference, each call hands the next number on to the following page.
void ShopController::BuildPage(CategoryScrollViewManager& view, ShopCategory& category, ShopPage& page, int& n,
                               bool forceDestroyAllItems) {
    // A page object is made once and kept in page.pageObject, so later builds refresh it. A page
    // without a template is left without an object, and gets cells only if its cellsHolder is set
    // already.
    if (!page.pageObject && page.template_ && view.pagedRect) {
        auto* made = engine::Instantiate(*page.template_, &view.GetSceneObject().GetTransform());
        if (auto* rect = RectOf(made->GetSceneObject())) view.pagedRect->AddPage(*rect);
        page.pageObject = made;
        page.cellsHolder = made->cellsHolder;
    }
    // The index must be set before ItemsOf is called below, which compares it with each item's
    // pageIndex. Two pages get 0 and 1, and an item with pageIndex 1 lands on the second.
    page.index = n++;
    if (page.pageObject) {
        page.pageObject->GetSceneObject().SetName(page.name);
        page.pageObject->GetSceneObject().GetTransform().SetSiblingIndex(n);
        if (!page.cellsHolder) page.cellsHolder = page.pageObject->cellsHolder;
        if (!engine::Application::IsEditor()) FitPageOnceShown(*page.pageObject);
    }
    FillCells(page, ItemsOf(category, page), forceDestroyAllItems);
}

// Pairs the page's items with the cells in its holder by position, reusing cells, adding missing
// ones and removing the surplus. With 5 items and 3 cells, 2 are created; with 3 items and 5
// cells, the last 2 are destroyed.
void ShopController::FillCells(ShopPage& page, const std::vector<ShopItem*>& pageItems, bool forceDestroyAllItems) {
    if (!page.cellsHolder) return;
    engine::Transform& holder = *page.cellsHolder;
    // The loop relies on the immediate destroy taking the child out of the holder at once. With a
    // deferred destroy the count would stay above zero and the loop would not end.
    if (forceDestroyAllItems)
        while (holder.ChildCount() > 0) engine::DestroyImmediate(holder.GetChild(0)->GetSceneObject());
    std::vector<ShopItemUI*> cells = ChildrenWith<ShopItemUI>(holder);
    for (size_t i = 0; i < pageItems.size(); ++i) {
        if (i >= cells.size()) {
            // Without a cell prefab the items that have a cell are still filled, and the rest
            // simply get none.
            if (!shopItemUi) break;
            cells.push_back(engine::Instantiate(*shopItemUi, &holder));
        }
        ShopItemUI& cell = *cells[i];
        ShopItem& item = *pageItems[i];
        cell.GetSceneObject().SetName(item.id);
        // Item and cell are linked both ways here. The item's shopItemUi() and shopController()
        // then answer from these references without searching, and a reused cell is moved over to
        // its new item.
        cell._shopController = this;
        item._shopController = this;
        cell.SetItem(&item);
        item._shopItemUi = &cell;
        if (item.IsUnlocked()) item.status(ShopItemStatus::Unlocked);
        SaveItem(&item);
    }
    for (size_t i = pageItems.size(); i < cells.size(); ++i) engine::DestroyImmediate(cells[i]->GetSceneObject());
}

// Whatever height the page's template or a layout pass gave it, a page view fills its paged
// view's height once it is shown and its layout has had a frame to settle.
void ShopController::FitPageOnceShown(ShopPageUIRefs& pageView) {
    engine::Ref<ShopPageUIRefs> view(&pageView);
    // The wait also ends when the view no longer exists, as otherwise the sequence would go on
    // waiting for it. The action tests the reference once more, since a frame passes in between.
    Velkor::Tools::Sequence::Create()
        .WaitUntil([view] { return !view || view->GetSceneObject().ActiveInHierarchy(); })
        .AddFrameDelay(1)
        .AddAction([view] {
            if (!view) return;
            if (auto* rect = RectOf(view->GetSceneObject())) {
                // Only the vertical offsets are cleared, and the horizontal margins stay: an
                // OffsetMin of (20, -150) becomes (20, 0).
                rect->SetOffsetMin({rect->OffsetMin().x, 0.f});
                rect->SetOffsetMax({rect->OffsetMax().x, 0.f});
            }
        })
        .Run();
}

// With MultiPages, an item belongs to the page when both its page index and its category name
// match. Without it, neither is looked at and the result is every non-null item, in list order.
std::vector<ShopItem*> ShopController::ItemsOf(const ShopCategory& category, const ShopPage& page) const {
    std::vector<ShopItem*> found;
    for (const auto& item : items)
        if (item && (!MultiPages || (item->pageIndex == page.index && item->categoryName == category.name)))
            found.push_back(item.Get());
    return found;
}

// Makes the item its category's selection, stores the choice and announces it. True means the item
// is selected afterwards, including when it already was; a locked item or one whose category is
// unknown gives false. A null item stands for the first in the list.
bool ShopController::SelectItem(ShopItem* item) {
    if (!item && !items.empty()) item = items.front().Get();
    if (!item) return false;
    ShopCategory* category = GetCategory(item->categoryName);
    ShopItem* current = GetSelectedItem(category);
    // Selecting the current item again sends no notification. The preview may have moved to a
    // locked item meanwhile, so it is brought back to the selected one.
    if (current && current->id == item->id) {
        if (canPreviewLockedItems && current != previewingItem.Get()) SetSelectedPreviewItem(current, false);
        return true;
    }
    if (!item->IsUnlocked()) {
        ShellLog::Log(LogSource::Shop, "Item `" + item->id + "' is not unlocked: Can not select");
        return false;
    }
    if (!category) return false;
    // The map has to change before either item is redrawn, because GenericShopItem::status()
    // compares with it. From here on the new item reads as Selected and the old one as Unlocked.
    selectedItem[category->name] = item;
    item->status(ShopItemStatus::Selected);
    if (ShopItemUI* cell = item->shopItemUi()) cell->EnableNewItemNotificationUI(false);
    item->UpdateUI();
    SaveItem(item);
    if (current) {
        current->status(ShopItemStatus::Unlocked);
        current->UpdateUI();
        SaveItem(current);
    }
    // RestoreSelections reads this entry back under the same key, built from the category's
    // saveKey, while the map above uses the category's name.
    ShopStore::SetString(ItemSelectedKey + category->saveKey, item->id);
    // There is one preview for the whole shop, so a selection made in a category that is not
    // showing leaves it alone.
    if (category == GetActiveCategory()) SetSelectedPreviewItem(item, false);
    ShellLog::Log(LogSource::Shop, "Selected item: " + item->id);
    if (auto* analytics = Analytics()) analytics->SetUserProperty("shop item " + item->categoryName, item->id);
    EventDispatcher::Trigger(SHOP_ITEM_SELECTED_NOTIFICATION, item->id);
    OnItemSelected.Invoke(item->id);
    return true;
}

// An item that is already selected returns early here, so unlike the overload above, this call
// does not bring the preview back to it.
bool ShopController::SelectItem(const std::string& itemId) {
    ShopItem* item = GetItem(itemId);
    if (!item) return false;
    ShopItem* current = GetSelectedItem(GetCategory(item->categoryName));
    if (current && current->id == itemId) return true;
    return SelectItem(item);
}

// The default is the first item in the list with this category's name, so the order of items
// decides it. It is unlocked first, without a notification, because SelectItem refuses a locked
// item.
void ShopController::SelectDefaultItem(ShopCategory* category) {
    if (!category) return;
    auto first = std::find_if(items.begin(), items.end(),
                              [category](const engine::Ref<ShopItem>& i) { return i && i->categoryName == category->name; });
    if (first == items.end()) return;
    ShopItem& item = **first;
    if (!item.IsUnlocked()) item.Unlock(false);
    item.Select();
    SaveItem(&item);
}

// Shows the item in the preview image and texts without changing the selection. Showing the same
// item again does nothing, except when forced or in the editor.
void ShopController::SetSelectedPreviewItem(ShopItem* item, bool force) {
    if (!item) return;
    if (item == previewingItem.Get() && !force && !engine::Application::IsEditor()) return;
    // The previous item's cell is put back first. A locked one was drawn as if unlocked while
    // previewed, so it is redrawn from its real status; an unlocked one needs a change only if
    // selected items look different.
    if (ShopItem* previous = previewingItem.Get()) {
        if (ShopItemUI* cell = previous->shopItemUi()) {
            if (!previous->IsUnlocked()) cell->UpdateUI();
            else if (useDifferentViewForSelectedItem) cell->AutoSetUIForState(ShopItemStatus::Unlocked);
        }
    }
    if (ShopItemUI* cell = item->shopItemUi()) {
        // A locked item is previewed with the unlocked look, so the player sees the item itself.
        // Its stored state is not touched.
        const ShopItemStatus status = item->status();
        cell->SetUIForState(status == ShopItemStatus::Locked ? ShopItemStatus::Unlocked : status,
                            SelectedItemPreviewImage.Get(), SelectedItemNameText.Get(), SelectedItemNameDescription.Get());
    }
    previewingItem = item;
}

bool ShopController::UnlockItem(ShopItem* item, bool displayNotificationUI) {
    if (!item || !item->Unlock(displayNotificationUI)) return false;
    EventDispatcher::Trigger(SHOP_ITEM_UNLOCKED_NOTIFICATION, item->id);
    SaveItem(item);
    return true;
}

bool ShopController::UnlockItem(const std::string& itemId, bool displayNotificationUI) {
    return UnlockItem(GetItem(itemId), displayNotificationUI);
}

bool ShopController::IsItemUnlocked(ShopItem* item) { return item && item->status() == ShopItemStatus::Unlocked; }

bool ShopController::CanUnlockItem(ShopItem* item) { return item && item->CanUnlock(); }

// The notification and the event go out even when previewing is off, so listeners can react to the
// click in their own way.
void ShopController::ClickedLocked(ShopItem* item) {
    if (!item) return;
    if (canPreviewLockedItems) SetSelectedPreviewItem(item, false);
    EventDispatcher::Trigger(LOCKED_SHOP_ITEM_CLICKED_NOTIFICATION, item->id);
    OnLockedItemClicked.Invoke(item->id);
}

void ShopController::UpdateShopUI() { UpdateShopUI(true); }

// With false, the cells are left alone and only the counter is renewed. Unlock and Lock use that,
// as they redraw their own cell. The counter reads, for example, 3/12 for three unlocked items out
// of twelve.
void ShopController::UpdateShopUI(bool updateAllItems) {
    ShellLog::Log(LogSource::Shop, std::string("Updating global UI (updateAllItems = ") +
                                       (updateAllItems ? "True" : "False") + ")");
    int unlocked = 0;
    for (const auto& item : items) {
        if (!item) continue;
        if (item->IsUnlocked()) ++unlocked;
        if (updateAllItems) item->UpdateUI();
    }
    if (NbItemsUnlockedText) NbItemsUnlockedText->text = std::to_string(unlocked) + "/" + std::to_string(items.size());
    EventDispatcher::Trigger(SHOP_UI_UPDATED_NOTIFICATION);
    OnShopUIUpdate.Raise();
}

// The banner is hidden even when there is no canvas to open. CloseShop shows it again, so the two
// calls belong together.
void ShopController::OpenShop() {
    if (shopViewCanvas) shopViewCanvas->OpenShopAnimated();
    ChannelAdsManager::hideBanner();
}

void ShopController::OpenShopOnPage(int page) {
    OpenShop();
    if (engine::PagedRect* view = MultiPages ? GetCurrentScrollView() : nullptr) view->SetCurrentPage(page + 1);
}

// The category is shown before the page is set, since GetCurrentScrollView returns the active
// category's view. Page 2 becomes page 3 of the PagedRect. Without useCategories the shop just
// opens.
void ShopController::OpenShopOnCategory(ShopCategory* category, int page) {
    OpenShop();
    if (!useCategories) return;
    ShowCategory(category);
    if (engine::PagedRect* view = GetCurrentScrollView()) view->SetCurrentPage(page + 1);
}

// An index outside the list returns before OpenShop, so the shop stays closed.
void ShopController::OpenShopOnCategory(int category, int page) {
    if (category < 0 || category >= int(categories.size())) return;
    OpenShopOnCategory(&categories[size_t(category)], page);
}

void ShopController::OpenShopOnCategory(const std::string& category, int page) {
    OpenShopOnCategory(GetCategory(category), page);
}

void ShopController::CloseShop() {
    if (shopViewCanvas) shopViewCanvas->CloseShopAnimated();
    ChannelAdsManager::showBanner();
}

ShopRendererController* ShopController::renderer3D() {
    if (!_renderer3D) _renderer3D = ShopRendererController::GetOrCreateRenderer("ShopRenderer", true, false, true);
    return _renderer3D.Get();
}

ShopItem* ShopController::GetItem(const std::string& id) const {
    for (const auto& item : items)
        if (item && item->id == id) return item.Get();
    return nullptr;
}

// Accepts a category's name or its saveKey; the first category matching either one is returned.
ShopCategory* ShopController::GetCategory(const std::string& name) {
    for (ShopCategory& category : categories)
        if (category.name == name || category.saveKey == name) return &category;
    return nullptr;
}

// An empty activeCategory is set to the first category's name on the way, so later calls agree. A
// name that fits no category gives null.
ShopCategory* ShopController::GetActiveCategory() {
    if (activeCategory.empty()) {
        if (categories.empty()) return nullptr;
        activeCategory = categories.front().name;
    }
    for (ShopCategory& category : categories)
        if (category.name == activeCategory) return &category;
    return nullptr;
}

// Null stands for the first category, which is what the default argument asks for.
ShopItem* ShopController::GetSelectedItem(const ShopCategory* category) {
    if (!category) category = categories.empty() ? nullptr : &categories.front();
    if (!category) return nullptr;
    auto found = selectedItem.find(category->name);
    return found == selectedItem.end() ? nullptr : found->second.Get();
}

ShopItem* ShopController::GetSelectedItem(const std::string& category) {
    ShopCategory* found = GetCategory(category);
    // The test is needed because passing null on would return the first category's selection for
    // an unknown name.
    return found ? GetSelectedItem(found) : nullptr;
}

engine::PagedRect* ShopController::GetCurrentScrollView() {
    ShopCategory* category = GetActiveCategory();
    return category && category->instance ? category->instance->pagedRect.Get() : nullptr;
}

ShopPage* ShopController::GetCurrentPage() {
    ShopCategory* category = GetActiveCategory();
    if (!category || category->pages.empty()) return nullptr;
    engine::PagedRect* view = GetCurrentScrollView();
    // The number is made zero-based and kept within the list: with 3 pages, a view at page 5 gives
    // index 2 and one at page 0 gives index 0. The empty list is ruled out above, as clamp needs
    // an upper bound no lower than the lower one.
    const int at = std::clamp((view ? view->CurrentPage() : 1) - 1, 0, int(category->pages.size()) - 1);
    return &category->pages[size_t(at)];
}

std::string ShopController::GetCurrentPageName() {
    ShopPage* page = GetCurrentPage();
    return page && !page->name.empty() ? page->name : "Items";
}

int ShopController::GetNbNewItems() const {
    return int(std::count_if(items.begin(), items.end(),
                             [](const engine::Ref<ShopItem>& i) { return i && i->IsNewlyUnlocked(); }));
}

int ShopController::CountUnlockedItems() const {
    return int(std::count_if(items.begin(), items.end(),
                             [](const engine::Ref<ShopItem>& i) { return i && i->IsUnlocked(); }));
}

// Compares addresses, so it finds only an element of categories itself; a copy of a category gives
// -1.
int ShopController::PositionOf(const ShopCategory* category) const {
    for (size_t i = 0; i < categories.size(); ++i)
        if (&categories[i] == category) return int(i);
    return -1;
}

// Switches the views, the preview and then the listeners over to this category. The active name
// changes first, so listeners that ask for the current page or view already get the new
// category's.
void ShopController::ShowCategory(const ShopCategory* category) {
    if (!category) return;
    activeCategory = category->name;
    for (ShopCategory& each : categories)
        if (each.instance) each.instance->GetSceneObject().SetActive(each.name == category->name);
    const int position = PositionOf(category);
    SetSelectedPreviewItem(GetSelectedItem(category), false);
    OnShopCategoryChangeEvent(position);
    engine::PagedRect* view = category->instance ? category->instance->pagedRect.Get() : nullptr;
    // Listeners receive the page zero-based, and a category without a view reports page 0.
    OnShopPageChangeEvent((view ? view->CurrentPage() : 1) - 1);
}

void ShopController::ShowCategory(int index) {
    if (index >= 0 && index < int(categories.size())) ShowCategory(&categories[size_t(index)]);
}

void ShopController::ShowCategoryNamed(const std::string& name) {
    for (ShopCategory& category : categories)
        if (category.name == name) return ShowCategory(&category);
}

// Clears the new-item mark in both places: the stored flag, so that it does not come back, and the
// badge on the cell now.
void ShopController::ResetNewItems() {
    for (const auto& item : items) {
        if (!item) continue;
        ShopStore::Delete(GenericShopItem::ShowUnlockNotificationUIKey + item->id);
        if (ShopItemUI* cell = item->shopItemUi(); cell && cell->notificationUIImage)
            cell->notificationUIImage->SetActive(false);
    }
}

// Items are unlocked without a notification, and one that CanUnlock() refuses stays locked. The
// rebuild keeps existing cells, and the closing update redraws them and the counter.
void ShopController::UnlockAllItems() {
    for (const auto& item : items)
        if (item) item->Unlock(false);
    UpdateRefs();
    CreateItemsUI(false);
    UpdateShopUI();
}

void ShopController::LockAllItems() {
    for (const auto& item : items)
        if (item) item->Lock();
    UpdateRefs();
    CreateItemsUI(false);
    UpdateShopUI();
}

void ShopController::AutoAdjustCellSize() {
    if (!shopViewCanvas) return;
    for (auto* fitter :
         shopViewCanvas->GetSceneObject().GetComponentsInChildren<Velkor::Tools::AdjustGridLayoutCellSize>(false))
        fitter->UpdateCellSize();
}

}  // namespace Velkor::ZUL::Shop
