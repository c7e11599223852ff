/*
 * Recolours the shop's page elements whenever the page changes. Awake subscribes to the shop
 * controller's page event and OnDestroy unsubscribes, while Start finds the title text among the
 * children. Each page index then selects a colour from the configured lists, and a tween per
 * target carries it there over colorTransitionTime.
 */
#include "shop/screens/DynamicColorController.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/basics/SkinShop.h"
#include "shop/skins/SubShopController.h"
#include "shop/views/CategoryScrollViewManager.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<DynamicColorController, engine::Behaviour>("DynamicColorController")
                     .Field("colorTransitionTime", &DynamicColorController::colorTransitionTime)
                     .Field("background", &DynamicColorController::background)
                     .Field("backgroundGradient", &DynamicColorController::backgroundGradient)
                     .Field("randomUnlockSelectionMaterial", &DynamicColorController::randomUnlockSelectionMaterial)
                     .Field("pageColors", &DynamicColorController::pageColors)
                     .Field("pageColorsGradient", &DynamicColorController::pageColorsGradient);

// Works on anything with a color member, hence images, texts and materials alike. A missing target
// is skipped, and both tween callbacks test the Ref again because the target may be destroyed
// while the fade runs.
template <class T>
void FadeGraphic(const engine::Ref<T>& target, const engine::Color& to, float seconds) {
    if (!target) return;
    engine::Tweens::ToColor([target] { return target ? target->color : engine::Color::White(); },
                            [target](const engine::Color& c) {
                                if (target) target->color = c;
                            },
                            to, seconds)
        .SetTarget(*target);
}
}  // namespace

// The controller reference is static, so instances share it and the lookup is repeated only while
// it is empty. If the service is not a SubShopController the cast gives null and nothing is
// subscribed.
void DynamicColorController::Awake() {
    if (!_shopController) _shopController = dynamic_cast<SubShopController*>(SkinShop::Service());
    if (_shopController)
        listener_ = _shopController->OnShopPageChange.AddListener([this](int index) { OnShopPageChange(index); });
}

// The listener captures this, so it has to be removed before the object goes away. A zero
// listener_ means none was added.
void DynamicColorController::OnDestroy() {
    if (_shopController && listener_) _shopController->OnShopPageChange.RemoveListener(listener_);
}

// The title is found by object name, inactive children included, and the first match wins. Until
// it is found, page changes skip the title and still fade the other targets.
void DynamicColorController::Start() {
    auto* view = GetSceneObject().GetComponentInChildren<CategoryScrollViewManager>(true);
    if (!view) return;
    for (auto* text : view->GetSceneObject().GetComponentsInChildren<engine::Text>(true))
        if (text->GetSceneObject().Name() == "PageTitleText") {
            _pageTitleText = text;
            return;
        }
}

// Only the page colours decide whether a page has colours; a gradient list configured
// shorter leaves the gradient as it is rather than reading past its end.
void DynamicColorController::OnShopPageChange(int index) {
    if (index < 0 || index >= int(pageColors.size())) return;
    const engine::Color colour = pageColors[size_t(index)];
    FadeGraphic(_pageTitleText, colour, colorTransitionTime);
    FadeGraphic(background, colour, colorTransitionTime);
    if (index < int(pageColorsGradient.size()))
        FadeGraphic(backgroundGradient, pageColorsGradient[size_t(index)], colorTransitionTime);
    FadeGraphic(randomUnlockSelectionMaterial, colour, colorTransitionTime);
}

}  // namespace Velkor::ZUL::Shop
