#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/async/Promise.h"

namespace engine {

// Work off the main thread and timers on the engine clock.
//
// Under a real clock, Run uses a small pool of worker threads and Delay a timer
// thread. Under a manual clock (tests, the harness) nothing runs by itself: Run
// queues and Delay waits until Pump, which runs on the calling thread, so a test
// steps background work exactly like frames.
class Tasks {
public:
    // Runs fn and settles the returned promise with its value, its returned
    // promise's outcome, or its exception.
    template <typename F>
    static auto Run(F fn) -> detail::ContinuationPromise<std::invoke_result_t<F&>> {
        detail::ContinuationPromise<std::invoke_result_t<F&>> done;
        Enqueue([done, fn = std::move(fn)]() mutable {
            detail::SettleFrom(done, [&]() -> decltype(auto) { return fn(); });
        });
        return done;
    }

    // Resolves once the engine clock has advanced `ms` milliseconds (negative counts as 0).
    static Promise<void> Delay(int64_t ms);

    // Manual clock only: runs queued tasks and resolves due delays (earliest first,
    // ties in creation order) until nothing is runnable, including whatever they
    // spawn. Returns the number of steps taken. Bounded, so a task that keeps
    // respawning itself resumes at the next Pump instead of hanging the frame.
    static std::size_t Pump();

    // Joins every thread; queued tasks that have not started and pending delays are
    // dropped, their promises left pending. The next Run or Delay starts afresh.
    static void Shutdown();

    static constexpr std::size_t kMaxPumpSteps = 100000;

private:
    static void Enqueue(std::function<void()> task);
};

}  // namespace engine
