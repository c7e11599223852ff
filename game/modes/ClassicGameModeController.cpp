#include "game/modes/ClassicGameModeController.h"

#include "engine/core/Clock.h"

SpecialLevelData::SpecialLevelData() : _startDateTime(engine::Clock::Current().UtcNowMs()) {}

// The total, not the seconds field of the elapsed time: a 75 s level reports 75, not 15.
int SpecialLevelData::SecondsSinceStart() const {
    return static_cast<int>((engine::Clock::Current().UtcNowMs() - _startDateTime) / 1000);
}
