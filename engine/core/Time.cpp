/*
 * Answers time queries from a single State, built on first use. While a fixed step runs, the delta
 * times and the scaled time switch to their fixed counterparts, so the same game code works in
 * both kinds of step. Realtime and UTC bypass the stored frame values and ask the clock at each
 * call.
 */
#include "engine/core/Time.h"

#include "engine/core/Clock.h"
#include "engine/core/TimeState.h"

namespace engine {


Time::State& Time::S() {
    static State state;
    return state;
}

float Time::DeltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
float Time::UnscaledDeltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().unscaledDeltaTime; }
double Time::TimeSinceLevelStart() { return S().time; }
// A float loses precision as time grows: past 65536 seconds its steps are 1/128 s, so long-running
// sums should use TimeD().
float Time::GetTime() { return static_cast<float>(TimeD()); }
double Time::TimeD() { return S().inFixedStep ? S().fixedTime : S().time; }
float Time::UnscaledTime() { return static_cast<float>(S().unscaledTime); }
float Time::FixedTime() { return static_cast<float>(S().fixedTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(RealtimeSinceStartupD()); }
double Time::RealtimeSinceStartupD() { return Clock::Current().Now() - S().startup; }
float Time::FixedDeltaTime() { return S().fixedDeltaTime; }
// Zero and negative steps are ignored and the previous step stays.
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0) S().fixedDeltaTime = seconds;
}
float Time::TimeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = scale < 0 ? 0 : scale; }
float Time::MaximumDeltaTime() { return S().maximumDeltaTime; }
int64_t Time::FrameCount() { return S().frameCount; }
int64_t Time::FixedStepCount() { return S().fixedStepCount; }
bool Time::InFixedStep() { return S().inFixedStep; }
int64_t Time::UtcNowMs() { return Clock::Current().UtcNowMs(); }

// A new State reads the clock again, so realtime restarts from zero here as well.
void Time::Reset() { S() = State{}; }

}  // namespace engine
