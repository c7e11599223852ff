#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/routines/Routine.h"

namespace Velkor::Tools {

class MainThreadExecutor;

// A chain of timed steps run as one routine on the main-thread dispatcher. Sequence is a
// handle: copies share one chain, and the running routine holds the chain too, so a
// sequence started and dropped at once (the static Run forms) still runs to its end.
class Sequence {
public:
    // A step does its immediate work and returns the routine to wait for; an empty
    // Routine means "wait one frame".
    using Step = std::function<engine::Routine()>;

    static constexpr const char* IS_RUNNING = "Sequence is already Running";
    static constexpr const char* IS_NOT_RUNNING = "Sequence is not Running";

    Sequence();
    // Runs `func` as the only step at once.
    explicit Sequence(std::function<engine::Routine()> func, float initialDelay = 0, float repeateRate = -1,
                      int numberOfRepeat = 1);

    static Sequence Create();

    Sequence& AddAction(std::function<void()> function);
    // The same routine object on every pass: once finished, later passes end at once.
    Sequence& AddAction(engine::Routine enumerator);
    Sequence& AddDelay(float time);
    Sequence& AddRealTimeDelay(float time);
    Sequence& AddFrameDelay(int frameCount);
    Sequence& WaitUntil(std::function<bool()> condition);
    // Appends the other chain's steps as they are now; both then share those steps.
    Sequence& AddSequence(const Sequence& seq);
    void Clear();

    void Run(float delay = 0);
    void RunRepeat(int numberOfRepeat, float initialDelay = 0, float repeateRate = 0);
    void RunOn(MainThreadExecutor& thread, float initialDelay = 0, float repeateRate = -1, int numberOfRepeat = 1);
    void Stop();
    void StopNow();

    bool IsRunning() const;
    void SetIsRunning(bool running);

    // One-step forms, started at once; the caller cannot stop them.
    static void Run(std::function<void()> function, float delay = 0);
    static void Run(engine::Routine enumerator, float delay = 0);
    template <class F>
        requires std::invocable<F&>
    static void RunRepeat(F function, int numberOfRepeat, float initialDelay = 0, float repeateRate = 0) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, engine::Routine>) {
            RunRepeatFactory(Step(std::move(function)), numberOfRepeat, initialDelay, repeateRate);
        } else {
            RunRepeatAction(std::function<void()>(std::move(function)), numberOfRepeat, initialDelay, repeateRate);
        }
    }
    static void RunRepeat(engine::Routine enumerator, int numberOfRepeat, float initialDelay = 0,
                          float repeateRate = 0);

    static engine::Routine RoutineDelay(float time);
    static engine::Routine RoutineRealTimeDelay(float time);
    static engine::Routine RoutineFrameDelay(int frameCount);
    static engine::Routine WaitUntilRoutine(std::function<bool()> condition);

private:
    struct State;
    struct RunningMark;
    static void RunRepeatAction(std::function<void()> function, int numberOfRepeat, float initialDelay,
                                float repeateRate);
    static void RunRepeatFactory(Step factory, int numberOfRepeat, float initialDelay, float repeateRate);
    static engine::Routine GlobalRoutine(std::shared_ptr<State> state, float initialDelay, float repeateRate,
                                         int numberOfRepeat);
    Sequence& Append(Step step);

    std::shared_ptr<State> state_;
};

}  // namespace Velkor::Tools
