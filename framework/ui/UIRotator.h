#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Velkor::Tools {

// Turns its object at a constant speed, in degrees per second about each axis.
class UIRotator : public engine::Behaviour {
public:
    engine::Vector3 rotationSpeed{0.f, 0.f, 180.f};

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> transform_;
};

}  // namespace Velkor::Tools
