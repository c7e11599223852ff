#pragma once
#include <string>

#include "shop/roulette/UnlockRandomItemButton.h"

namespace Velkor::ZUL::Shop {

// The game's roulette button; it keeps the package's behaviour.
class SubUnlockRandomItemButton : public UnlockRandomItemButton {};

// The game's rewarded roulette: the ad's reward raises the game's rewarded event and
// starts the roulette.
class SubUnlockRandomRewardedItemButton : public SubUnlockRandomItemButton {
public:
    void UpdateButtonState() override;
    void Onclick() override;
    void OnRewardedLoaded(const std::string& error);
    void OnRewardedWatched();
};

}  // namespace Velkor::ZUL::Shop
