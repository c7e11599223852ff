/*
 * Runs event handlers bound in data: each is looked up by method name on its target, and a failure
 * is logged without stopping the calls after it.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Debug.h"

namespace engine {

bool PersistentCall::Invoke() const {
    Object* t = target.Get();
    if (!t) {
        Debug::LogWarning("UI event: the target of \"" + method + "\" is gone; call skipped");
        return false;
    }
    if (!reflect::Invoke(*t, method, argument.Get())) {
        Debug::LogError("UI event: " + t->Name() + " has no data-callable method \"" + method + "\"");
        return false;
    }
    return true;
}

void ButtonClickedEvent::Invoke() const {
    // Copied so that a handler may change the list while it runs.
    auto calls = persistentCalls;
    for (const PersistentCall& c : calls) c.Invoke();
    UiEvent<>::Invoke();
}

}  // namespace engine
