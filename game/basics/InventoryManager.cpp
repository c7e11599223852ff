/*
 * Keeps the coin balance directly in the stored settings, reading 0 when none is stored.
 */
#include "game/basics/InventoryManager.h"

#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "game/basics/GameEvents.h"

namespace {
const auto regManager = engine::reflect::Register<InventoryManager, engine::Behaviour>("InventoryManager");
const auto regItem = engine::reflect::Register<InventoryItem, engine::Asset>("InventoryItem");
}  // namespace

int InventoryManager::CoinAmount() { return engine::Prefs::GetInt(CoinAmountKey, 0); }

void InventoryManager::SetCoinAmount(int value) {
    // Stored before the event is raised: handlers run synchronously, so one that calls CoinAmount
    // already reads the new balance.
    engine::Prefs::SetInt(CoinAmountKey, value);
    GameEvents::OnCoinAmountChanged.Raise(value);
}
