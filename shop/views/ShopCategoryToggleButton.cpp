/*
 * Paints a category tab as selected or not and passes its tap to the shop controller. The tab does
 * not remember whether it is selected: the caller decides that through UpdateUI, and OnClick
 * leaves the look alone.
 */
#include "shop/views/ShopCategoryToggleButton.h"

#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "shop/controller/ShopController.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg =
    engine::reflect::Register<ShopCategoryToggleButton, engine::Behaviour>("Velkor.ZUL.Shop.ShopCategoryToggleButton")
        .Field("index", &ShopCategoryToggleButton::index)
        .Field("BorderImg", &ShopCategoryToggleButton::BorderImg)
        .Field("BGImg", &ShopCategoryToggleButton::BGImg)
        .Field("LogoImg", &ShopCategoryToggleButton::LogoImg)
        .Field("BorderSelectedMat", &ShopCategoryToggleButton::BorderSelectedMat)
        .Field("BorderNotSelectedMat", &ShopCategoryToggleButton::BorderNotSelectedMat)
        .Field("BGSelectedMat", &ShopCategoryToggleButton::BGSelectedMat)
        .Field("BGNotSelectedMat", &ShopCategoryToggleButton::BGNotSelectedMat)
        .Field("LogoSelectedMat", &ShopCategoryToggleButton::LogoSelectedMat)
        .Field("LogoNotSelectedMat", &ShopCategoryToggleButton::LogoNotSelectedMat)
        .Method("OnClick", &ShopCategoryToggleButton::OnClick);
}  // namespace

void ShopCategoryToggleButton::UpdateUI(bool selected) {
    if (BorderImg) BorderImg->material = selected ? BorderSelectedMat : BorderNotSelectedMat;
    if (BGImg) BGImg->material = selected ? BGSelectedMat : BGNotSelectedMat;
    // Despite their names, the two logo values are colours, so the logo is tinted while the border
    // and background swap materials.
    if (LogoImg) LogoImg->color = selected ? LogoSelectedMat : LogoNotSelectedMat;
}

void ShopCategoryToggleButton::OnClick() {
    // The index must match a position in the controller's category list; with no controller the
    // tap does nothing.
    if (ShopController* controller = ShopController::Instance()) controller->ShowCategory(index);
}

}  // namespace Velkor::ZUL::Shop
