/*
 * Sells roulette runs for coins at a price that moves along a configured list with each purchase.
 * The position in the list is kept in preferences, so it survives a restart. A click checks the
 * wallet and the candidates, starts the roulette button on the same object, then charges, advances
 * the price and refreshes the display; too few coins flash a fading message instead.
 */
#include "shop/screens/UnlockRandomItemCoins.h"

#include <algorithm>

#include "engine/anim/Ease.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "shop/roulette/UnlockRandomItemButton.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<UnlockRandomItemCoins, engine::Behaviour>("UnlockRandomItemCoins")
                     .Field("unlockButtonText", &UnlockRandomItemCoins::unlockButtonText)
                     .Field("skinPrices", &UnlockRandomItemCoins::skinPrices)
                     .Field("_notEnoughText", &UnlockRandomItemCoins::_notEnoughText)
                     .Field("_notificationCanvas", &UnlockRandomItemCoins::_notificationCanvas)
                     .Method("OnClickedUnlockItem", &UnlockRandomItemCoins::OnClickedUnlockItem);
}  // namespace

int UnlockRandomItemCoins::SkinPricesIndex() { return engine::Prefs::GetInt(SkinPricesIndexKey, 0); }

void UnlockRandomItemCoins::SkinPricesIndex(int value) { engine::Prefs::SetInt(SkinPricesIndexKey, value); }

// An index outside the list gives the last price: with prices 100, 200, 300, index 2 costs 300,
// and so does index 3 and beyond. An empty list makes the run free.
int UnlockRandomItemCoins::SkinPrice() const {
    if (skinPrices.empty()) return 0;
    const int index = SkinPricesIndex();
    return index >= 0 && index < int(skinPrices.size()) ? skinPrices[size_t(index)] : skinPrices.back();
}

void UnlockRandomItemCoins::Start() {
    ShowPrice();
    UpdateUIOnShow();
}

void UnlockRandomItemCoins::OnEnable() { UpdateNotificationCanvas(); }

void UnlockRandomItemCoins::ShowPrice() {
    if (unlockButtonText) unlockButtonText->text = std::to_string(SkinPrice());
}

// Only the alpha is cleared, so the message stays in place, invisible, until CoinNotEnough fades
// it.
void UnlockRandomItemCoins::UpdateUIOnShow() {
    if (_notEnoughText) _notEnoughText->color.a = 0.f;
}

// Depends on both the wallet and the current price, so it is called again after a purchase changes
// them.
void UnlockRandomItemCoins::UpdateNotificationCanvas() {
    if (_notificationCanvas) _notificationCanvas->SetActive(InventoryManager::CoinAmount() >= SkinPrice());
}

// Coins are charged only when a roulette run starts: a page with nothing left to win would
// otherwise take the price for nothing.
void UnlockRandomItemCoins::OnClickedUnlockItem() {
    // Read once, so the amount checked is the amount charged even though the index advances below.
    const int price = SkinPrice();
    if (InventoryManager::CoinAmount() < price) {
        CoinNotEnough();
        UpdateNotificationCanvas();
        return;
    }
    auto* roulette = GetSceneObject().GetComponent<UnlockRandomItemButton>();
    if (!roulette || roulette->GetUnlockableItems().empty()) return;
    roulette->Onclick();
    InventoryManager::SetCoinAmount(InventoryManager::CoinAmount() - price);
    // Must come after the charge and before ShowPrice, which then displays the cost of the next
    // run.
    SkinPricesIndex(SkinPricesIndex() + 1);
    ShowPrice();
    GameEvents::OnSkinUnlocked.Raise();
    UpdateNotificationCanvas();
}

void UnlockRandomItemCoins::CoinNotEnough() {
    if (!_notEnoughText) return;
    engine::Text& text = *_notEnoughText;
    // Stops a fade still running from an earlier click, which would otherwise keep writing the
    // alpha and fight the new one.
    engine::Tweens::Kill(text);
    text.color.a = 1.f;
    engine::Ref<engine::Text> target(&text);
    engine::Tweens::Fade([target] { return target ? target->color.a : 0.f; },
                         [target](float a) {
                             if (target) target->color.a = a;
                         },
                         0.f, 1.f)
        .SetEase(engine::Ease::InOutQuad)
        .SetTarget(text);
}

}  // namespace Velkor::ZUL::Shop
