#include "framework/threading/GameTimer.h"

#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "framework/threading/MainThreadExecutor.h"

namespace Velkor::Tools {

namespace {
struct TimerState {
    bool _isInit = false;
    float _focusOutTime = 0;
    float _focusInTime = 0;
    float _baseTime = 0;
    // A gain only closes an absence that a loss opened; a gain with no loss before it
    // (the first report of a run, or two gains in a row) adds nothing.
    bool _focusLossPending = false;
};

TimerState& T() {
    static TimerState t;
    return t;
}

const engine::StaticReset reset_([] { T() = TimerState{}; });
}  // namespace

void GameTimer::Init() {
    T()._isInit = true;
    MainThreadExecutor::ExecuteOnApplicationFocus(&GameTimer::OnAppFocus);
}

void GameTimer::OnAppFocus(bool hasFocus) {
    auto& t = T();
    float now = engine::Time::RealtimeSinceStartup();
    if (hasFocus) {
        t._focusInTime = now;
        if (t._focusLossPending) t._baseTime += t._focusInTime - t._focusOutTime;
        t._focusLossPending = false;
    } else {
        t._focusOutTime = now;
        t._focusLossPending = true;
    }
    MainThreadExecutor::ExecuteOnApplicationFocus(&GameTimer::OnAppFocus);
}

float GameTimer::GetTime() {
    if (!T()._isInit) Init();
    return engine::Time::RealtimeSinceStartup() - T()._baseTime;
}

}  // namespace Velkor::Tools
