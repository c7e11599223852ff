/*
 * Turns a list of points into a camera-facing strip. For each camera, CollectDraws moves the
 * points to world space, gives each a width and colour by its place in the list, and hands them to
 * SubmitRibbon with a mesh kept between calls.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Ribbon.h"

namespace engine {

namespace {
const auto reg = reflect::Register<LineRenderer, Renderer>("engine.LineRenderer")
                     .Field("positions", &LineRenderer::positions)
                     .Field("useWorldSpace", &LineRenderer::useWorldSpace)
                     .Field("loop", &LineRenderer::loop)
                     .Field("startWidth", &LineRenderer::startWidth)
                     .Field("endWidth", &LineRenderer::endWidth)
                     .Field("startColor", &LineRenderer::startColor)
                     .Field("endColor", &LineRenderer::endColor)
                     .Field("colorGradient", &LineRenderer::colorGradient);
}  // namespace

// An index outside the list is ignored; the list grows only through SetPositionCount or
// SetPositions.
void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : Vector3(0);
}

Color LineRenderer::ColorAt(float t) const {
    // Colour keys or alpha keys alone are enough for the gradient to replace both end colours.
    if (!colorGradient.ColorKeys().empty() || !colorGradient.AlphaKeys().empty()) return colorGradient.Evaluate(t);
    return Color::Lerp(startColor, endColor, t);
}

void LineRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) {
    if (positions.size() < 2) return;
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->SetName("LineRenderer");
    }
    const Matrix4 toWorld = useWorldSpace ? Matrix4(1) : GetTransform().LocalToWorldMatrix();
    std::vector<Vector3> pts = positions;
    // Repeating the first point closes the strip, but that copy takes the end width and colour.
    if (loop) pts.push_back(pts.front());
    std::vector<RibbonPoint> ribbon;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Spaced by index, not distance: four looped points become five, with t = 0, 0.25, 0.5,
        // 0.75, 1. The two-point minimum above keeps the divisor from being zero.
        float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        ribbon.push_back({Vector3(toWorld * Vector4(pts[i], 1)), math::Lerp(startWidth, endWidth, t), ColorAt(t), t});
    }
    SubmitRibbon(*this, ribbon, camera.GetTransform().Position(), *mesh_, out);
}

}  // namespace engine
