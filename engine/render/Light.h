#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// The scene's directional light: it shines along its transform's forward axis. Only the
// first enabled one lights the scene.
class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.f;

    Vector3 Direction() const;
    static Light* Main();
};

}  // namespace engine
