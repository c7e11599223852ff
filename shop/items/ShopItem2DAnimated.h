#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "shop/items/GenericShopItem.h"
#include "shop/items/ShopItemAnimation.h"

namespace Velkor::ZUL::Shop {

// A picture item whose preview and cell are animated; the shop itself reads none of the
// animation fields, they are for the kinds a game derives.
class ShopItem2DAnimated : public ShopItem2D, public ShopItemAnimation {
public:
    ShopItem2DAnimated() = default;
    ShopItem2DAnimated(std::string id, std::string name, engine::Ref<engine::Sprite> picture);
};

}  // namespace Velkor::ZUL::Shop
