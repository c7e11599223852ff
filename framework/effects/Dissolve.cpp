/*
 * Feeds the dissolve shader, deriving the mask's offset from the component's position on each
 * rendered image. The other fields are handed over as they stand. The base class calls
 * SetProperties just before the blit, so position and field changes show in that same image.
 */
#include "framework/effects/Dissolve.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/Codecs.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace {
const auto reg = engine::reflect::Register<Dissolve, Velkor::Tools::ImageEffect>("Dissolve")
                     .Field("Progress", &Dissolve::Progress)
                     .Field("Gradient", &Dissolve::Gradient)
                     .Field("Offset", &Dissolve::Offset)
                     .Field("Scale", &Dissolve::Scale)
                     .Field("DissolveMask", &Dissolve::DissolveMask)
                     .Field("DissolveColor", &Dissolve::DissolveColor)
                     .Field("PerspectiveFactor", &Dissolve::PerspectiveFactor);
}  // namespace

Dissolve::Dissolve() : ImageEffect("Dissolve", "EffectDissolve") {}

void Dissolve::SetProperties(engine::Material& material) {
    const engine::Vector3 eye = GetTransform().Position();
    // This must precede the upload of _Offset below, and it overwrites whatever was set in the
    // field. At position (3, -2) with a factor of 0.5 the offset is (1.5, -1); z plays no part.
    Offset = engine::Vector2(eye.x, eye.y) * PerspectiveFactor;
    material.SetFloat("_Gradient", Gradient);
    material.SetFloat("_Progress", Progress);
    material.SetVector("_Offset", {Offset.x, Offset.y, 0.f, 0.f});
    material.SetVector("_Scale", {Scale.x, Scale.y, 0.f, 0.f});
    material.SetTexture("_Mask", DissolveMask.Get());
    material.SetColor("_DissolveColor", DissolveColor);
}
