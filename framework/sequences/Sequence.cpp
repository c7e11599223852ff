/*
 * Builds chains of steps and plays them in order as one coroutine. The builder methods wrap their
 * argument in a function that returns the routine to wait for, and Append stores it in the shared
 * State. RunOn starts GlobalRoutine, which walks those steps pass by pass. Handles and the running
 * coroutine communicate through that State: the stop flags are set by a handle and read between
 * steps, and the running flag is kept by RunningMark.
 */
#include "framework/sequences/Sequence.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/ArgumentNullError.h"
#include "framework/threading/MainThreadExecutor.h"

namespace Velkor::Tools {

struct Sequence::State {
    std::vector<std::shared_ptr<Step>> _registeredRoutines;
    bool _stopNow = false;
    bool _stop = false;
    bool isRunning = false;
    uint64_t run = 0;  // which start the running routine belongs to
};

// Marks the chain running for the life of its routine. The routine's frame is torn down
// however it ends (its last step, a stop of the dispatcher's routines, the dispatcher
// destroyed), so the flag never outlives it and the chain can always be run again.
struct Sequence::RunningMark {
    std::shared_ptr<State> state;
    uint64_t run;
    explicit RunningMark(std::shared_ptr<State> s) : state(std::move(s)), run(++state->run) {
        state->isRunning = true;
    }
    ~RunningMark() {
        // A routine that ends after a newer one has started leaves the flag alone: if run 1 is
        // torn down while run 2 plays, the numbers differ and the chain still counts as running.
        if (state->run == run) state->isRunning = false;
    }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
};

Sequence::Sequence() : state_(std::make_shared<State>()) {}

Sequence::Sequence(std::function<engine::Routine()> func, float initialDelay, float repeateRate, int numberOfRepeat)
    : Sequence() {
    // An empty function leaves an empty chain that is not started, where AddAction would throw.
    if (!func) return;
    Append(std::move(func));
    MainThreadExecutor::StartSequence(*this, numberOfRepeat, initialDelay, repeateRate);
}

Sequence Sequence::Create() { return Sequence(); }

Sequence& Sequence::Append(Step step) {
    // Steps are held by shared pointer so that AddSequence can put the same step in two chains and
    // GlobalRoutine can keep one alive while it runs.
    state_->_registeredRoutines.push_back(std::make_shared<Step>(std::move(step)));
    return *this;
}

Sequence& Sequence::AddAction(std::function<void()> function) {
    if (!function) throw ArgumentNullError("function");
    return Append([function] {
        function();
        // The empty routine makes GlobalRoutine wait one frame, so two actions in a row run on
        // different frames.
        return engine::Routine();
    });
}

namespace {
// The pointer is taken by value so that the coroutine's own frame keeps the routine alive while it
// is awaited.
engine::Routine AwaitShared(std::shared_ptr<engine::Routine> routine) { co_await std::move(*routine); }
}  // namespace

Sequence& Sequence::AddAction(engine::Routine enumerator) {
    // std::function needs a callable that can be copied; capturing a shared pointer meets that
    // without copying the routine.
    auto shared = std::make_shared<engine::Routine>(std::move(enumerator));
    return Append([shared] { return AwaitShared(shared); });
}

Sequence& Sequence::AddDelay(float time) {
    return Append([time] { return RoutineDelay(time); });
}

Sequence& Sequence::AddRealTimeDelay(float time) {
    return Append([time] { return RoutineRealTimeDelay(time); });
}

Sequence& Sequence::AddFrameDelay(int frameCount) {
    return Append([frameCount] { return RoutineFrameDelay(frameCount); });
}

Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
    if (!condition) throw ArgumentNullError("condition");
    return Append([condition] { return WaitUntilRoutine(condition); });
}

Sequence& Sequence::AddSequence(const Sequence& seq) {
    auto steps = seq.state_->_registeredRoutines;  // a copy: appending a chain to itself doubles it once
    for (auto& step : steps) state_->_registeredRoutines.push_back(step);
    return *this;
}

void Sequence::Clear() { state_->_registeredRoutines.clear(); }

void Sequence::Run(float delay) { RunRepeat(1, delay, 0); }

void Sequence::RunRepeat(int numberOfRepeat, float initialDelay, float repeateRate) {
    // The flag stays set until the routine has ended, so a chain asked to stop cannot be restarted
    // until its current wait is over. The stop flags are cleared only after this check, otherwise
    // a refused start would cancel a pending stop.
    if (IsRunning()) {
        ShellLog::Log(LogSource::Shell, IS_RUNNING);
        return;
    }
    state_->_stop = false;
    state_->_stopNow = false;
    MainThreadExecutor::StartSequence(*this, numberOfRepeat, initialDelay, repeateRate);
}

