#pragma once
#include "engine/core/Component.h"

// The game's own entries of the debug panel: jump to a level, unlock or lock the skins,
// unlock the modes, set the coins, force the free-skin pop-up or special levels.
class DebugOptions {
public:
    static DebugOptions& Current();

    int LocationIdx = 1;

    void SetCompletion();
    void UnlockAllSkin();
    void LockAllSkin();
    void UnlockAllMode();

    static int Coins();
    static void SetCoins(int value);
    static bool ShowSkinPop();
    static void SetShowSkinPop(bool value);
    static bool IsSpecialRewardLevel();
    static void SetIsSpecialRewardLevel(bool value);

    // Lists the options on the engine's debug panel.
    void AddToPanel();
};

// Puts the options on the debug panel and opens it, on test builds of the channel only.
class DebugOptionsPanel : public engine::Behaviour {
public:
    void Start() override;
};
