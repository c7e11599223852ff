#pragma once
#include <cstdint>

// The counters of one special level, reported when it ends.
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
