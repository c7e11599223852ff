#pragma once
#include <cstdint>

#include "game/modes/GameModeController.h"

// The counters of one special level of the classic mode, reported when it ends.
class SpecialLevelData {
public:
    SpecialLevelData();

    int BallsLaunched = 0;
    int BallsMissed = 0;
    int BallsInHole = 0;
    bool EasyHoleWon = false;
    bool MediumHoleWon = false;
    bool HardHoleWon = false;
    int RewardedsWatched = 0;
    int64_t _startDateTime = 0;  // UTC milliseconds

    // Whole seconds since the level started, minutes included.
    int SecondsSinceStart() const;
};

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
