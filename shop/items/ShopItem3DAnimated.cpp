/*
 * Registers the animated model kind and builds it on top of ShopItem3D's constructor.
 */
#include "shop/items/ShopItem3DAnimated.h"

#include "engine/anim/AnimatorController.h"
#include "engine/assets/Template.h"
#include "engine/render/Texture.h"
#include "framework/reflection/FieldTypes.h"

namespace Velkor::ZUL::Shop {

namespace {
auto Registration() {
    auto r = Velkor::Tools::ReflectedType<ShopItem3DAnimated, ShopItem3D>("Velkor.ZUL.Shop.ShopItem3DAnimated");
    // ShopItem3D is the only base given to the registration, so the ShopItemAnimation fields are
    // added by this call, ahead of the model's own four.
    ShopItemAnimation::DescribeFields<ShopItem3DAnimated>(r);
    r.Field("animate3DObject", &ShopItem3DAnimated::animate3DObject)
        .Field("object3DUnlockedTrigger", &ShopItem3DAnimated::object3DUnlockedTrigger)
        .Field("object3DUnlockingTrigger", &ShopItem3DAnimated::object3DUnlockingTrigger)
        .Field("object3DLockedTrigger", &ShopItem3DAnimated::object3DLockedTrigger);
    return r;
}
const auto reg = Registration();
}  // namespace

ShopItem3DAnimated::ShopItem3DAnimated(std::string id_, std::string name, engine::Ref<engine::Sprite> picture,
                                       engine::Ref<engine::Template> model, engine::Vector3 offset)
    : ShopItem3D(std::move(id_), std::move(name), std::move(model), offset) {
    // ShopItem3D's constructor takes no picture, and an inherited member cannot appear in the
    // initialiser list, so it is assigned here.
    previewImage = std::move(picture);
}

}  // namespace Velkor::ZUL::Shop
