#pragma once
#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "shop/items/ShopItem.h"

namespace engine {
class Template;
}

namespace Velkor::ZUL::Shop {

class SubShopItemUI;

// A ball skin: a shop item that carries the model the ball wears.
class SubShopItem : public ShopItem {
public:
    engine::Ref<engine::Template> ballModelTemplate;
    engine::Ref<SubShopItemUI> _SubShopItemUI;

    SubShopItemUI* GetSubShopItemUI();
    engine::Template* BallModelTemplate() const override { return ballModelTemplate.Get(); }
};

}  // namespace Velkor::ZUL::Shop
