/*
 * Keeps a queue of past positions, oldest at the front, and turns it into a ribbon when draws are
 * collected. LateUpdate retires expired points and adds new ones; CollectDraws only reads the
 * queue and reuses one mesh, made at the first draw. Enabling empties the queue, so no strip
 * stretches from where the object was disabled.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Ribbon.h"

namespace engine {

namespace {
const auto reg = reflect::Register<TrailRenderer, Renderer>("engine.TrailRenderer")
                     .Field("time", &TrailRenderer::time)
                     .Field("startWidth", &TrailRenderer::startWidth)
                     .Field("endWidth", &TrailRenderer::endWidth)
                     .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
                     .Field("emitting", &TrailRenderer::emitting)
                     .Field("colorGradient", &TrailRenderer::colorGradient)
                     .Method("Clear", &TrailRenderer::Clear);
}  // namespace

void TrailRenderer::OnEnable() { points_.clear(); }

void TrailRenderer::LateUpdate() {
    const float now = Time::GetTime();
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    // Expiry has already run, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    const Vector3 here = GetTransform().Position();
    if (points_.empty() || glm::length(here - points_.back().position) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) {
    if (points_.size() < 2) return;
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->SetName("TrailRenderer");
    }
    std::vector<RibbonPoint> ribbon;
    // Age goes by index, not elapsed time: with 5 points n is 4, so i = 1 gives 0.75. The size
    // check above keeps n from being 0.
    const float n = static_cast<float>(points_.size() - 1);
    for (size_t i = 0; i < points_.size(); ++i) {
        float age = 1.f - static_cast<float>(i) / n;  // 0 at the newest point
        ribbon.push_back({points_[i].position, math::Lerp(startWidth, endWidth, age), colorGradient.Evaluate(age), age});
    }
    SubmitRibbon(*this, ribbon, camera.GetTransform().Position(), *mesh_, out);
}

}  // namespace engine
