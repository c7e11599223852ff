#pragma once
#include "engine/assets/Asset.h"
#include "engine/core/Component.h"

// The coin wallet. The balance lives in the stored settings, so the component holds nothing.
class InventoryManager : public engine::Behaviour {
public:
    static constexpr const char* CoinAmountKey = "CoinAmount";
    static int CoinAmount();
    // Raises OnCoinAmountChanged on every write, also when the value is unchanged; the
    // balance is not clamped (one channel sets 999999).
    static void SetCoinAmount(int value);
};

// An inventory entry type kept for data compatibility; nothing uses it.
class InventoryItem : public engine::Asset {};
