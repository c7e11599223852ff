#pragma once
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {
class Transform;
}

// Small helpers over lists, arrays and transforms.
struct _ExtensionMethods {
    // The element type's default for an empty sequence; a single element is returned
    // without drawing, so it does not move the shared random sequence.
    template <class T>
    static T RandomElement(std::span<const T> items) {
        if (items.empty()) return T{};
        if (items.size() == 1) return items.front();
        return items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size())))];
    }
    template <class T>
    static T RandomElement(const std::vector<T>& items) {
        return RandomElement(std::span<const T>(items));
    }
    template <class T, size_t N>
    static T RandomElement(const std::array<T, N>& items) {
        return RandomElement(std::span<const T>(items));
    }
    // Removes the first element equal to the one picked.
    template <class T>
    static T PopRandomElement(std::vector<T>& items) {
        if (items.empty()) return T{};
        T picked = RandomElement(items);
        items.erase(std::find(items.begin(), items.end(), picked));
        return picked;
    }

    static engine::Vector3 ToVector3(float f) { return {f, f, f}; }
    static void SetPositionX(engine::Transform& transform, float value);
    static void SetPositionY(engine::Transform& transform, float value);
    static void SetPositionZ(engine::Transform& transform, float value);
};
