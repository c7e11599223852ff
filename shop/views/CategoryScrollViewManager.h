#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace engine {
class PagedRect;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace Velkor::ZUL::Shop {

struct ShopCategory;
class ShopCategoryToggleButton;

// The view of one category: a paged container with one page view per page and the title.
class CategoryScrollViewManager : public engine::Behaviour {
public:
    engine::Ref<engine::Text> pageTitleText;
    engine::Ref<engine::PagedRect> pagedRect;
    engine::Ref<engine::SceneObject> togglesBG;
    engine::Ref<engine::RectTransform> togglesHolder;
    engine::Ref<ShopCategoryToggleButton> toggleButtonTemplate;
    bool moveCategoryScrollViewDownIfCategoriesEnabled = true;
    float categoryScrollviewOffset = 55.f;
    // Borrowed from the controller's list, which outlives its views.
    ShopCategory* category = nullptr;
    bool forceContinuousUpdateContentPosition = false;
    engine::Ref<engine::RectTransform> content;

    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    void UpdateShopPageName(int pageIndex);
    void OnPageChangedEvent(int page, int previous);
    // The tab row, shown only when the controller uses categories.
    void CreateUI();
    void CloseShop();

private:
    engine::Routine ListenWhenShopReady();
    int listener_ = 0;
    engine::RoutineHandle wait_;
};

}  // namespace Velkor::ZUL::Shop
