/*
 * Builds a working shop inside a test: plain rows become item assets, and a controller wired to
 * hand-made canvas and cell templates shows them. Construction has a fixed order, since the
 * controller takes the pointers that the template step leaves behind, and its object is activated
 * only once everything is assigned. The shop is not initialised by the constructor; a test calls
 * Init when it is ready and then looks up items, cells and pages by id through the controller.
 * Item assets belong to the fixture, while the controller is handed plain pointers to them.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PagedRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shop/items/ShopStore.h"
#include "shop/skins/SubShopController.h"
#include "shop/skins/SubShopItem.h"
#include "shop/skins/SubShopItemUI.h"
#include "shop/views/CategoryScrollViewManager.h"
#include "shop/views/ShopPageUIRefs.h"
#include "shop/views/ShopViewCanvasReferencer.h"

namespace shop_test {

namespace Shop = Velkor::ZUL::Shop;

// The rows are filled by position, so the order of these fields matters: {"ball_7", 3, Normal, 2,
// 3} has to spell out nbRewarded to reach adsNeeded.
struct ItemRow {
    std::string id;
    int page = 0;
    Shop::ShopItemType type = Shop::ShopItemType::Normal;
    int nbRewarded = 2;
    int adsNeeded = 0;
};

// Four pages as the game has them: page 0 for coins, 1 rewarded, 2 special levels, 3 rare.
inline std::vector<ItemRow> GameLikeItems() {
    // Rows that stop early keep the defaults above: ball_3 is Rewarded with nbRewarded 2, while
    // ball_4 sets 3.
    return {{"ball_0", 0}, {"ball_1", 0}, {"ball_2", 0},
            {"ball_3", 1, Shop::ShopItemType::Rewarded}, {"ball_4", 1, Shop::ShopItemType::MultiRewarded, 3},
            {"ball_5", 2}, {"ball_6", 2},
            {"ball_7", 3, Shop::ShopItemType::Normal, 2, 3}};
}

// The registry (analytics and ads over the recorded SDKs), a shop screen built in code from
// small templates, and the game's shop controller over the given items.
class ShopWorld {
public:
    // Declared first, so it is constructed before the other members and destroyed after them.
    AdsTesting::AdsFixture ads;
    // Owns the items. Each sits behind its own pointer, so growth of the vector does not move an
    // item the shop already refers to.
    std::vector<std::unique_ptr<Shop::SubShopItem>> assets;
    Shop::SubShopController* shop = nullptr;
    Shop::ShopViewCanvasReferencer* canvas = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    explicit ShopWorld(const std::vector<ItemRow>& rows = GameLikeItems(), int pages = 4) {
        ads.Start();
        BuildCanvas();
        BuildTemplates(pages);
        auto& object = engine::SceneObject::Create("SubShopController");
        // Kept inactive while the fields are filled, so that activation finds the category, its
        // pages, the cell template and the items in place.
        object.SetActive(false);
        shop = &object.AddComponent<Shop::SubShopController>();
        shop->MultiPages = true;
        // Needs the one category that a new controller already has; view_ was set by
        // BuildTemplates.
        shop->categories.front().template_ = view_;
        // Pages are numbered from 0 and share one template, so four pages accept rows with page 0
        // to 3.
        for (int i = 0; i < pages; ++i)
            shop->categories.front().pages.emplace_back("page " + std::to_string(i), i, page_);
        shop->shopItemUi = cell_;
        for (const auto& row : rows) shop->items.emplace_back(Make(row));
        object.SetActive(true);
    }

    Shop::SubShopItem* Make(const ItemRow& row) {
        auto item = std::make_unique<Shop::SubShopItem>();
        item->id = row.id;
        item->itemName = row.id + " name";
        item->pageIndex = row.page;
        item->type = row.type;
        item->nbRewarded = row.nbRewarded;
        item->adsWatchedTimeNeeded = row.adsNeeded;
        assets.push_back(std::move(item));
        return assets.back().get();
    }

    void Init() { shop->Init(); }
    Shop::SubShopItem& Item(const std::string& id) { return *shop->GetSubShopItem(id); }
    // The lookups are dereferenced directly, so the id must belong to a row and its cell must
    // exist as a SubShopItemUI.
    Shop::SubShopItemUI& Cell(const std::string& id) { return *dynamic_cast<Shop::SubShopItemUI*>(Item(id).shopItemUi()); }
    engine::PagedRect& Pages() { return *shop->GetCurrentScrollView(); }
    engine::testing::Harness& H() { return ads.H(); }

private:
    void BuildCanvas() {
        auto& rect = engine::RectTransform::Create("ShopCanvas");
        canvasGroup = &rect.GetSceneObject().AddComponent<engine::CanvasGroup>();
        canvas = &rect.GetSceneObject().AddComponent<Shop::ShopViewCanvasReferencer>();
        auto& label = engine::RectTransform::Create("NbItemsUnlocked", &rect.GetSceneObject());
        canvas->NbItemsUnlockedText = &label.GetSceneObject().AddComponent<engine::Text>();
    }

    void BuildTemplates(int) {
        auto& templates = engine::SceneObject::Create("templates");
        // An inactive parent keeps the view, page and cell below it inactive, as patterns and not
        // as live parts of the screen.
        templates.SetActive(false);
        auto& view = engine::RectTransform::Create("view", &templates);
        view_ = &view.GetSceneObject().AddComponent<Shop::CategoryScrollViewManager>();
        view_->pagedRect = &view.GetSceneObject().AddComponent<engine::PagedRect>();
        auto& page = engine::RectTransform::Create("page", &templates);
        page_ = &page.GetSceneObject().AddComponent<Shop::ShopPageUIRefs>();
        page_->cellsHolder = &engine::RectTransform::Create("cells", &page.GetSceneObject());
        auto& cell = engine::RectTransform::Create("cell", &templates);
        cell_ = &cell.GetSceneObject().AddComponent<Shop::SubShopItemUI>();
        cell_->randomUnlockAnimationIndicator = &engine::SceneObject::Create("highlight", &cell.GetSceneObject());
        cell_->notificationUIImage = &engine::SceneObject::Create("badge", &cell.GetSceneObject());
        cell_->SelectedUIHolder = &engine::SceneObject::Create("selected", &cell.GetSceneObject());
        auto& adsButton = engine::RectTransform::Create("adsButton", &cell.GetSceneObject());
        cell_->adsUnlockButton = &adsButton.GetSceneObject().AddComponent<engine::Button>();
        auto& adsText = engine::RectTransform::Create("adsTime", &cell.GetSceneObject());
        cell_->adsTimeText = &adsText.GetSceneObject().AddComponent<engine::Text>();
        auto& count = engine::RectTransform::Create("count", &cell.GetSceneObject());
        cell_->multiRewardedCountText = &count.GetSceneObject().AddComponent<engine::Text>();
    }

    Shop::CategoryScrollViewManager* view_ = nullptr;
    Shop::ShopPageUIRefs* page_ = nullptr;
    Shop::SubShopItemUI* cell_ = nullptr;
};

// Reads the saved flag from the store instead of asking the item, so a test can tell what was
// persisted; an id with nothing stored counts as locked.
inline bool StoredUnlocked(const std::string& id) {
    return Shop::ShopStore::GetBool(Shop::GenericShopItem::ItemUnlockedKey + id, false);
}

}  // namespace shop_test
