#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameMode.h"

namespace engine {
class Material;
class SpriteRenderer;
class Image;
class TrailRenderer;
class ParticleSystem;
}  // namespace engine
class ColorPalette;

// Recolours the whole scene from one palette: at start, when a colour batch or a special
// level ends (the next palette of the cycle), and when the mode changes.
class ColorPaletteManager : public engine::Behaviour {
public:
    static constexpr const char* CurrentPaletteIndexKey = "CurrentPaletteIndex";
    static int CurrentPaletteIndex();
    static void SetCurrentPaletteIndex(int index);
    // Start colour at 0, end colour at 1, alpha from 1 to 0.
    static engine::Gradient CreateTrailGradientFromColor(const engine::Color& start, const engine::Color& end);

    float colorTransitionTime = 0.35f;
    std::vector<engine::Ref<ColorPalette>> colorPalettes;

    engine::Ref<engine::Material> water, waterPloufFX;
    engine::Ref<engine::SpriteRenderer> horizonFade;
    engine::Ref<engine::Material> ball, ball2, hole, holeFlag, holeStick, star, obstacles;
    engine::Ref<engine::Image> aimArrowOutline, aimArrowInside;
    engine::Ref<engine::TrailRenderer> trail;
    engine::Ref<engine::Material> environmentBlock1, environmentBlock2, levelNumberText;
    engine::Ref<engine::ParticleSystem> ballTrailParticleSystem;
    // The win confetti, thrown in the palette's bright colours.
    engine::Ref<engine::ParticleSystem> confettis;

    // Read only by CreateCustomPalette.
    engine::Color waterColor, cameraBackgroundColor, horizonFadeColor, ballAlbedoColor, ballEmissionColor,
        starAlbedoColor, starEmissionColor, holeColor, holeEmissionColor, holeFlagColor, holeStickColor,
        obstaclesColor, aimArrowOutlineColor, aimArrowInsideColor, environmentBlock1Color, environmentBlock2Color,
        levelNumberTextColor, trailColorStart, trailColorEnd, environmentLightingSky, environmentLightingEquator,
        environmentLightingGround;
    engine::Gradient ballTrailParticleGradient;

    bool InTransition = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SetPaletteImmediate(const ColorPalette& palette);
    void SetPaletteColorsOverTime(const ColorPalette& palette);
    void SetNextPalette();
    std::unique_ptr<ColorPalette> CreateCustomPalette() const;

private:
    // The mode's own palette, else the cycle's current one; null when the cycle is empty.
    const ColorPalette* PaletteFor(const engine::Ref<ColorPalette>& own) const;
    const ColorPalette* CyclePalette(int index) const;
    void OnGameModeChanged(GameMode mode);
    void ApplyMaterials(const ColorPalette& palette);
    void ApplyUnfaded(const ColorPalette& palette);
    void TweenColors(const ColorPalette& palette);
    void FadeProperties(const ColorPalette& palette);
    engine::Routine FadeProperty(engine::Ref<engine::Material> material, std::string property, engine::Color end);
    engine::Routine FadeAmbient(engine::Color sky, engine::Color equator, engine::Color ground);
    engine::Routine EndTransition();

    GameEventSubscriptions subscriptions_;
};
