#pragma once
#include "engine/core/Math.h"

namespace engine {

// Scene-wide lighting: the three-colour ambient (sky above, equator at the horizon, ground
// below) the lit shader blends by normal.
class RenderSettings {
public:
    static Color ambientSkyColor;
    static Color ambientEquatorColor;
    static Color ambientGroundColor;
    static float ambientIntensity;
    static void Reset();
};

}  // namespace engine
