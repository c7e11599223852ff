#include "shop/skins/SubShopItemUI.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/basics/SkinShop.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "shop/skins/SubShopController.h"
#include "shop/skins/SubShopItem.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<SubShopItemUI, ShopItemUI>("SubShopItemUI")
                     .Field("adsUnlockButton", &SubShopItemUI::adsUnlockButton)
                     .Method("OnAdsUnlockButtonClick", &SubShopItemUI::OnAdsUnlockButtonClick);
}

// One cell template serves every page, so the button shows only on skins that are sold for
// counted ads (a count to reach) and only until they are unlocked.
void SubShopItemUI::UpdateUI() {
    ShopItemUI::UpdateUI();
    ShopItem* shown = item();
    if (adsUnlockButton && shown)
        adsUnlockButton->GetSceneObject().SetActive(!shown->IsUnlocked() && shown->adsWatchedTimeNeeded > 0);
}

SubShopItem* SubShopItemUI::GetSubShopItem() {
    if (_SubShopItem) return _SubShopItem.Get();
    if (!_shopController) _shopController = dynamic_cast<SubShopController*>(SkinShop::Service());
    SubShopItem* found = _shopController && item() ? _shopController->GetSubShopItem(item()->id) : nullptr;
    if (!found) found = dynamic_cast<SubShopItem*>(item());
    _SubShopItem = found;
    return found;
}

void SubShopItemUI::OnAdsUnlockButtonClick(const std::string& place) {
    ShopItem* shown = item();
    if (!shown) return;
    // The cell may be rebuilt while the ad plays; the answer goes to the item by id.
    const std::string id = shown->id;
    engine::Ref<SubShopItemUI> self(this);
    ChannelAdsManager::showRewarded(place, [self, id](bool watched) {
        if (watched && self) self->OnAdWatched(id);
    });
}

void SubShopItemUI::OnAdWatched(const std::string& itemId) {
    ShopItem* shown = item();
    if (!shown || shown->id != itemId) return;
    const int watched = ChannelAdsManager::AddAdsWatchedTime_SkinUnlock(itemId);
    if (watched >= shown->adsWatchedTimeNeeded) {
        shown->Unlock(true);
        shown->Select();
    }
    shown->UpdateUI();
}

}  // namespace Velkor::ZUL::Shop
