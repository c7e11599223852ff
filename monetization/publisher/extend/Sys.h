#pragma once
#include <string>

#include "engine/core/SceneObject.h"

namespace Kx::Extend {

class Sys {
public:
    // The first descendant of that name: direct children first, then each child's subtree in order.
    static engine::SceneObject* FindChild(const engine::SceneObject& trans, const std::string& goName);

    // The nearest ancestor (not the object itself) carrying a live T.
    template <class T>
    static T* FindParent(const engine::SceneObject& transform) {
        for (engine::SceneObject* up = transform.Parent(); up; up = up->Parent())
            if (T* found = up->GetComponent<T>()) return found;
        return nullptr;
    }
};

}  // namespace Kx::Extend
