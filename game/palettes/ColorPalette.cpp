/*
 * Registers the palette asset with reflection, giving each of its colours and gradients a name
 * under which it can be reached.
 */
#include "game/palettes/ColorPalette.h"

#include "engine/reflect/Reflect.h"

namespace {
// Registration is the side effect of initialising this constant, so it happens during static
// initialisation and must not depend on globals of other source files. The compiler checks the
// member pointers but not the strings: after a member is renamed, its string still holds the old
// name. A colour added to the class needs a line here to be reachable by name, and a table row or
// an assignment in ColorPaletteManager before it shows in the scene.
const auto reg = engine::reflect::Register<ColorPalette, engine::Asset>("ColorPalette")
                     .Field("water", &ColorPalette::water)
                     .Field("waterPlouf", &ColorPalette::waterPlouf)
                     .Field("cameraBackground", &ColorPalette::cameraBackground)
                     .Field("horizonFade", &ColorPalette::horizonFade)
                     .Field("ballAlbedo", &ColorPalette::ballAlbedo)
                     .Field("ballEmission", &ColorPalette::ballEmission)
                     .Field("ball2Albedo", &ColorPalette::ball2Albedo)
                     .Field("ball2Emission", &ColorPalette::ball2Emission)
                     .Field("hole", &ColorPalette::hole)
                     .Field("holeEmission", &ColorPalette::holeEmission)
                     .Field("holeFlag", &ColorPalette::holeFlag)
                     .Field("holeStick", &ColorPalette::holeStick)
                     .Field("starAlbedo", &ColorPalette::starAlbedo)
                     .Field("starEmission", &ColorPalette::starEmission)
                     .Field("obstacles", &ColorPalette::obstacles)
                     .Field("aimArrowOutline", &ColorPalette::aimArrowOutline)
                     .Field("aimArrowInside", &ColorPalette::aimArrowInside)
                     .Field("environmentBlock1", &ColorPalette::environmentBlock1)
                     .Field("environmentBlock2", &ColorPalette::environmentBlock2)
                     .Field("trailRendererGradient", &ColorPalette::trailRendererGradient)
                     .Field("particleGradient", &ColorPalette::particleGradient)
                     .Field("levelNumberText", &ColorPalette::levelNumberText)
                     .Field("environmentLightingSky", &ColorPalette::environmentLightingSky)
                     .Field("environmentLightingEquator", &ColorPalette::environmentLightingEquator)
                     .Field("environmentLightingGround", &ColorPalette::environmentLightingGround);
}  // namespace
