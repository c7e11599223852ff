/*
 * Runs started routines across frames by parking each on a WaitRequest and resuming it when a pass
 * finds that request due. Start runs the first segment at once; after that ResumeFixed,
 * ResumeFrame and ResumeEndOfFrame each handle their own kinds of wait. A RoutineState tracks the
 * outermost coroutine (root) and the one to resume (leaf), which differ while routines are nested.
 * An ended routine is first emptied by Finish, and its entry is erased later by Sweep, so loops
 * over the list do not lose their place.
 */
#include "engine/routines/Scheduler.h"

#include <algorithm>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

// Gives the scheduler access to the component's count of live routines, raised by Start and
// lowered by Finish. StopAll relies on it to skip the search.
struct RoutineAccounting {
    static int& Count(Component& c) { return c.routineCount_; }
};

namespace {

struct SchedulerState {
    std::vector<std::unique_ptr<RoutineState>> routines;  // start order
    // Starts at 1 because id 0 is the empty RoutineHandle.
    uint64_t nextId = 1;
    bool inEndOfFrame = false;
};

SchedulerState& S() {
    static SchedulerState s;
    return s;
}

// Absorbs rounding in summed times: a wait due at 1.0000005 resumes at 1.0.
constexpr double kTimeEpsilon = 1e-6;

std::string Message(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Must not be called while the coroutine is executing, since destroying a running coroutine is
// undefined. Destroying the root also destroys nested routines held in its frame, through
// ~Routine. The null root left behind marks the entry as ended.
void Finish(RoutineState& st) {
    if (st.root && st.done && st.root.promise().error) {
        Debug::LogError("Routine ended with an exception: " + Message(st.root.promise().error));
    }
    if (st.root) st.root.destroy();
    st.root = st.leaf = {};
    if (st.owner) --RoutineAccounting::Count(*st.owner);
    st.owner = nullptr;
}

void Resume(RoutineState& st) {
    // Cleared before resuming, because the coroutine may park again during resume() and that new
    // request must survive.
    st.wait = {};
    st.running = true;
    st.leaf.resume();
    st.running = false;
    // Catches a routine that stopped itself: Stop just sets the flag while it runs, and the frame
    // is destroyed here, after it has suspended.
    if (st.done || st.stopped) Finish(st);
}

void Sweep() {
    auto& v = S().routines;
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& p) { return !p->root; }), v.end());
}

// The root and stopped tests are made just before each resume, since a routine earlier in the
// batch may have stopped a later one. The raw pointers hold when the list grows, as each state has
// its own allocation.
template <class Pred>
void ResumeWhere(Pred ready) {
    // Snapshot: routines started while resuming wait for the next pass.
    std::vector<RoutineState*> batch;
    for (auto& p : S().routines) batch.push_back(p.get());
    for (auto* st : batch)
        if (st->root && !st->running && !st->stopped && ready(*st)) Resume(*st);
    Sweep();
}

}  // namespace

// ---- awaitables ------------------------------------------------------------------------

