#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh;
class Renderer;
struct DrawItem;

// One point of a camera-facing strip (lines and trails).
struct RibbonPoint {
    Vector3 position;
    float width;
    Color color;
    float u;  // texture coordinate along the strip
};

// Rebuilds `mesh` as a strip through the points, turned to face `eye`.
void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, Mesh& mesh);

// Builds the strip and queues it as one draw of the renderer's material.
void SubmitRibbon(const Renderer& renderer, const std::vector<RibbonPoint>& points, const Vector3& eye, Mesh& mesh,
                  std::vector<DrawItem>& out);

}  // namespace engine
