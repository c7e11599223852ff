#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace engine {

class BackgroundWork;

// The way back to the main thread: any thread posts, the frame loop drains once per frame.
class MainThread {
public:
    // Safe from any thread; the action runs at the next Drain. Posted on a thread that is
    // doing a BackgroundWork (inside its Scope), it counts as that work's own post.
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

    // Lockstep is for runs on a fixed clock that must repeat exactly: how fast another
    // thread gets its work done must not decide which frame sees the result, nor in what
    // order. Each Drain first waits for every BackgroundWork begun (in lockstep) before it,
    // then runs what each work posted where the work was begun among the plain posts, as if
    // it had been done at once. A work still unfinished after `patience` of real time is
    // logged and waited for no more, so a hung transfer slows a run down instead of
    // freezing it; what it posts later comes at whichever Drain follows.
    static void SetLockstep(bool on, std::chrono::milliseconds patience = kLockstepPatience);
    static bool Lockstep();
    static constexpr std::chrono::milliseconds kLockstepPatience{30000};

    // Marks the start of work another thread does for the main thread; safe from any thread.
    static BackgroundWork BeginWork();

    // Drops everything not yet run and leaves lockstep.
    static void Reset();
};

// Work done off the main thread whose outcome comes back to it by posts. Begun outside
// lockstep, its posts are plain posts; begun in lockstep, they are held until the work
// finishes, and the next Drain waits for that. Finishing is idempotent and happens at destruction at the
// latest, so a dropped work never holds a frame up.
class BackgroundWork {
public:
    BackgroundWork() = default;  // tracks nothing; its posts are plain posts
    BackgroundWork(BackgroundWork&&) noexcept = default;
    BackgroundWork& operator=(BackgroundWork&& other) noexcept;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork();

    // Safe from any thread.
    void Post(std::function<void()> action);
    void Finish();

    // While a Scope lives, MainThread::Post on its thread is the work's Post, so the
    // callbacks a worker runs need not know which work they belong to.
    class Scope {
    public:
        explicit Scope(BackgroundWork& work);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BackgroundWork* previous_;
    };

    struct State;

private:
    friend class MainThread;
    explicit BackgroundWork(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace engine
