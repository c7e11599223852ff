#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// The aim arrow on a world-space canvas: the outline always at full length, the fill as
// long as the aim strength, bent up a slope ahead so it does not sink into the ground.
class AimIndicator : public engine::Behaviour {
public:
    engine::Ref<engine::Image> outlineImage;
    engine::Ref<engine::Image> insideImage;
    // Layout units of image height per world unit of arrow.
    float baseSize = 1000.f;
    static constexpr float LOOK_AT_LERP_TIME = 0.4f;
    float MaxLength = 0.f;

    void AimUpdate(const engine::Vector3& start, const engine::Vector3& end, float fill01);
    void Hide();
    void SetHeight(engine::RectTransform* rect, float size);
    void LookAtLerp(const engine::Vector3& target);

    void Start() override;

private:
    engine::Ref<engine::RectTransform> insideRect_;
    engine::Ref<engine::RectTransform> outlineRect_;
};
