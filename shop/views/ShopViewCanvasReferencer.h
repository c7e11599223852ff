#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace Velkor::ZUL::Shop {

class ShopItemUI;

// The shop screen's root: its opening and closing, and the references the controller binds.
class ShopViewCanvasReferencer : public engine::Behaviour {
public:
    engine::Ref<engine::Text> NbItemsUnlockedText;
    engine::Ref<engine::Text> SelectedItemNameText;
    engine::Ref<engine::Text> SelectedItemNameDescription;
    engine::Ref<engine::Image> SelectedItemPreviewImage;
    engine::Ref<engine::Animator> animator;
    engine::Ref<ShopItemUI> shopItemUi;

    void OpenShopAnimated();
    void CloseShopAnimated();
    // The closing animation's last event.
    void CloseShop();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine RefreshWhenShopReady();
};

// The shop screen's opening and closing as gameplay analytics.
class ShopAnalyticsEvents {
public:
    static inline float lastOpenedMenuTime = 0.f;
    static void OpenShop();
    static void CloseShop();
};

}  // namespace Velkor::ZUL::Shop
