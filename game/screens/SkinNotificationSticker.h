#pragma once
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/screens/NotificationSticker.h"

namespace Velkor::ZUL::Shop {
class UnlockRandomItemCoins;
}

// The shop button's "new" sticker: up while the next coin skin is affordable and after
// every skin unlock, down when the shop closes.
class SkinNotificationSticker : public NotificationSticker {
public:
    engine::Ref<Velkor::ZUL::Shop::UnlockRandomItemCoins> unlockRandomItemCoins;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCoinAmountChanged(int amount);
    void OnSkinUnlocked() { Show(); }
    void OnCloseShop() { Hide(); }
    void OnOpenShop() {}

private:
    GameEventSubscriptions subscriptions_;
};

