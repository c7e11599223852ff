/*
 * Feeds the shock wave shader from the component's registered fields, just before each blit;
 * nothing is kept between frames, so the wave moves only when Progress is changed from elsewhere.
 */
#include "framework/effects/ShockWave.h"

#include "engine/reflect/Reflect.h"
#include "engine/reflect/Codecs.h"
#include "engine/render/Material.h"

namespace {
using Graphic::ShockWave;
const auto reg = engine::reflect::Register<ShockWave, Velkor::Tools::ImageEffect>("Graphic.ShockWave")
                     .Field("Progress", &ShockWave::Progress)
                     .Field("WaveWidth", &ShockWave::WaveWidth)
                     .Field("Force", &ShockWave::Force)
                     .Field("Origin", &ShockWave::Origin);
}  // namespace

namespace Graphic {

ShockWave::ShockWave() : ImageEffect("Graphic.ShockWave", "EffectShockWave") {}

void ShockWave::SetProperties(engine::Material& material) {
    material.SetFloat("_Progress", Progress);
    // The shader property is _Width although the field is WaveWidth, so a rename must treat the
    // two separately.
    material.SetFloat("_Width", WaveWidth);
    material.SetFloat("_Force", Force);
    material.SetVector("_Origin", {Origin.x, Origin.y, 0.f, 0.f});
}

}  // namespace Graphic
