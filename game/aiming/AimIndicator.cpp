/*
 * Draws the aim as two stretched images and turns them toward the shot. Start looks up the image
 * rectangles, AimUpdate then moves, sizes and turns the arrow while the player aims, and Hide
 * flattens it. MaxLength comes from PlayerController::Start, and AimUpdate writes both heights
 * again, so the order of the two Start calls does not matter once aiming begins.
 */
#include "game/aiming/AimIndicator.h"

#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"

namespace {

const auto reg = engine::reflect::Register<AimIndicator, engine::Behaviour>("AimIndicator")
                     .Field("outlineImage", &AimIndicator::outlineImage)
                     .Field("insideImage", &AimIndicator::insideImage)
                     .Field("baseSize", &AimIndicator::baseSize);

// The ray starts this far above the arrow's tip so it finds a slope rising ahead.
const engine::Vector3 kRayLift{0.f, 10.f, 0.f};
// Lifts the look target a little so the arrow clears the slope's surface.
const engine::Vector3 kAboveSlope{0.f, 0.1f, 0.f};

engine::RectTransform* RectOf(const engine::Ref<engine::Image>& image) {
    return image ? image->GetRectTransform() : nullptr;
}

}  // namespace

void AimIndicator::Start() {
    insideRect_ = RectOf(insideImage);
    outlineRect_ = RectOf(outlineImage);
    SetHeight(insideRect_.Get(), MaxLength);
    SetHeight(outlineRect_.Get(), MaxLength);
}

void AimIndicator::SetHeight(engine::RectTransform* rect, float size) {
    if (rect) rect->sizeDelta.y = baseSize * size;
}

// Flattens the images but leaves them active, so the next AimUpdate brings the arrow back by
// setting heights.
void AimIndicator::Hide() {
    SetHeight(insideRect_.Get(), 0.f);
    SetHeight(outlineRect_.Get(), 0.f);
}

// Weak aims leave the arrow as it was. The early return also keeps a zero-length aim away from
// normalize, which would give NaN.
void AimIndicator::AimUpdate(const engine::Vector3& start, const engine::Vector3& end, float fill01) {
    if (fill01 < 0.01f) return;
    engine::Transform& t = GetTransform();
    t.SetPosition(start);
    engine::Vector3 p = t.Position();
    engine::Vector3 dir = glm::normalize(end - start);
    SetHeight(insideRect_.Get(), MaxLength * fill01);
    SetHeight(outlineRect_.Get(), MaxLength);
    engine::Vector3 tip = p + dir * MaxLength;
    engine::RaycastHit hit;
    // Trigger volumes (hole zones, boosters) are not ground the arrow should climb.
    bool onSlope = engine::Physics::Raycast(tip + kRayLift, -engine::math::Up(), hit,
                                            std::numeric_limits<float>::infinity(),
                                            engine::Physics::DefaultRaycastLayers,
                                            engine::QueryTriggerInteraction::Ignore) &&
                   hit.point.y > p.y;
    // A hit at or below the arrow's own height keeps it along the aim. With p at the origin and a
    // hit at (0, 5, 10), the target is about (0, 0.55, 0.89).
    LookAtLerp(onSlope ? p + glm::normalize(hit.point - p) + kAboveSlope : p + dir);
}

// LookAt overwrites the rotation, so the old one is saved first and blended back in. Repeated
// calls leave about 0.6, 0.36, then 0.22 of the turn.
void AimIndicator::LookAtLerp(const engine::Vector3& target) {
    engine::Transform& t = GetTransform();
    engine::Quaternion before = t.Rotation();
    t.LookAt(target);
    t.SetRotation(engine::math::Nlerp(before, t.Rotation(), LOOK_AT_LERP_TIME));
}