void Sequence::RunOn(MainThreadExecutor& thread, float initialDelay, float repeateRate, int numberOfRepeat) {
    // The routine receives the shared state and not this handle, so the handle may go out of scope
    // while the chain plays.
    thread.StartRoutine(GlobalRoutine(state_, initialDelay, repeateRate, numberOfRepeat));
}

// Lets the current pass finish: GlobalRoutine reads this flag only after the last step, then
// starts no further pass.
void Sequence::Stop() {
    if (!IsRunning()) ShellLog::LogWarning(IS_NOT_RUNNING);
    state_->_stop = true;
}

// Takes effect before the next step and does not interrupt the current wait. Called 1 second into
// a 5 second delay, it lets the delay run out and then skips the steps that follow.
void Sequence::StopNow() {
    if (!IsRunning()) ShellLog::LogWarning(LogSource::Sequence, IS_NOT_RUNNING);
    state_->_stopNow = true;
}

bool Sequence::IsRunning() const { return state_->isRunning; }
void Sequence::SetIsRunning(bool running) { state_->isRunning = running; }

void Sequence::Run(std::function<void()> function, float delay) { RunRepeatAction(std::move(function), 1, delay, 0); }

void Sequence::Run(engine::Routine enumerator, float delay) { RunRepeat(std::move(enumerator), 1, delay, 0); }

void Sequence::RunRepeatAction(std::function<void()> function, int numberOfRepeat, float initialDelay,
                               float repeateRate) {
    if (!function) throw ArgumentNullError("function");
    Sequence([function] {
        function();
        return engine::Routine();
    }, initialDelay, repeateRate, numberOfRepeat);
}

void Sequence::RunRepeat(engine::Routine enumerator, int numberOfRepeat, float initialDelay, float repeateRate) {
    auto shared = std::make_shared<engine::Routine>(std::move(enumerator));
    Sequence([shared] { return AwaitShared(shared); }, initialDelay, repeateRate, numberOfRepeat);
}

// The factory is called again on each pass and can return a new routine every time, unlike the
// overload that shares a single routine between passes.
void Sequence::RunRepeatFactory(Step factory, int numberOfRepeat, float initialDelay, float repeateRate) {
    if (!factory) throw ArgumentNullError("enumerator");
    Sequence(std::move(factory), initialDelay, repeateRate, numberOfRepeat);
}

engine::Routine Sequence::RoutineDelay(float time) { co_await engine::Seconds{time}; }

engine::Routine Sequence::RoutineRealTimeDelay(float time) { co_await engine::RealSeconds{time}; }

engine::Routine Sequence::RoutineFrameDelay(int frameCount) {
    // A count of zero or less waits for no frame.
    for (int i = 0; i < frameCount; ++i) co_await engine::NextFrame{};
}

engine::Routine Sequence::WaitUntilRoutine(std::function<bool()> condition) {
    co_await engine::Until{std::move(condition)};
}

engine::Routine Sequence::GlobalRoutine(std::shared_ptr<State> state, float initialDelay, float repeateRate,
                                        int numberOfRepeat) {
    RunningMark mark(state);
    // With 3 this counts 2, 1, 0 and gives three passes. The count is tested after a pass, so 0
    // still plays the chain once; -1 repeats until stopped.
    int remaining = numberOfRepeat;
    if (initialDelay > 0) co_await engine::Seconds{initialDelay};
    for (;;) {
        const int64_t passFrame = engine::Time::FrameCount();
        // The size is read again on every turn because a step may append to the chain or clear it
        // while it plays.
        for (size_t i = 0; i < state->_registeredRoutines.size(); ++i) {
            if (state->_stopNow) break;
            // This copy keeps the step and its captures alive if the chain is cleared during the
            // call or the wait.
            std::shared_ptr<Step> step = state->_registeredRoutines[i];
            engine::Routine wait = (*step)();
            if (wait.Valid()) co_await std::move(wait);
            else co_await engine::NextFrame{};
        }
        if (state->_stop || state->_stopNow) break;
        if (numberOfRepeat != -1) --remaining;
        const bool again = numberOfRepeat == -1 || remaining > 0;
        if (!again) break;
        // Reached only when another pass follows, so the pause lies between passes and never after
        // the last one.
        if (repeateRate > 0) co_await engine::Seconds{repeateRate};
        // An endless chain whose pass took no time would hold the frame for ever.
        else if (numberOfRepeat == -1 && engine::Time::FrameCount() == passFrame) co_await engine::NextFrame{};
    }
}

}  // namespace Velkor::Tools
