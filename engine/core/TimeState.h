#pragma once
// The frame loop's view of time; only Time.cpp and the runtime include this.
#include "engine/core/Clock.h"
#include "engine/core/Time.h"

namespace engine {

struct Time::State {
    double startup = Clock::Current().Now();
    double lastFrameReal = -1;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.f;
    float maximumDeltaTime = 1.f / 3.f;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
