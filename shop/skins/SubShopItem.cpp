/*
 * Registers the ball skin with its model field and links it to its shop cell.
 */
#include "shop/skins/SubShopItem.h"

#include "engine/assets/Template.h"
#include "framework/reflection/FieldTypes.h"
#include "shop/skins/SubShopItemUI.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = Velkor::Tools::ReflectedType<SubShopItem, ShopItem>("SubShopItem")
                     .Field("ballModelTemplate", &SubShopItem::ballModelTemplate);
}

SubShopItemUI* SubShopItem::GetSubShopItemUI() {
    // Looked up again while the reference is empty; a cell of another type gives null.
    if (!_SubShopItemUI) _SubShopItemUI = dynamic_cast<SubShopItemUI*>(shopItemUi());
    return _SubShopItemUI.Get();
}

}  // namespace Velkor::ZUL::Shop
