/*
 * Spreads the points of a LineRenderer along the aim; Initialize must run first, since AimUpdate
 * does nothing while PointCount is 0.
 */
#include "game/aiming/AimIndicatorLine.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace {

const auto reg = engine::reflect::Register<AimIndicatorLine, engine::Behaviour>("AimIndicatorLine")
                     .Field("pointDistance", &AimIndicatorLine::pointDistance);

}  // namespace

void AimIndicatorLine::Awake() { line_ = GetComponent<engine::LineRenderer>(); }

// The division is cut to a whole number: length 10 at spacing 0.5 gives 20 points. A spacing of
// zero or less gives none.
void AimIndicatorLine::Initialize(float maxLength) {
    MaxLength = maxLength;
    PointCount = pointDistance > 0.f ? static_cast<int>(maxLength / pointDistance) : 0;
    if (line_) line_->SetPositionCount(PointCount);
}

void AimIndicatorLine::AimUpdate(const engine::Vector3& start, const engine::Vector3& end, float fill01) {
    if (fill01 < 0.01f || !line_ || PointCount <= 0) return;
    engine::Transform& t = GetTransform();
    t.SetPosition(start);
    engine::Vector3 p = t.Position();
    engine::Vector3 dir = glm::normalize(end - start);
    // Strength does not shorten the line. With 20 points and length 10 they lie at 0, 0.5 and so
    // on to 9.5.
    for (int i = 0; i < PointCount; ++i)
        line_->SetPosition(i, p + dir * (static_cast<float>(i) / static_cast<float>(PointCount) * MaxLength));
}
