#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Components of a type across the loaded scenes (the persistent one included), depth-first,
// roots in order; inactive objects only when asked.
//
// The answer is cached per type against Runtime::StructureVersion(): systems that look
// their components up every frame pay for a scan only when the scenes changed. Main
// thread only, like every scene lookup.
template <class T>
const std::vector<T*>& FindObjectsOfTypeCached(bool includeInactive) {
    struct Cache {
        uint64_t version = 0;
        std::vector<T*> items;
    };
    static Cache caches[2];
    Cache& cache = caches[includeInactive ? 1 : 0];
    if (cache.version != Runtime::StructureVersion()) {
        cache.items.clear();
        Runtime::ForEachObject([&](SceneObject& o) {
            if (!includeInactive && !o.ActiveInHierarchy()) return;
            for (auto* c : o.GetComponents<T>()) cache.items.push_back(c);
        });
        cache.version = Runtime::StructureVersion();
    }
    return cache.items;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return FindObjectsOfTypeCached<T>(includeInactive);
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    const auto& all = FindObjectsOfTypeCached<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
