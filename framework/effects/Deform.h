#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/effects/ImageEffect.h"

namespace engine {
class Texture;
}

namespace Graphic {

// Pushes the image's pixels along a deformation texture, with a force and a soft edge.
class Deform : public Velkor::Tools::ImageEffect {
public:
    Deform();

    float Progress = 0.f;
    float Force = 0.f;
    float Gradient = 1.f;
    engine::Vector2 Offset{0.f, 0.f};
    engine::Vector2 Scale{1.f, 1.f};
    engine::Ref<engine::Texture> Mask;

protected:
    void SetProperties(engine::Material& material) override;
};

}  // namespace Graphic
