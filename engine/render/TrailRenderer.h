#pragma once
#include <deque>
#include <memory>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/Renderer.h"

namespace engine {

// Leaves a strip behind its object: a point is dropped each time the object has moved
// minVertexDistance, and each point lives `time` seconds. Colour runs from the newest
// point (gradient time 0) to the oldest (1).
class TrailRenderer : public Renderer {
public:
    float time = 5.f;
    float startWidth = 1.f;
    float endWidth = 0.f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    Gradient colorGradient;

    void Clear() { points_.clear(); }
    int PositionCount() const { return static_cast<int>(points_.size()); }

    void OnEnable() override;
    void LateUpdate() override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::deque<Point> points_;
    std::unique_ptr<Mesh> mesh_;
};

}  // namespace engine
