/*
 * Lets other threads hand work to a scene component that runs it in its frame callbacks. The
 * Execute calls append to static queues under a lock and mark them non-empty; Update, LateUpdate,
 * FixedUpdate or OnApplicationFocus later takes the batch out and runs it with the lock released.
 * Because the queues live outside the component, work queued while no dispatcher exists waits for
 * the next one. Routines travel through the update queue, whereas a sequence starts at once and
 * needs a dispatcher there and then.
 */
#include "framework/threading/MainThreadExecutor.h"

#include <memory>

#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"
#include "framework/sequences/Sequence.h"
#include "framework/threading/ArgumentNullError.h"

namespace Velkor::Tools {

namespace {

constexpr int kHideAndDontSave = 61;

template <class A>
struct Queue {
    std::mutex lock;
    std::vector<A> actions;
};

struct Queues {
    engine::Ref<MainThreadExecutor> instance;
    bool alreadyInstantiate = false;
    Queue<MainThreadExecutor::Action> update, lateUpdate, fixedUpdate;
    Queue<MainThreadExecutor::FocusAction> appFocus, onEachAppFocus;
    // These flags let a callback with nothing to do return without locking. The focus flag covers
    // both focus lists, so it may be true only when both are empty.
    std::atomic<bool> noActionQueueToExecuteUpdateFunc{true};
    std::atomic<bool> noActionQueueToExecuteLateUpdateFunc{true};
    std::atomic<bool> noActionQueueToExecuteFixedUpdateFunc{true};
    std::atomic<bool> noActionQueueToExecuteAppFocusFunc{true};
};

Queues& Q() {
    static Queues q;
    return q;
}

void ResetQueues() {
    auto& q = Q();
    q.instance.Reset();
    q.alreadyInstantiate = false;
    for (auto* queue : {&q.update, &q.lateUpdate, &q.fixedUpdate}) {
        std::lock_guard guard(queue->lock);
        queue->actions.clear();
    }
    for (auto* queue : {&q.appFocus, &q.onEachAppFocus}) {
        std::lock_guard guard(queue->lock);
        queue->actions.clear();
    }
    q.noActionQueueToExecuteUpdateFunc = true;
    q.noActionQueueToExecuteLateUpdateFunc = true;
    q.noActionQueueToExecuteFixedUpdateFunc = true;
    q.noActionQueueToExecuteAppFocusFunc = true;
}

// Focus actions are not counted, so they alone do not make the frame system build a new
// dispatcher.
bool AnyQueued() {
    auto& q = Q();
    return !q.noActionQueueToExecuteUpdateFunc || !q.noActionQueueToExecuteLateUpdateFunc ||
           !q.noActionQueueToExecuteFixedUpdateFunc;
}

template <class A>
void Enqueue(Queue<A>& queue, std::atomic<bool>& empty, A action) {
    // The push and the flag change share the lock with Drain's swap. If the flag were cleared
    // before the push and outside the lock, a drain in between could set it back to true and leave
    // the new action waiting until another one is queued.
    std::lock_guard guard(queue.lock);
    queue.actions.push_back(std::move(action));
    empty = false;
}

const engine::StaticReset reset_(ResetQueues);

// The dispatcher exists from the start of the game, made on the main thread, so that a
// worker thread's first queueing never has to create scene objects. Should it be gone
// (disabled, destroyed) while work waits, the frame loop makes a new one on the main thread.
const int startHook_ = [] {
    engine::Application::BeforeFirstSceneLoad([] { MainThreadExecutor::initMainThread(false); });
    return 0;
}();
const int frameSystem_ = engine::Runtime::AddSystem(engine::Phase::Input, [] {
    if (!Q().instance && AnyQueued()) MainThreadExecutor::initMainThread(false);
});

const auto reg = engine::reflect::Register<MainThreadExecutor, engine::Behaviour>("Velkor.Tools.MainThreadExecutor");

}  // namespace

MainThreadExecutor* MainThreadExecutor::instance() { return Q().instance.Get(); }
void MainThreadExecutor::SetInstance(MainThreadExecutor* executor) { Q().instance = executor; }

void MainThreadExecutor::initMainThread(bool visible) {
    auto& q = Q();
    if (q.instance) return;
    // Must come before AddComponent. Awake tests this flag, and q.instance is assigned only after
    // AddComponent returns, so an Awake run inside that call would otherwise come back here and
    // build a second object.
    q.alreadyInstantiate = true;
    auto& object = engine::SceneObject::Create("MainThreadExecuter");
    if (!visible) object.SetHideFlags(kHideAndDontSave);
    object.KeepAcrossSceneLoads();
    q.instance = &object.AddComponent<MainThreadExecutor>();
}

void MainThreadExecutor::EnsureDispatcher(bool visible) {
    // Scene objects, and the object table behind the dispatcher's reference, are
    // main-thread matters: other threads only queue.
    if (engine::MainThread::IsMainThread() && !Q().instance) initMainThread(visible);
}

void MainThreadExecutor::ExecuteInUpdate(Action action) {
    if (!action) throw ArgumentNullError("action");
    EnsureDispatcher(true);
    Enqueue(Q().update, Q().noActionQueueToExecuteUpdateFunc, std::move(action));
}

void MainThreadExecutor::ExecuteInLateUpdate(Action action) {
    if (!action) throw ArgumentNullError("action");
    EnsureDispatcher(true);
    Enqueue(Q().lateUpdate, Q().noActionQueueToExecuteLateUpdateFunc, std::move(action));
}

void MainThreadExecutor::ExecuteInFixedUpdate(Action action) {
    // A null action is ignored here, unlike in the update, late update and focus variants, which
    // throw.
    if (!action) return;
    EnsureDispatcher(true);
    Enqueue(Q().fixedUpdate, Q().noActionQueueToExecuteFixedUpdateFunc, std::move(action));
}

void MainThreadExecutor::ExecuteOnApplicationFocus(FocusAction action) {
    if (!action) throw ArgumentNullError("action");
    EnsureDispatcher(true);
    Enqueue(Q().appFocus, Q().noActionQueueToExecuteAppFocusFunc, std::move(action));
}

void MainThreadExecutor::ExecuteOnEachApplicationFocus(FocusAction action) {
    if (!action) throw ArgumentNullError("action");
    EnsureDispatcher(true);
    Enqueue(Q().onEachAppFocus, Q().noActionQueueToExecuteAppFocusFunc, std::move(action));
}

void MainThreadExecutor::ExecuteRoutine(engine::Routine routine) {
    EnsureDispatcher(true);
    // std::function needs a copyable callable. Sharing the routine lets the action be copied while
    // the routine itself is moved out once, when the action runs; if the dispatcher is gone by
    // then, the routine is dropped.
    auto held = std::make_shared<engine::Routine>(std::move(routine));
    ExecuteInUpdate([held] {
        if (MainThreadExecutor* dispatcher = instance()) dispatcher->StartRoutine(std::move(*held));
    });
}

void MainThreadExecutor::StartSequence(Sequence& sequence, int numberOfRepeat, float initialDelay, float repeateRate) {
    EnsureDispatcher(false);
    MainThreadExecutor* dispatcher = instance();
    // Off the main thread EnsureDispatcher creates nothing, so a missing dispatcher ends here
    // instead of in a queued start.
    if (!dispatcher) throw std::logic_error("MainThreadExecutor: no dispatcher to run a sequence on");
    sequence.RunOn(*dispatcher, initialDelay, repeateRate, numberOfRepeat);
}

void MainThreadExecutor::StopAllRoutines() {
    // The qualification is needed because this static function hides the base member of the same
    // name; without it the call would recurse endlessly. Routines still waiting in the update
    // queue are not affected.
    if (MainThreadExecutor* dispatcher = instance()) dispatcher->Component::StopAllRoutines();
}

void MainThreadExecutor::Awake() {
    if (!Q().alreadyInstantiate) initMainThread(true);
}

void MainThreadExecutor::OnDisable() {
    // Only the current dispatcher clears the reference, so disabling another component of this
    // type leaves the working one in place.
    if (instance() == this) Q().instance.Reset();
}

void MainThreadExecutor::RunSafely(const Action& action) {
    // One failing action must not cost the rest of the batch: the queue is already empty.
    try {
        action();
    } catch (const std::exception& e) {
        ShellLog::LogError(LogSource::Shell, "MainThreadExecutor: a queued action failed:", e.what());
    } catch (...) {
        ShellLog::LogError(LogSource::Shell, "MainThreadExecutor: a queued action failed");
    }
}

void MainThreadExecutor::RunSafely(const FocusAction& action, bool hasFocus) {
    RunSafely([&] { action(hasFocus); });
}

void MainThreadExecutor::Drain(std::vector<Action>& queue, std::mutex& lock, std::atomic<bool>& empty,
                               std::vector<Action>& copy) {
    // Read without the lock: an action pushed just after this test leaves the flag false and is
    // picked up by the next call.
    if (empty.load()) return;
    copy.clear();
    {
        std::lock_guard guard(lock);
        // Swapping empties the queue in constant time and hands it the old buffer of copy for
        // reuse. Actions run after the lock is released, so they may queue more without
        // deadlocking. If three are waiting and the second queues a fourth, three run now and the
        // fourth at the next drain.
        copy.swap(queue);
        empty = true;
    }
    for (const auto& action : copy) RunSafely(action);
    copy.clear();
}

void MainThreadExecutor::Update() {
    auto& q = Q();
    Drain(q.update.actions, q.update.lock, q.noActionQueueToExecuteUpdateFunc, actionCopiedQueueUpdateFunc);
}

void MainThreadExecutor::LateUpdate() {
    auto& q = Q();
    Drain(q.lateUpdate.actions, q.lateUpdate.lock, q.noActionQueueToExecuteLateUpdateFunc,
          actionCopiedQueueLateUpdateFunc);
}

void MainThreadExecutor::FixedUpdate() {
    auto& q = Q();
    Drain(q.fixedUpdate.actions, q.fixedUpdate.lock, q.noActionQueueToExecuteFixedUpdateFunc,
          actionCopiedQueueFixedUpdateFunc);
}

void MainThreadExecutor::OnApplicationFocus(bool hasFocus) {
    auto& q = Q();
    if (q.noActionQueueToExecuteAppFocusFunc.load()) return;
    auto& copy = actionCopiedQueueAppFocusFunc;
    copy.clear();
    {
        // Always the one-shot list's lock first. The shared flag is written with both held,
        // so a writer to either list cannot slip between the test and the store.
        std::lock_guard oneShot(q.appFocus.lock);
        std::lock_guard each(q.onEachAppFocus.lock);
        copy.insert(copy.end(), q.appFocus.actions.begin(), q.appFocus.actions.end());
        copy.insert(copy.end(), q.onEachAppFocus.actions.begin(), q.onEachAppFocus.actions.end());
        q.appFocus.actions.clear();
        // Standing subscriptions keep the flag false. With one one-shot and two standing actions,
        // three are copied, the one-shot list is cleared, and the two that remain are called again
        // at the next change.
        q.noActionQueueToExecuteAppFocusFunc = q.onEachAppFocus.actions.empty();
    }
    // Both locks are released by now, so a callback such as GameTimer::OnAppFocus can queue itself
    // again; it lands in the emptied one-shot list and waits for the next focus change.
    for (const auto& action : copy) RunSafely(action, hasFocus);
    copy.clear();
}

}  // namespace Velkor::Tools
