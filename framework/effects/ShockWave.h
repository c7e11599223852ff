#pragma once
#include "engine/core/Math.h"
#include "framework/effects/ImageEffect.h"

namespace Graphic {

// A ring that travels out from a screen origin and bends the image as it passes.
class ShockWave : public Velkor::Tools::ImageEffect {
public:
    ShockWave();

    float Progress = 0.f;
    float WaveWidth = 0.1f;
    float Force = 0.1f;
    engine::Vector2 Origin{0.f, 0.f};

protected:
    void SetProperties(engine::Material& material) override;
};

}  // namespace Graphic
