#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "shop/views/ShopItemUI.h"

namespace engine {
class Button;
}

namespace Velkor::ZUL::Shop {

class SubShopController;
class SubShopItem;

// A skin's cell, with a button that unlocks the skin after enough watched rewarded ads.
class SubShopItemUI : public ShopItemUI {
public:
    engine::Ref<engine::Button> adsUnlockButton;
    engine::Ref<SubShopItem> _SubShopItem;
    static inline engine::Ref<SubShopController> _shopController;

    void UpdateUI() override;
    SubShopItem* GetSubShopItem();
    void OnAdsUnlockButtonClick(const std::string& place);

private:
    void OnAdWatched(const std::string& itemId);
};

}  // namespace Velkor::ZUL::Shop
