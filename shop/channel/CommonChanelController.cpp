#include "shop/channel/CommonChanelController.h"

#include "engine/reflect/Reflect.h"
#include "game/basics/InventoryManager.h"
#include "game/modes/GameModeManager.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "shop/controller/ShopController.h"
#include "shop/items/ShopItem.h"

namespace {
const auto reg = engine::reflect::Register<CommonChanelController, engine::Behaviour>("CommonChanelController");
}

// It sits in shop/ rather than beside the channel layer: it reaches the shop, the modes and
// the wallet, and the channel layer builds without any of them.
void CommonChanelController::Start() {
    if (!ChannelAdsManager::IsCommonChannel()) return;
    auto* shop = Velkor::ZUL::Shop::ShopController::Instance();
    if (!shop || shop->items.empty()) return;
    for (const auto& item : shop->items)
        if (item) item->Unlock(true);
    if (auto* modes = GameModeManager::Instance())
        for (GameMode mode : {GameMode::speed, GameMode::star, GameMode::pipe}) modes->UnlockGameMode(mode);
    InventoryManager::SetCoinAmount(GiveawayCoins);
}
