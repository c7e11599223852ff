#pragma once
#include <memory>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/Renderer.h"

namespace engine {

// A strip through a list of points, facing the camera. Width and colour run from start
// to end (the gradient wins when it has keys).
class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    Gradient colorGradient;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    void SetWidth(float start, float end) { startWidth = start, endWidth = end; }
    Color ColorAt(float t) const;

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

private:
    std::unique_ptr<Mesh> mesh_;
};

}  // namespace engine
