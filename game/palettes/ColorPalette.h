/*
 * Plain colour and gradient values without logic; ColorPaletteManager reads them, mostly through
 * member pointers, and writes them into the scene.
 */
#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Asset.h"
#include "engine/core/Math.h"

// One whole look of the game: every colour the palette manager spreads over the scene.
class ColorPalette : public engine::Asset {
public:
    engine::Color water;
    engine::Color waterPlouf;
    // Used twice: as the camera's background and as the water material's sky colour.
    engine::Color cameraBackground;
    engine::Color horizonFade;
    engine::Color ballAlbedo;
    engine::Color ballEmission;
    engine::Color ball2Albedo;
    engine::Color ball2Emission;
    engine::Color hole;
    engine::Color holeEmission;
    // Colours the confetti too, along with ball2Albedo, starAlbedo, aimArrowInside and obstacles.
    engine::Color holeFlag;
    engine::Color holeStick;
    engine::Color starAlbedo;
    engine::Color starEmission;
    engine::Color obstacles;
    engine::Color aimArrowOutline;
    engine::Color aimArrowInside;
    engine::Color environmentBlock1;
    engine::Color environmentBlock2;
    // Gradients are swapped at once, not blended, during a palette change.
    engine::Gradient trailRendererGradient;
    engine::Gradient particleGradient;
    engine::Color levelNumberText;
    engine::Color environmentLightingSky;
    engine::Color environmentLightingEquator;
    engine::Color environmentLightingGround;
};
