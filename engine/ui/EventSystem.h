#pragma once
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

// Turns pointer presses, moves and releases into UI events, and answers "is this point
// over the UI". Ray casts need no event system; event dispatch needs an enabled one in a
// loaded scene (the first found is current). Pointers come from the input module each
// frame, or from PointerDown/Move/Up directly.
class EventSystem : public Behaviour {
public:
    // Pixels a pointer must travel before a press becomes a drag.
    int pixelDragThreshold = 10;

    static EventSystem* Current();

    // Every graphic under the screen point that catches ray casts, front-most first:
    // canvases in ray cast order, and within a canvas the last drawn first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    static bool IsPointerOverUI(Vector2 screenPoint) { return !RaycastAll(screenPoint).empty(); }
    // Over the UI at the finger's current position (false for an unknown finger).
    bool IsPointerOverUI(int pointerId) const;

    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    const PointerEventData* Pointer(int pointerId) const;

    // The nearest object from `start` upwards with an enabled component implementing I.
    template <class I>
    static SceneObject* GetEventHandler(SceneObject* start);
    // Calls fn on every enabled component of `target` implementing I; false when none does.
    template <class I, class Fn>
    static bool Execute(SceneObject* target, Fn&& fn);
    // Execute on the first handling object from `start` upwards; returns that object.
    template <class I, class Fn>
    static SceneObject* ExecuteHierarchy(SceneObject* start, Fn&& fn) {
        SceneObject* target = GetEventHandler<I>(start);
        Execute<I>(target, fn);
        return target;
    }

    void OnDisable() override;

private:
    void CancelPointer(PointerEventData& e);
    std::map<int, PointerEventData> pointers_;
    // Where each pointer was last seen, kept after release for over-UI questions.
    std::map<int, Vector2> lastPosition_;
};

template <class I>
SceneObject* EventSystem::GetEventHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent())
        for (auto& c : o->Components())
            if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o;
    return nullptr;
}

template <class I, class Fn>
bool EventSystem::Execute(SceneObject* target, Fn&& fn) {
    if (!target) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->Components())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    // A handler may destroy its neighbours; those are skipped.
    for (auto& h : handlers)
        if (Component* c = h.Get()) fn(*dynamic_cast<I*>(c));
    return !handlers.empty();
}

}  // namespace engine
