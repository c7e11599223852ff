#include "game/modes/CommonChanelController.h"

#include "engine/reflect/Reflect.h"
#include "game/basics/InventoryManager.h"
#include "game/modes/GameModeManager.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "shop/controller/ShopController.h"
#include "shop/items/ShopItem.h"

namespace {
const auto reg = engine::reflect::Register<CommonChanelController, engine::Behaviour>("CommonChanelController");
}

// It sits with the modes rather than the channel layer: the channel layer may not reach the
// mode manager, and the modes may reach the shop and the wallet.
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
