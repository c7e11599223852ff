/*
 * Picks Show or Hide by comparing the coin amount with the skin price, once in Start and again on
 * each coin change heard while enabled. Skin unlocks and the shop closing move the badge directly
 * without looking at the price, so the latest event decides.
 */
#include "game/screens/SkinNotificationSticker.h"

#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "shop/screens/UnlockRandomItemCoins.h"

namespace {
const auto reg = engine::reflect::Register<SkinNotificationSticker, NotificationSticker>("SkinNotificationSticker")
                     .Field("unlockRandomItemCoins", &SkinNotificationSticker::unlockRandomItemCoins);
}

void SkinNotificationSticker::Start() { OnCoinAmountChanged(InventoryManager::CoinAmount()); }

void SkinNotificationSticker::OnEnable() {
    subscriptions_.Add(GameEvents::OnSkinUnlocked, [this] { OnSkinUnlocked(); });
    subscriptions_.Add(GameEvents::OnCoinAmountChanged, [this](int amount) { OnCoinAmountChanged(amount); });
    subscriptions_.Add(GameEvents::OnOpenShop, [this] { OnOpenShop(); });
    subscriptions_.Add(GameEvents::OnCloseShop, [this] { OnCloseShop(); });
}

void SkinNotificationSticker::OnDisable() { subscriptions_.Clear(); }

void SkinNotificationSticker::OnCoinAmountChanged(int amount) {
    // Without a price source the price counts as 0, so an amount of 0 already shows the badge.
    const int price = unlockRandomItemCoins ? unlockRandomItemCoins->SkinPrice() : 0;
    // Having exactly the price is enough: at a price of 100, 99 coins hide the badge and 100 show
    // it.
    if (amount < price) Hide();
    else Show();
}
