#pragma once
#include "engine/core/Math.h"
#include "framework/effects/ImageEffect.h"

namespace FX {

// Blurs the image away from a screen-space centre. The wanted progress is followed through
// a damped spring, so code and animations may set it in steps and still get a smooth blur;
// the strength is scaled by the screen density so the blur reads alike on every phone.
class DirectionalBlur : public Velkor::Tools::ImageEffect {
public:
    static constexpr float DefaultDpi = 458.f;

    DirectionalBlur();

    float smoothTime = 0.f;
    float Progress = 0.f;
    float blurStrength = 0.f;
    engine::Vector2 ScreenSpaceCenter{0.f, 0.f};

    // The screen's density, or DefaultDpi when the device reports none.
    static float Dpi();
    float ActualProgress() const { return actualProgress; }

    void Awake() override;

protected:
    void SetProperties(engine::Material& material) override;

private:
    float actualProgress = 0.f;
    float progressVelocity = 0.f;
};

}  // namespace FX
