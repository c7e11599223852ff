/*
 * Names the seventeen materials of the shop and empties a palette that holds fewer than that.
 */
#include "shop/views/ShopMaterialPaletteAsset.h"

#include "engine/reflect/Reflect.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<ShopMaterialPaletteAsset, Velkor::Tools::MaterialPaletteAsset>(
    "Velkor.ZUL.Shop.ShopMaterialPaletteAsset");
}

const std::vector<std::string>& ShopMaterialPaletteAsset::MaterialNames() {
    static const std::vector<std::string> names = {
        "BackButtonBgMat", "BgMat", "LockedBorderMat", "LockedBgMat", "MiscUIMat", "PageButtonMat",
        "RandomButtonBorderMat", "RandomButtonLeftMat", "RandomButtonRightMat", "SelectedBorderMat", "ShadowMat",
        "TextMat", "TopBgMat", "UnlockedBgMat", "UnlockedBorderMat", "TitleBgMat", "SelectedBgMat"};
    return names;
}

void ShopMaterialPaletteAsset::Validate() {
    MaterialPaletteAsset::Validate();
    // Only the count is compared: 16 materials are too few for the 17 names, while 17 pass
    // whatever they are. Both lists are cleared together so that neither keeps entries without the
    // other.
    if (materials.size() < MaterialNames().size()) {
        materials.clear();
        materialNames.clear();
    }
}

}  // namespace Velkor::ZUL::Shop
