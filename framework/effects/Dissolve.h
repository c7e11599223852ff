#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/effects/ImageEffect.h"

namespace engine {
class Texture;
}

// Dissolves the image through a mask in a colour. The mask is offset by the camera's own
// x and y, so it appears fixed in the world while the camera travels.
class Dissolve : public Velkor::Tools::ImageEffect {
public:
    Dissolve();

    float Progress = 0.f;
    float Gradient = 1.f;
    // Replaced every frame from the camera's position.
    engine::Vector2 Offset{0.f, 0.f};
    engine::Vector2 Scale{1.f, 1.f};
    engine::Ref<engine::Texture> DissolveMask;
    engine::Color DissolveColor{0.f, 0.f, 0.f, 0.f};
    float PerspectiveFactor = 1.f;

protected:
    void SetProperties(engine::Material& material) override;
};
