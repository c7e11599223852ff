#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Velkor::ZUL::Shop {

class SubShopController;

// The wallet, as the shop shows it.
class ShopViewMoneyDisplay : public engine::Behaviour {
public:
    engine::Ref<engine::Text> moneyText;

    void OnEnable() override;
    void OnDisable() override;
    void OnCoinAmountChanged(int amount);
    void OnCoinAmountChanged_Fake(int amount) { OnCoinAmountChanged(amount); }

private:
    GameEventSubscriptions subscriptions_;
};

// The shown page's title, in the game's language.
class ShopPageTitleLocalize : public engine::Behaviour {
public:
    engine::Ref<engine::Text> _text;
    static inline engine::Ref<SubShopController> _shopController;

    static bool GetTermFromPageIndex(int index, std::string& term);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { OnOpenShop(); }
    void OnOpenShop();
    void OnShopPageChange(int pageIndex);

private:
    void ShowTitle(int pageIndex);
    int pageListener_ = 0;
    int openListener_ = 0;
};

// A page's grid is measured again once it has been shown, when its size is final.
class FixPageLayout : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Velkor::ZUL::Shop
