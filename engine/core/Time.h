#pragma once
#include <cstdint>

namespace engine {

// Frame time as the game sees it. Every value derives from Clock::Current().
class Time {
public:
    static float DeltaTime();          // scaled; FixedDeltaTime() inside fixed steps
    static float UnscaledDeltaTime();
    static double TimeSinceLevelStart();
    static float GetTime();            // scaled time at the start of this frame (fixed time inside fixed steps)
    static double TimeD();
    static float UnscaledTime();
    static float FixedTime();
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupD();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();
    static int64_t FrameCount();
    static int64_t FixedStepCount();
    static bool InFixedStep();
    static int64_t UtcNowMs();

    static void Reset();

private:
    friend class Runtime;
    struct State;
    static State& S();
};

}  // namespace engine
