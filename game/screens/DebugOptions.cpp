/*
 * Lists the game's debug entries on the engine's panel and carries them out. On a test channel,
 * the panel component's start step fetches the shared options object and registers its callbacks.
 * Each entry then acts directly on the mode manager, inventory, shop or ads manager, so the level
 * number typed in is the one value kept here. Changes that need a fresh level raise the skip
 * event.
 */
#include "game/screens/DebugOptions.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/DebugPanel.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "game/basics/SkinShop.h"
#include "game/modes/GameModeController.h"
#include "game/modes/GameModeManager.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace {
const auto reg = engine::reflect::Register<DebugOptionsPanel, engine::Behaviour>("DebugOptionsPanel");

// Created at the first Current() call and freed by the static reset. The panel callbacks from
// AddToPanel hold a plain pointer to this object, so they must not run after the reset.
std::unique_ptr<DebugOptions> current;
const engine::StaticReset reset{[] { current.reset(); }};

// The skin actions are the shop's own; the options call them by name on the shop service so
// that the game names no shop type. Without a shop they do nothing.
void AskShop(const char* method) {
    // The method is found by its name at run time, so renaming it in the shop breaks the option
    // without a compile error. A service that is not an engine object is skipped, like a missing
    // one.
    if (auto* shop = dynamic_cast<engine::Object*>(SkinShop::Service())) engine::reflect::Invoke(*shop, method);
}
}  // namespace

DebugOptions& DebugOptions::Current() {
    if (!current) current = std::make_unique<DebugOptions>();
    return *current;
}

void DebugOptions::SetCompletion() {
    GameModeManager* modes = GameModeManager::Instance();
    GameModeController* mode = modes ? modes->GetCurrentGameModeController() : nullptr;
    if (!mode) {
        engine::Debug::LogError("Current GameModeController is null.");
        return;
    }
    // LocationIdx counts from 1 and the controller's index from 0: 1 gives index 0, 12 gives 11.
    // Keep it at 1 or above, since no range check happens here.
    mode->SetLevelIndex(LocationIdx - 1);
    // Only the level is reloaded: the skip button's event would raise the index once more.
    GameEvents::OnSkipLevel.Raise();
}

void DebugOptions::UnlockAllSkin() { AskShop("UnlockAllSkins"); }
void DebugOptions::LockAllSkin() { AskShop("LockAllItemsButFirst"); }

void DebugOptions::UnlockAllMode() {
    GameModeManager* modes = GameModeManager::Instance();
    if (!modes) return;
    // Classic is not in this list; a new mode has to be added here to be unlocked by the option.
    for (GameMode mode : {GameMode::speed, GameMode::star, GameMode::pipe}) modes->UnlockGameMode(mode);
}

int DebugOptions::Coins() { return InventoryManager::CoinAmount(); }
void DebugOptions::SetCoins(int value) { InventoryManager::SetCoinAmount(value); }
bool DebugOptions::ShowSkinPop() { return ChannelAdsManager::showSkinPop; }
void DebugOptions::SetShowSkinPop(bool value) { ChannelAdsManager::showSkinPop = value; }
bool DebugOptions::IsSpecialRewardLevel() { return ChannelAdsManager::isSpecialRewardLevel; }

// Raises the skip event for both values, because the flag matters to the level being set up.
// SetShowSkinPop needs no event: the win menu reads that flag each time it tests whether the
// pop-up is due.
void DebugOptions::SetIsSpecialRewardLevel(bool value) {
    ChannelAdsManager::isSpecialRewardLevel = value;
    GameEvents::OnSkipLevel.Raise();
}

void DebugOptions::AddToPanel() {
    using engine::DebugPanel;
    DebugPanel::AddInt(
        "LocationIdx", [this] { return LocationIdx; }, [this](int v) { LocationIdx = v; });
    DebugPanel::AddAction("SetCompletion", [this] { SetCompletion(); });
    DebugPanel::AddAction("UnlockAllSkin", [this] { UnlockAllSkin(); });
    DebugPanel::AddAction("LockAllSkin", [this] { LockAllSkin(); });
    DebugPanel::AddAction("UnlockAllMode", [this] { UnlockAllMode(); });
    DebugPanel::AddInt("Coins", Coins, SetCoins);
    DebugPanel::AddBool("ShowSkinPop", ShowSkinPop, SetShowSkinPop);
    DebugPanel::AddBool("IsSpecialRewardLevel", IsSpecialRewardLevel, SetIsSpecialRewardLevel);
}

void DebugOptionsPanel::Start() {
    // Leaves before Current() is called, so elsewhere this component neither creates the options
    // nor opens the panel.
    if (!ChannelAdsManager::IsTest()) return;
    DebugOptions::Current().AddToPanel();
    engine::DebugPanel::Open();
}
