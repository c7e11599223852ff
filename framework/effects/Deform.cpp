/*
 * Feeds the deformation shader from the component's public fields. A static registration describes
 * those fields under the ImageEffect base, and SetProperties copies their current values to the
 * material. The base calls it right before each blit, so a field changed between frames shows in
 * the next one.
 */
#include "framework/effects/Deform.h"

#include "engine/reflect/Reflect.h"
#include "engine/reflect/Codecs.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace {
using Graphic::Deform;
const auto reg = engine::reflect::Register<Deform, Velkor::Tools::ImageEffect>("Graphic.Deform")
                     .Field("Progress", &Deform::Progress)
                     .Field("Force", &Deform::Force)
                     .Field("Gradient", &Deform::Gradient)
                     .Field("Offset", &Deform::Offset)
                     .Field("Scale", &Deform::Scale)
                     .Field("Mask", &Deform::Mask);
}  // namespace

namespace Graphic {

Deform::Deform() : ImageEffect("Graphic.Deform", "EffectDeform") {}

void Deform::SetProperties(engine::Material& material) {
    material.SetFloat("_Gradient", Gradient);
    material.SetFloat("_Force", Force);
    material.SetFloat("_Progress", Progress);
    // SetVector is given four components, so the two-part offset and scale are padded with zeros.
    material.SetVector("_Offset", {Offset.x, Offset.y, 0.f, 0.f});
    material.SetVector("_Scale", {Scale.x, Scale.y, 0.f, 0.f});
    material.SetTexture("_DeformTexture", Mask.Get());
}

}  // namespace Graphic