namespace routines {

// The innermost awaiting coroutine becomes the leaf, so a pass resumes it directly and not through
// its parents.
void Park(Routine::Handle h, WaitRequest request) {
    RoutineState* root = h.promise().root;
    root->leaf = h;
    root->wait = std::move(request);
}

RoutineHandle Start(Component& owner, Routine routine) {
    // Takes ownership from the Routine, whose destructor would otherwise destroy the coroutine on
    // return.
    auto h = routine.Release();
    if (!h) return {};
    auto st = std::make_unique<RoutineState>();
    st->id = S().nextId++;
    st->owner = &owner;
    st->root = st->leaf = h;
    // Must precede Resume: Park and nested awaits find the state through this pointer.
    h.promise().root = st.get();
    ++RoutineAccounting::Count(owner);
    RoutineState* raw = st.get();
    S().routines.push_back(std::move(st));
    RoutineHandle handle{raw->id};
    Resume(*raw);  // the first segment runs inside the start call
    return handle;
}

void Stop(uint64_t id) {
    for (auto& p : S().routines) {
        if (p->id != id || !p->root) continue;
        p->stopped = true;
        if (!p->running) Finish(*p);
        return;
    }
}

void StopAll(Component& owner) {
    if (RoutineAccounting::Count(owner) == 0) return;
    for (auto& p : S().routines) {
        if (p->owner != &owner || !p->root) continue;
        p->stopped = true;
        if (!p->running) Finish(*p);
    }
}

void ResumeFixed() {
    int64_t step = Time::FixedStepCount();
    ResumeWhere([&](RoutineState& st) { return st.wait.kind == WaitKind::FixedStep && step > st.wait.fixedStep; });
}

void ResumeFrame() {
    int64_t frame = Time::FrameCount();
    double scaled = Time::TimeD();
    double real = Time::RealtimeSinceStartupD();
    // Timed and Until waits need a later frame than the one they parked in. Seconds{0.5f} awaited
    // at frame 100, time 2.0, resumes at the first later frame whose time reaches 2.5.
    ResumeWhere([&](RoutineState& st) {
        switch (st.wait.kind) {
            case WaitKind::Frames: return frame >= st.wait.frame;
            case WaitKind::ScaledTime: return frame > st.wait.frame && scaled + kTimeEpsilon >= st.wait.time;
            case WaitKind::RealTime: return frame > st.wait.frame && real + kTimeEpsilon >= st.wait.time;
            case WaitKind::Until: return frame > st.wait.frame && st.wait.predicate && st.wait.predicate();
            default: return false;
        }
    });
}

void ResumeEndOfFrame() {
    int64_t frame = Time::FrameCount();
    S().inEndOfFrame = true;
    ResumeWhere([&](RoutineState& st) { return st.wait.kind == WaitKind::EndOfFrame && frame >= st.wait.frame; });
    S().inEndOfFrame = false;
}

size_t Count() {
    size_t n = 0;
    // Ended entries can stay listed until the next Sweep, so just those with a root count.
    for (auto& p : S().routines) n += p->root ? 1 : 0;
    return n;
}

// Bypasses Finish, so no errors are logged and no owner is touched. nextId carries on, so an old
// handle cannot match a routine started afterwards.
void Reset() {
    auto& s = S();
    for (auto& p : s.routines) {
        if (p->root) p->root.destroy();
        p->root = {};
    }
    s.routines.clear();
    s.inEndOfFrame = false;
}

bool InEndOfFrame() { return S().inEndOfFrame; }

}  // namespace routines

WaitRequest NextFrame::Request() const {
    WaitRequest r;
    r.kind = WaitKind::Frames;
    r.frame = Time::FrameCount() + 1;
    return r;
}

WaitRequest Frames::Request() const {
    WaitRequest r;
    r.kind = WaitKind::Frames;
    r.frame = Time::FrameCount() + count;
    return r;
}

WaitRequest Seconds::Request() const {
    if (seconds <= 0) return NextFrame{}.Request();
    WaitRequest r;
    r.kind = WaitKind::ScaledTime;
    r.frame = Time::FrameCount();
    r.time = Time::TimeD() + seconds;
    return r;
}

WaitRequest RealSeconds::Request() const {
    if (seconds <= 0) return NextFrame{}.Request();
    WaitRequest r;
    r.kind = WaitKind::RealTime;
    r.frame = Time::FrameCount();
    r.time = Time::RealtimeSinceStartupD() + seconds;
    return r;
}

WaitRequest FixedStep::Request() const {
    WaitRequest r;
    r.kind = WaitKind::FixedStep;
    r.fixedStep = Time::FixedStepCount();
    return r;
}

WaitRequest EndOfFrame::Request() const {
    WaitRequest r;
    r.kind = WaitKind::EndOfFrame;
    // A wait made during frame 7 targets frame 7, but one made inside its end-of-frame pass
    // targets frame 8.
    r.frame = Time::FrameCount() + (routines::InEndOfFrame() ? 1 : 0);
    return r;
}

WaitRequest Until::Request() const {
    WaitRequest r;
    r.kind = WaitKind::Until;
    r.frame = Time::FrameCount();
    r.predicate = predicate;
    return r;
}

// ---- Routine ---------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A finished nested routine hands control straight to its awaiting parent; just the outermost
    // one marks the state done. Its frame stays suspended, so Finish can still read the error.
    if (p.continuation) return p.continuation;
    if (p.root) p.root->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    // The child inherits the parent's root, so its own waits park on the same state. Returning its
    // handle starts it.
    cp.root = parent.promise().root;
    cp.continuation = parent;
    cp.root->leaf = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    if (!child) return;
    if (!child.done()) {
        // Finished synchronously is the only way to get here without suspending; a child
        // that was never started is run to its first suspension point by await_suspend.
        return;
    }
    // Rethrows in the parent, which may catch it; uncaught, it climbs level by level to the root,
    // where Finish logs it.
    if (child.promise().error) std::rethrow_exception(child.promise().error);
}

}  // namespace engine
