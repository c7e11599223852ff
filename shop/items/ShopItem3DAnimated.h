/*
 * Joins the model item with the shared animation fields and adds a switch and trigger names for
 * the model itself.
 */
#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "shop/items/ShopItem3D.h"
#include "shop/items/ShopItemAnimation.h"

namespace Velkor::ZUL::Shop {

// A model item whose preview, cell and model are animated.
class ShopItem3DAnimated : public ShopItem3D, public ShopItemAnimation {
public:
    ShopItem3DAnimated() = default;
    ShopItem3DAnimated(std::string id, std::string name, engine::Ref<engine::Sprite> picture,
                       engine::Ref<engine::Template> model, engine::Vector3 offset);

    bool animate3DObject = true;
    // These defaults equal the cell triggers in ShopItemAnimation but are separate fields, so
    // changing one set leaves the other alone.
    std::string object3DUnlockedTrigger = "Unlocked";
    std::string object3DUnlockingTrigger = "Unlocking";
    std::string object3DLockedTrigger = "Locked";
};

}  // namespace Velkor::ZUL::Shop
