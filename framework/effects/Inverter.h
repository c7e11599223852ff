#pragma once
#include "engine/core/Math.h"
#include "framework/effects/ImageEffect.h"

// Inverts the image's colours in a disc that grows from a centre. The shader works in
// pixels, so it is handed the screen's size.
class Inverter : public Velkor::Tools::ImageEffect {
public:
    Inverter();

    float Progress = 0.f;
    engine::Vector2 Center{0.f, 0.f};

protected:
    void SetProperties(engine::Material& material) override;
};
