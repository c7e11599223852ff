#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace engine {
class Button;
}
class ButtonAdsAvailable;

namespace Velkor::ZUL::Shop {

class ShopItemUI;

// Unlocks a random locked item of the page shown: the candidates' cells light up one after
// another, each a little faster, and the roulette stops on the cell it unlocks.
class UnlockRandomItemButton : public engine::Behaviour {
public:
    engine::Ref<engine::Button> _button;
    float delayChange = 0.03f;
    float startDelay = 0.4f;
    int nbRepeat = 17;
    int pageIndex = 0;
    bool autoSelectItem = true;

    void OnEnable() override;
    void OnDisable() override {}
    virtual void UpdateButtonState();
    virtual void Onclick();
    virtual engine::Routine UnlockRandomAnimation(std::vector<ShopItemUI*> items, std::function<void()> onFinished);
    virtual std::vector<ShopItemUI*> GetUnlockableItems();
    virtual ShopItemUI* GetNextRandom(const std::vector<ShopItemUI*>& list, ShopItemUI* last);
    bool HasUnlockableItems() const;

protected:
    // The base roulette, for subclasses whose Onclick does something first.
    void StartRoulette(std::function<void()> onFinished = nullptr);
};

// Lets another button start a roulette button, through its own Onclick.
class UnlockRandomItemButtonBridge : public engine::Behaviour {
public:
    engine::Ref<UnlockRandomItemButton> script;
    void OnClick();
};

// A roulette that first shows a rewarded ad and runs only when the ad paid out.
class UnlockRandomRewardedItemButton : public UnlockRandomItemButton {
public:
    engine::Ref<ButtonAdsAvailable> buttonAdsAvailable;

    void OnEnable() override;
    void OnDisable() override {}
    void UpdateButtonState() override;
    void Onclick() override;
    void OnRewardedLoaded(const std::string& error);
};

}  // namespace Velkor::ZUL::Shop
