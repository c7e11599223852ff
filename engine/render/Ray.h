/*
 * Turns distances along a line into points.
 */
#pragma once
#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // unit length
    // Never normalises: a direction of length 2 doubles the distance.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
