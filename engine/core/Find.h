#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Components of a type across the loaded scenes (the persistent one included), depth-first,
// roots in order; inactive objects only when asked.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Runtime::ForEachObject([&](SceneObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy()) return;
        for (auto* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Runtime::ForEachObject([&](SceneObject& o) {
        if (found || (!includeInactive && !o.ActiveInHierarchy())) return;
        found = o.GetComponent<T>();
    });
    return found;
}

}  // namespace engine
