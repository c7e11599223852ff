/*
 * Adds rotationSpeed times the frame time to the object's Euler angles on each update, so the pace
 * does not depend on the frame rate: at 180 degrees per second a 0.02 second frame adds 3.6.
 */
#include "framework/ui/UIRotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::Tools {

namespace {
const auto reg = engine::reflect::Register<UIRotator, engine::Behaviour>("Velkor.Tools.UIRotator")
                     .Field("rotationSpeed", &UIRotator::rotationSpeed);
}  // namespace

void UIRotator::Awake() { transform_ = &GetTransform(); }

void UIRotator::Update() {
    engine::Transform* t = transform_.Get();
    if (!t) return;
    t->SetEulerAngles(t->EulerAngles() + rotationSpeed * engine::Time::DeltaTime());
}

}  // namespace Velkor::Tools
