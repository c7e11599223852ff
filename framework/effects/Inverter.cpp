/*
 * Feeds the inverting shader with the progress, the centre and the screen's size, just before each
 * blit.
 */
#include "framework/effects/Inverter.h"

#include "engine/core/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/Codecs.h"
#include "engine/render/Material.h"

namespace {
const auto reg = engine::reflect::Register<Inverter, Velkor::Tools::ImageEffect>("Inverter")
                     .Field("Progress", &Inverter::Progress)
                     .Field("Center", &Inverter::Center);
}  // namespace

Inverter::Inverter() : ImageEffect("Inverter", "EffectInverter") {}

void Inverter::SetProperties(engine::Material& material) {
    material.SetFloat("_Progress", Progress);
    // Read anew for each image, so a resize or rotation is picked up without remaking the
    // material. The integer sizes are cast because the properties are floats.
    material.SetFloat("_screenW", static_cast<float>(engine::Screen::Width()));
    material.SetFloat("_screenH", static_cast<float>(engine::Screen::Height()));
    material.SetFloat("_centerX", Center.x);
    material.SetFloat("_centerY", Center.y);
}
