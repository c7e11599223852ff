#pragma once
#include "game/modes/GameModeController.h"

// The classic mode, which alone plays special reward levels between its ordinary ones.
class ClassicGameModeController : public GameModeController {
public:
    GameMode Mode() const override { return GameMode::classic; }
    bool IsSpecialRewardLevel() const { return isSpecialRewardLevel_; }
    int SpecialLevelIndex() const { return specialLevelIndex_; }

private:
    bool isSpecialRewardLevel_ = false;
    int specialLevelIndex_ = 0;
};
