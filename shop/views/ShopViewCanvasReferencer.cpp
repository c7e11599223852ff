/*
 * Opens and closes the shop screen, refreshes it when it is enabled, and reports the visit to
 * analytics. OpenShopAnimated activates the object and raises OnOpenShop; CloseShopAnimated leads
 * to CloseShop, either through the closing animation or directly. Once enabled, a routine waits
 * for the controller before drawing. The opening time is a static, set on opening and read from
 * OnDisable to work out how long the shop was open.
 */
#include "shop/views/ShopViewCanvasReferencer.h"

#include "analytics/center/AnalyticsCenter.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/services/ServicesManager.h"
#include "framework/threading/GameTimer.h"
#include "shop/controller/ShopController.h"
#include "shop/views/ShopItemUI.h"

namespace Velkor::ZUL::Shop {

namespace {
namespace A = Velkor::Services::ExternalServices::Analytics;

const auto reg =
    engine::reflect::Register<ShopViewCanvasReferencer, engine::Behaviour>("Velkor.ZUL.Shop.ShopViewCanvasReferencer")
        .Field("NbItemsUnlockedText", &ShopViewCanvasReferencer::NbItemsUnlockedText)
        .Field("SelectedItemNameText", &ShopViewCanvasReferencer::SelectedItemNameText)
        .Field("SelectedItemNameDescription", &ShopViewCanvasReferencer::SelectedItemNameDescription)
        .Field("SelectedItemPreviewImage", &ShopViewCanvasReferencer::SelectedItemPreviewImage)
        .Field("animator", &ShopViewCanvasReferencer::animator)
        .Field("shopItemUi", &ShopViewCanvasReferencer::shopItemUi)
        .Method("CloseShop", &ShopViewCanvasReferencer::CloseShop);

// The time is static and outlives the screen object, so it is cleared on its own.
const engine::StaticReset reset_([] { ShopAnalyticsEvents::lastOpenedMenuTime = 0.f; });

// Gives null, with an error logged, until the services are initialised; the callers then drop
// their event rather than queue it.
A::AnalyticsCenter* ReadyAnalytics() {
    auto* services = Velkor::Services::ServicesManager::Instance();
    if (!services || !services->IsInitialized()) {
        engine::Debug::LogError("Services Manager is not initialized yet");
        return nullptr;
    }
    return services->GetService<A::AnalyticsCenter>();
}
}  // namespace

void ShopViewCanvasReferencer::OpenShopAnimated() {
    if (animator) animator->SetTrigger("Open");
    GetSceneObject().SetActive(true);
    ShopAnalyticsEvents::OpenShop();
    if (ShopController* controller = ShopController::Instance()) controller->OnOpenShop.Raise();
}

void ShopViewCanvasReferencer::CloseShopAnimated() {
    // Without an animation nothing would ever end the closing, so it ends here.
    if (animator && animator->controller) animator->SetTrigger("Close");
    else CloseShop();
}

void ShopViewCanvasReferencer::CloseShop() {
    GetSceneObject().SetActive(false);
    if (ShopController* controller = ShopController::Instance()) controller->OnCloseShop.Raise();
}

void ShopViewCanvasReferencer::OnEnable() { StartRoutine(RefreshWhenShopReady()); }

// The code after the wait uses the controller without a check, so the wait must stay first. It has
// no time limit.
engine::Routine ShopViewCanvasReferencer::RefreshWhenShopReady() {
    while (!(ShopController::Existing() && ShopController::Existing()->IsInitialized())) co_await engine::NextFrame{};
    ShopController* controller = ShopController::Instance();
    controller->UpdateRefs();
    controller->UpdateShopUI();
    controller->SetSelectedPreviewItem(controller->GetSelectedItem(controller->GetActiveCategory()), true);
}

// The close event is sent here and not in CloseShop, so a screen disabled in another way is
// reported as well.
void ShopViewCanvasReferencer::OnDisable() { ShopAnalyticsEvents::CloseShop(); }

void ShopAnalyticsEvents::OpenShop() {
    // Stored before the analytics are asked for, so the length of the visit is right even if the
    // open event is dropped.
    lastOpenedMenuTime = Velkor::Tools::GameTimer::GetTime();
    if (auto* analytics = ReadyAnalytics()) analytics->SendGamePlayEvent("open shop", 1);
}

void ShopAnalyticsEvents::CloseShop() {
    // Opened at 12 and closed at 19.5 gives a "time" of 7.5.
    const float seconds = Velkor::Tools::GameTimer::GetTime() - lastOpenedMenuTime;
    auto* analytics = ReadyAnalytics();
    if (!analytics) return;
    auto parameters = std::make_shared<A::EventParameters>();
    parameters->Add("time", seconds);
    analytics->SendGamePlayEvent("close shop", 1, parameters);
}

}  // namespace Velkor::ZUL::Shop
