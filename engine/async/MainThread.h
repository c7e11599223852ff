#pragma once
#include <cstddef>
#include <functional>

namespace engine {

// The way back to the main thread: any thread posts, the frame loop drains once per frame.
class MainThread {
public:
    // Safe from any thread; the action runs at the next Drain.
    static void Post(std::function<void()> action);

    // The main thread is the one that ran static initialisation, unless the
    // runtime or a test harness claims it with SetMainThread.
    static bool IsMainThread();
    static void SetMainThread();

    // Runs everything posted before the call and returns how many ran. Actions
    // posted while draining wait for the next Drain, so a self-reposting action
    // cannot stall a frame. A throwing action is logged and the rest still run.
    static std::size_t Drain();
    static std::size_t PendingCount();

    // Drops everything not yet run.
    static void Reset();
};

}  // namespace engine
