#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace Velkor::Tools {

class Sequence;

// The way work reaches the main thread: five static queues drained by a dispatcher
// component on a persistent object. Each queue has its own lock and an atomic "empty"
// flag, so a frame with nothing queued costs one atomic read per queue.
class MainThreadExecutor : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    using FocusAction = std::function<void(bool)>;

    static MainThreadExecutor* instance();
    static void SetInstance(MainThreadExecutor* executor);

    // Null actions are refused with ArgumentNullError("action"), except for the physics
    // step queue, which ignores them.
    static void ExecuteInUpdate(Action action);
    static void ExecuteInLateUpdate(Action action);
    static void ExecuteInFixedUpdate(Action action);
    static void ExecuteOnApplicationFocus(FocusAction action);
    static void ExecuteOnEachApplicationFocus(FocusAction action);

    // Starts the routine on the dispatcher at its next update.
    static void ExecuteRoutine(engine::Routine routine);
    static void StartSequence(Sequence& sequence, int numberOfRepeat, float initialDelay, float repeateRate);
    static void StopAllRoutines();
    static void initMainThread(bool visible = false);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDisable() override;

private:
    static void EnsureDispatcher(bool visible);
    static void Drain(std::vector<Action>& queue, std::mutex& lock, std::atomic<bool>& empty,
                      std::vector<Action>& copy);
    static void RunSafely(const Action& action);
    static void RunSafely(const FocusAction& action, bool hasFocus);

    std::vector<Action> actionCopiedQueueUpdateFunc;
    std::vector<Action> actionCopiedQueueLateUpdateFunc;
    std::vector<Action> actionCopiedQueueFixedUpdateFunc;
    std::vector<FocusAction> actionCopiedQueueAppFocusFunc;
};

}  // namespace Velkor::Tools
