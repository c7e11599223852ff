/*
 * Finds the light that lights the scene and holds the global ambient settings. A static reset puts
 * the ambient values back, while lights are looked up among the live objects on each call.
 */
#include "engine/render/Light.h"

#include "engine/core/Find.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
const auto reg = reflect::Register<Light, Behaviour>("engine.Light")
                     .Field("type", &Light::type)
                     .Field("color", &Light::color)
                     .Field("intensity", &Light::intensity);
StaticReset settingsReset([] { RenderSettings::Reset(); });
}  // namespace

Color RenderSettings::ambientSkyColor{0.21f, 0.23f, 0.26f, 1};
Color RenderSettings::ambientEquatorColor{0.11f, 0.13f, 0.13f, 1};
Color RenderSettings::ambientGroundColor{0.05f, 0.04f, 0.03f, 1};
float RenderSettings::ambientIntensity = 1.f;

// Repeats the initial values above, so a changed default must be edited in both places or it lasts
// only until the first reset.
void RenderSettings::Reset() {
    ambientSkyColor = {0.21f, 0.23f, 0.26f, 1};
    ambientEquatorColor = {0.11f, 0.13f, 0.13f, 1};
    ambientGroundColor = {0.05f, 0.04f, 0.03f, 1};
    ambientIntensity = 1.f;
}

Vector3 Light::Direction() const { return GetTransform().Forward(); }

// Spot, point and disabled lights are passed over; callers must handle null when no light
// qualifies.
Light* Light::Main() {
    for (Light* l : FindObjectsOfType<Light>())
        if (l->Enabled() && l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace engine
