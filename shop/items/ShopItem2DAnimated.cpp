/*
 * Registers the animated picture kind for reflection and fills in its basic fields on
 * construction.
 */
#include "shop/items/ShopItem2DAnimated.h"

#include "engine/anim/AnimatorController.h"
#include "engine/render/Texture.h"
#include "framework/reflection/FieldTypes.h"

namespace Velkor::ZUL::Shop {

namespace {
auto Registration() {
    auto r = Velkor::Tools::ReflectedType<ShopItem2DAnimated, ShopItem2D>("Velkor.ZUL.Shop.ShopItem2DAnimated");
    // The registration names only ShopItem2D as base, so the fields inherited from
    // ShopItemAnimation have to be listed separately.
    ShopItemAnimation::DescribeFields<ShopItem2DAnimated>(r);
    return r;
}
const auto reg = Registration();
}  // namespace

ShopItem2DAnimated::ShopItem2DAnimated(std::string id_, std::string name, engine::Ref<engine::Sprite> picture) {
    id = std::move(id_);
    itemName = std::move(name);
    previewImage = std::move(picture);
}

}  // namespace Velkor::ZUL::Shop
