/*
 * Declares the shop's controller and the state that items, cells and screens share through it. The
 * fields filled from data stand first, followed by the events and then the running state, such as
 * the selection per category and the active category's name. The virtual methods are the points a
 * derived shop can replace, while the overloads taking an id or an index look the object up and
 * pass it on to them. BaseInit must have run before selections and cells can be relied on.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/containers/ShellEvents.h"
#include "framework/singletons/PersistentSingleton.h"
#include "game/basics/GameEvent.h"
#include "shop/items/ShopCategory.h"

namespace engine {
class Image;
class PagedRect;
class Text;
}  // namespace engine

namespace Velkor::ZUL::Shop {

class CategoryScrollViewManager;
class ShopItem;
class ShopItemUI;
class ShopPageUIRefs;
class ShopRendererController;
class ShopViewCanvasReferencer;

// Owns the shop: its items, categories and pages, each category's selection, the screen's
// references, the build of the views and the notifications about all of it.
class ShopController : public Velkor::Tools::PersistentSingleton<ShopController> {
public:
    // The selected, unlocked and locked-clicked notifications carry the item's id; the two about
    // the interface and the cells carry nothing.
    static inline const std::string SHOP_ITEM_SELECTED_NOTIFICATION = "ZUL-ShopItemSelectedNotification";
    static inline const std::string SHOP_ITEM_UNLOCKED_NOTIFICATION = "ZUL-ShopItemUnlockedNotification";
    static inline const std::string LOCKED_SHOP_ITEM_CLICKED_NOTIFICATION = "ZUL-LockedShopItemClickedNotification";
    static inline const std::string SHOP_UI_UPDATED_NOTIFICATION = "ZUL-ShopUIUpdatedNotification";
    static inline const std::string SHOP_CELLS_FILLED_NOTIFICATION = "ZUL-ShopCellsFilledNotification";
    // A prefix: the category's saveKey is appended, so each category with its own saveKey stores
    // its own selected id.
    static inline const std::string ItemSelectedKey = "VelkorShopSelectedItem-";

    ShopController();
    // The shop when one exists, without creating one: for parts that wait for the shop.
    static ShopController* Existing();
    // The scene's shop becomes the singleton as soon as it exists, so that nothing
    // waiting for it makes a second, empty one.
    void Awake() override;

    engine::Ref<ShopViewCanvasReferencer> shopViewCanvas;
    engine::Ref<engine::Text> NbItemsUnlockedText;
    engine::Ref<engine::Text> SelectedItemNameText;
    engine::Ref<engine::Text> SelectedItemNameDescription;
    engine::Ref<engine::Image> SelectedItemPreviewImage;
    // The prefab each new cell is copied from. Without it, only cells already in a page's holder
    // can be filled.
    engine::Ref<ShopItemUI> shopItemUi;
    // The order matters: the first item of a category is its default, and cells are filled in this
    // order.
    std::vector<engine::Ref<ShopItem>> items;
    // When off, items are not divided by page or category, and pagination stays hidden.
    bool MultiPages = false;
    // Lets a click on a locked item show it in the preview; the selection stays where it is.
    bool canPreviewLockedItems = false;
    bool useDifferentViewForSelectedItem = false;
    bool useCategories = false;
    // Views are handed the addresses of these elements, so the list should be complete before the
    // views are built.
    std::vector<ShopCategory> categories;
    bool moveCategoryScrollViewDownIfCategoriesEnabled = true;
    float categoryScrollviewOffset = 55.f;
    // Used for a category that has no template of its own.
    engine::Ref<CategoryScrollViewManager> defaultCategoryTemplate;

    GameEvent<> OnOpenShop, OnCloseShop, OnShopUIUpdate, OnShopCellsCreated, OnShopInitialized;
    // These carry the item's id. OnItemUnlocked is raised from GenericShopItem::ReportUnlock, so
    // it also covers items unlocked without going through the controller.
    Shell::Tools::Extensions::ShellStringEvent OnItemSelected, OnItemUnlocked, OnLockedItemClicked;
    Shell::Tools::Extensions::ShellIntEvent OnShopPageChange, OnShopCategoryChange;

    // The selected item of each category, keyed by the category's name and not by its saveKey. An
    // item's Selected status is derived from this map.
    std::map<std::string, engine::Ref<ShopItem>> selectedItem;
    // The item in the preview, which differs from the selected one while a locked item is being
    // looked at.
    engine::Ref<ShopItem> previewingItem;
    bool FirstEnable = true;
    // Holds a name, not a pointer, so it stays meaningful when the categories vector moves its
    // elements.
    std::string activeCategory;

    bool IsInitialized() const { return isInitialized_; }
    // The shop's preview renderer "ShopRenderer", made when missing.
    ShopRendererController* renderer3D();
    engine::Ref<ShopRendererController> _renderer3D;

    virtual void BaseInit();
    void OnEnable() override;
    virtual void OpenShop();
    virtual void OpenShopOnPage(int page);
    virtual void OpenShopOnCategory(ShopCategory* category, int page);
    virtual void CloseShop();
    virtual void UpdateShopUI();
    virtual void UpdateShopUI(bool updateAllItems);
    virtual bool SelectItem(ShopItem* item);
    virtual void SetSelectedPreviewItem(ShopItem* item, bool force);
    virtual bool UnlockItem(ShopItem* item, bool displayNotificationUI);
    virtual bool IsItemUnlocked(ShopItem* item);
    virtual bool CanUnlockItem(ShopItem* item);
    // Does nothing here. It is called after an item's selection, unlock or cell changes, so a
    // derived shop can save more about the item.
    virtual void SaveItem(ShopItem*) {}
    virtual void SelectDefaultItem(ShopCategory* category);
    virtual void ClickedLocked(ShopItem* item);
    virtual void CreateItemsUI(bool forceDestroyAllItems);
    // The index is the category's position in categories, or -1 for one that is not an element of
    // it.
    virtual void OnShopCategoryChangeEvent(int i) { OnShopCategoryChange.Invoke(i); }
    virtual void OnShopPageChangeEvent(int i) { OnShopPageChange.Invoke(i); }

    ShopItem* GetItem(const std::string& id) const;
    // Returns the list itself, not a copy, so a caller's changes alter the shop. Cells follow only
    // when CreateItemsUI runs again.
    std::vector<engine::Ref<ShopItem>>& GetAllItems() { return items; }
    ShopCategory* GetCategory(const std::string& name);
    ShopCategory* GetActiveCategory();
    ShopItem* GetSelectedItem(const ShopCategory* category = nullptr);
    ShopItem* GetSelectedItem(const std::string& category);
    engine::PagedRect* GetCurrentScrollView();
    ShopPage* GetCurrentPage();
    std::string GetCurrentPageName();
    // An unknown id gives a null item, which the virtual version answers with false.
    bool IsItemUnlocked(const std::string& id) { return IsItemUnlocked(GetItem(id)); }
    bool CanUnlockItem(const std::string& id) { return CanUnlockItem(GetItem(id)); }
    int GetNbNewItems() const;
    int CountUnlockedItems() const;

    // False for an id no item has.
    bool SelectItem(const std::string& itemId);
    bool UnlockItem(const std::string& itemId, bool displayNotificationUI);
    void OpenShopOnCategory(int category, int page);
    void OpenShopOnCategory(const std::string& category, int page);
    void ShowCategory(const ShopCategory* category);
    void ShowCategory(int index);
    void ShowCategoryNamed(const std::string& name);
    void ResetNewItems();
    void UnlockAllItems();
    void LockAllItems();
    void UpdateRefs();
    void AutoAdjustCellSize();

protected:
    // False while BaseInit is running and true once selections are restored, so OnEnable does not
    // touch views that are half built.
    bool isInitialized_ = false;

private:
    void RestoreSelections();
    bool BuildCategory(ShopCategory& category, bool forceDestroyAllItems);
    void BuildPage(CategoryScrollViewManager& view, ShopCategory& category, ShopPage& page, int& n,
                   bool forceDestroyAllItems);
    void FitPageOnceShown(ShopPageUIRefs& pageView);
    void FillCells(ShopPage& page, const std::vector<ShopItem*>& pageItems, bool forceDestroyAllItems);
    std::vector<ShopItem*> ItemsOf(const ShopCategory& category, const ShopPage& page) const;
    int PositionOf(const ShopCategory* category) const;
};

}  // namespace Velkor::ZUL::Shop
