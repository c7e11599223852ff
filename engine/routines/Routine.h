#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct RoutineState;

// A routine is a C++20 coroutine that runs across frames:
//   engine::Routine Blink() { for (;;) { Toggle(); co_await engine::Seconds{0.5f}; } }
// Start it with Component::StartRoutine; its first segment runs inside that call.
class Routine {
public:
    struct promise_type {
        RoutineState* root = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it nested, to completion; one that finishes in its first
    // segment does not suspend the caller.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{handle_}; }

private:
    Handle handle_;
};

// A handle to a started routine; stopping through it ends the routine, and a stale
// handle (the routine ended) does nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// --- Awaitables ------------------------------------------------------------------------

enum class WaitKind { None, Frames, ScaledTime, RealTime, FixedStep, EndOfFrame, Until };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    int64_t frame = 0;     // Frames / EndOfFrame: frame number to resume at (or after)
    double time = 0;       // ScaledTime / RealTime: the time to resume at
    int64_t fixedStep = 0; // FixedStep: the fixed-step count to resume after
    std::function<bool()> predicate;
};

namespace routines {
// Parks the awaiting routine on the scheduler.
void Park(Routine::Handle h, WaitRequest request);
}

template <class Derived>
struct WaitAwaiter {
    void await_suspend(Routine::Handle h) { routines::Park(h, static_cast<Derived*>(this)->Request()); }
    void await_resume() const noexcept {}
};

// Resumes after the next frame's Update.
struct NextFrame : WaitAwaiter<NextFrame> {
    bool await_ready() const noexcept { return false; }
    WaitRequest Request() const;
};

// Resumes after n frames' Updates; n <= 0 does not wait.
struct Frames : WaitAwaiter<Frames> {
    int count = 1;
    explicit Frames(int n) : count(n) {}
    bool await_ready() const noexcept { return count <= 0; }
    WaitRequest Request() const;
};

// Scaled seconds; zero or less waits one frame.
struct Seconds : WaitAwaiter<Seconds> {
    float seconds = 0;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    WaitRequest Request() const;
};

// Unscaled real seconds (time scale and pauses do not slow it).
struct RealSeconds : WaitAwaiter<RealSeconds> {
    float seconds = 0;
    explicit RealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    WaitRequest Request() const;
};

// Resumes right after the next fixed step's physics.
struct FixedStep : WaitAwaiter<FixedStep> {
    bool await_ready() const noexcept { return false; }
    WaitRequest Request() const;
};

// Resumes after rendering, at the end of the current frame.
struct EndOfFrame : WaitAwaiter<EndOfFrame> {
    bool await_ready() const noexcept { return false; }
    WaitRequest Request() const;
};

// Tested at once, then after every frame's Update until it holds.
struct Until : WaitAwaiter<Until> {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate || predicate(); }
    WaitRequest Request() const;
};

}  // namespace engine
