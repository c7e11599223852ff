#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh;

// One point of a camera-facing strip (lines and trails).
struct RibbonPoint {
    Vector3 position;
    float width;
    Color color;
    float u;  // texture coordinate along the strip
};

// Rebuilds `mesh` as a strip through the points, turned to face `eye`.
void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, Mesh& mesh);

}  // namespace engine
