/*
 * Keeps one category's paged view and the shop controller in step, and builds the row of category
 * tabs. Each enabling reports the current page, and starts a wait for the controller if page
 * changes are not yet being followed; after that, changes take the same path through
 * UpdateShopPageName. The paged container counts from one and the controller from zero, so the
 * conversion is made before that call. The tab row is built separately by CreateUI, which compares
 * names with category to find the selected tab.
 */
#include "shop/views/CategoryScrollViewManager.h"

#include <algorithm>
#include <vector>

#include "analytics/events/CommonEvents.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shop/controller/ShopController.h"
#include "shop/items/ShopCategory.h"
#include "shop/views/ShopCategoryToggleButton.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg =
    engine::reflect::Register<CategoryScrollViewManager, engine::Behaviour>("Velkor.ZUL.Shop.CategoryScrollViewManager")
        .Field("pageTitleText", &CategoryScrollViewManager::pageTitleText)
        .Field("pagedRect", &CategoryScrollViewManager::pagedRect)
        .Field("togglesBG", &CategoryScrollViewManager::togglesBG)
        .Field("togglesHolder", &CategoryScrollViewManager::togglesHolder)
        .Field("toggleButtonTemplate", &CategoryScrollViewManager::toggleButtonTemplate)
        .Field("moveCategoryScrollViewDownIfCategoriesEnabled",
               &CategoryScrollViewManager::moveCategoryScrollViewDownIfCategoriesEnabled)
        .Field("categoryScrollviewOffset", &CategoryScrollViewManager::categoryScrollviewOffset)
        .Field("forceContinuousUpdateContentPosition", &CategoryScrollViewManager::forceContinuousUpdateContentPosition)
        .Field("content", &CategoryScrollViewManager::content)
        .Method("CloseShop", &CategoryScrollViewManager::CloseShop);

// Keeps the horizontal offsets: a minimum of (12, 30) and a maximum of (-8, -5) become (12, 0) and
// (-8, 0).
void ZeroVerticalOffsets(engine::RectTransform& rect) {
    rect.SetOffsetMin({rect.OffsetMin().x, 0.f});
    rect.SetOffsetMax({rect.OffsetMax().x, 0.f});
}
}  // namespace

// The wait starts at every enabling until it has found the shop: a view built hidden (any
// category but the shown one) loses its routine with its object's deactivation, and would
// otherwise never follow its pages.
void CategoryScrollViewManager::OnEnable() {
    // Zero means that no listener is attached yet. An unfinished wait is stopped before a new one
    // starts, since two of them could each add a listener and only the last token would be kept.
    if (!listener_) {
        StopRoutine(wait_);
        wait_ = StartRoutine(ListenWhenShopReady());
    }
    if (category) Velkor::Services::ExternalServices::Analytics::CommonEvents::OpenMenu("shop category " + category->name);
    // Page 1 of the container is index 0 for the controller; a view without a container also
    // reports 0.
    UpdateShopPageName(pagedRect ? pagedRect->CurrentPage() - 1 : 0);
}

engine::Routine CategoryScrollViewManager::ListenWhenShopReady() {
    while (!(ShopController::Existing() && ShopController::Existing()->IsInitialized())) co_await engine::NextFrame{};
    // Without a container listener_ stays zero, so the next enabling waits again. The handler
    // captures a bare this, which is why OnDestroy removes it.
    if (pagedRect)
        listener_ = pagedRect->PageChanged.AddListener([this](int page, int previous) { OnPageChangedEvent(page, previous); });
}

void CategoryScrollViewManager::OnDestroy() {
    if (pagedRect && listener_) pagedRect->PageChanged.RemoveListener(listener_);
}

void CategoryScrollViewManager::Update() {
    if (forceContinuousUpdateContentPosition && content) ZeroVerticalOffsets(*content);
}

void CategoryScrollViewManager::UpdateShopPageName(int pageIndex) {
    ShopController* controller = ShopController::Instance();
    if (!controller) return;
    if (pageTitleText) pageTitleText->text = controller->GetCurrentPageName();
    controller->OnShopPageChangeEvent(pageIndex);
}

void CategoryScrollViewManager::OnPageChangedEvent(int page, int) { UpdateShopPageName(page - 1); }

void CategoryScrollViewManager::CreateUI() {
    ShopController* controller = ShopController::Instance();
    if (!togglesBG || !controller) return;
    togglesBG->SetActive(controller->useCategories);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&GetSceneObject().GetTransform())) {
        // With categories in use and the default offset of 55, the top offset becomes -55 to make
        // room for the tabs; otherwise it is 0.
        const bool down = controller->useCategories && moveCategoryScrollViewDownIfCategoriesEnabled;
        rect->SetOffsetMax({rect->OffsetMax().x, down ? -categoryScrollviewOffset : 0.f});
    }
    if (!controller->useCategories || !togglesHolder) return;
    // The buttons are gathered before any is destroyed, so removing one cannot shift the child
    // positions still to be read.
    std::vector<ShopCategoryToggleButton*> buttons;
    for (size_t i = 0; i < togglesHolder->ChildCount(); ++i)
        if (auto* b = togglesHolder->GetChild(i)->GetSceneObject().GetComponent<ShopCategoryToggleButton>()) buttons.push_back(b);
    const size_t count = controller->categories.size();
    // Existing tabs are reused. With five buttons and three categories, the last two are destroyed
    // and the resize drops their dangling pointers; with two buttons, the loop below creates the
    // third.
    for (size_t i = count; i < buttons.size(); ++i) engine::DestroyImmediate(buttons[i]->GetSceneObject());
    buttons.resize(std::min(buttons.size(), count));
    for (size_t i = 0; i < count; ++i) {
        if (i >= buttons.size()) {
            // Without a template the row ends here, with the reused buttons already filled in.
            if (!toggleButtonTemplate) return;
            buttons.push_back(engine::Instantiate(*toggleButtonTemplate, togglesHolder.Get()));
        }
        ShopCategoryToggleButton& button = *buttons[i];
        const ShopCategory& shown = controller->categories[i];
        if (button.LogoImg) button.LogoImg->sprite = shown.toggleButtonSprite;
        // The tab hands this number to ShowCategory when tapped, so it has to follow the order of
        // the controller's categories.
        button.index = int(i);
        button.UpdateUI(category && shown.name == category->name);
    }
}

void CategoryScrollViewManager::CloseShop() {
    if (ShopController* controller = ShopController::Instance()) controller->CloseShop();
}

}  // namespace Velkor::ZUL::Shop
