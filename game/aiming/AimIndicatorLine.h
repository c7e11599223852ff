#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"

// A dotted aim line a scene may carry instead of the arrow: evenly spaced points along the
// aim, as far as the full length.
class AimIndicatorLine : public engine::Behaviour {
public:
    float pointDistance = 0.5f;
    float MaxLength = 0.f;
    int PointCount = 0;

    void Initialize(float maxLength);
    void AimUpdate(const engine::Vector3& start, const engine::Vector3& end, float fill01);
    // The line stays as it was; a hidden aim simply stops updating it.
    void Hide() {}

    void Awake() override;

private:
    engine::Ref<engine::LineRenderer> line_;
};
