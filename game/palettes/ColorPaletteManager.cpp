/*
 * Spreads a palette over materials, images, lights, particles and the camera, either at once or as
 * a timed fade. The palette comes from the current mode if it has its own, otherwise from a stored
 * index that cycles through a list. Start applies it immediately; a mode change, a finished colour
 * batch or the end of a special level fades to the next choice. Tables of member pointers pair
 * each target with its colour, and both ways of applying walk the same tables. A fade is made of
 * tweens and routines running side by side, guarded by InTransition so that only one is under way.
 */
#include "game/palettes/ColorPaletteManager.h"

#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/basics/GameEvents.h"
#include "game/palettes/ColorPalette.h"
#include "game/palettes/PaletteContext.h"

namespace {
using engine::Color;
using M = ColorPaletteManager;
using P = ColorPalette;

const char* const kEmission = "_EmissionColor";
const char* const kDepthGradientDeep = "_DepthGradientDeep";
// The sea's far colour: the camera looks down at the course and never sees the sky itself.
const char* const kSkyColor = "_SkyColor";

// Main colours of the shared materials, tweened on a change.
struct MainColor {
    // Pointers to members and not to objects: the table is fixed while the material is looked up
    // in the manager at hand with this->*, and the colour in whichever palette is being applied.
    engine::Ref<engine::Material> M::*target;
    Color P::*colour;
};
// A row here is enough to bring a material into both the immediate change and the fade. Rows
// without an assigned material are skipped.
const MainColor kMainColors[] = {
    {&M::ball, &P::ballAlbedo},       {&M::ball2, &P::ball2Albedo},
    {&M::hole, &P::hole},             {&M::holeFlag, &P::holeFlag},
    {&M::holeStick, &P::holeStick},   {&M::star, &P::starAlbedo},
    {&M::obstacles, &P::obstacles},   {&M::environmentBlock1, &P::environmentBlock1},
    {&M::environmentBlock2, &P::environmentBlock2}, {&M::levelNumberText, &P::levelNumberText},
};

// Named colour properties, faded by a routine of their own on a change.
struct NamedColor {
    engine::Ref<engine::Material> M::*target;
    const char* property;
    Color P::*colour;
};
// A material may appear more than once, as long as the property differs: water takes its deep
// colour and its sky colour from two rows, and ball has its main colour in the table above.
const NamedColor kNamedColors[] = {
    {&M::ball, kEmission, &P::ballEmission},   {&M::ball2, kEmission, &P::ball2Emission},
    {&M::hole, kEmission, &P::holeEmission},   {&M::star, kEmission, &P::starEmission},
    {&M::water, kDepthGradientDeep, &P::water}, {&M::water, kSkyColor, &P::cameraBackground},
};

struct ImageColor {
    engine::Ref<engine::Image> M::*target;
    Color P::*colour;
};
// Images are not materials, so they have loops of their own in SetPaletteImmediate and
// TweenColors.
const ImageColor kImageColors[] = {{&M::aimArrowOutline, &P::aimArrowOutline}, {&M::aimArrowInside, &P::aimArrowInside}};

Color Blend(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

// The tween's last step can land a rounding error short; a fade must end on the palette.
void TweenColor(engine::Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                const Color& to, float duration) {
    // The setter is needed twice, for the steps and for the completion, so it is copied while the
    // getter can be moved. The completion also copies the colour, because the reference passed in
    // need not live as long as the tween.
    engine::Tweens::ToColor(std::move(get), set, to, duration).SetTarget(target).OnComplete([set, to] { set(to); });
}

const auto reg = engine::reflect::Register<M, engine::Behaviour>("ColorPaletteManager")
                     .Field("colorTransitionTime", &M::colorTransitionTime)
                     .Field("colorPalettes", &M::colorPalettes)
                     .Field("water", &M::water).Field("waterPloufFX", &M::waterPloufFX)
                     .Field("horizonFade", &M::horizonFade)
                     .Field("ball", &M::ball).Field("ball2", &M::ball2).Field("hole", &M::hole)
                     .Field("holeFlag", &M::holeFlag).Field("holeStick", &M::holeStick).Field("star", &M::star)
                     .Field("obstacles", &M::obstacles)
                     .Field("aimArrowOutline", &M::aimArrowOutline).Field("aimArrowInside", &M::aimArrowInside)
                     .Field("trail", &M::trail)
                     .Field("environmentBlock1", &M::environmentBlock1).Field("environmentBlock2", &M::environmentBlock2)
                     .Field("levelNumberText", &M::levelNumberText)
                     .Field("ballTrailParticleSystem", &M::ballTrailParticleSystem)
                     .Field("confettis", &M::confettis)
                     .Field("waterColor", &M::waterColor).Field("cameraBackgroundColor", &M::cameraBackgroundColor)
                     .Field("horizonFadeColor", &M::horizonFadeColor).Field("ballAlbedoColor", &M::ballAlbedoColor)
                     .Field("ballEmissionColor", &M::ballEmissionColor).Field("starAlbedoColor", &M::starAlbedoColor)
                     .Field("starEmissionColor", &M::starEmissionColor).Field("holeColor", &M::holeColor)
                     .Field("holeEmissionColor", &M::holeEmissionColor).Field("holeFlagColor", &M::holeFlagColor)
                     .Field("holeStickColor", &M::holeStickColor).Field("obstaclesColor", &M::obstaclesColor)
                     .Field("aimArrowOutlineColor", &M::aimArrowOutlineColor)
                     .Field("aimArrowInsideColor", &M::aimArrowInsideColor)
                     .Field("environmentBlock1Color", &M::environmentBlock1Color)
                     .Field("environmentBlock2Color", &M::environmentBlock2Color)
                     .Field("levelNumberTextColor", &M::levelNumberTextColor)
                     .Field("trailColorStart", &M::trailColorStart).Field("trailColorEnd", &M::trailColorEnd)
                     .Field("environmentLightingSky", &M::environmentLightingSky)
                     .Field("environmentLightingEquator", &M::environmentLightingEquator)
                     .Field("environmentLightingGround", &M::environmentLightingGround)
                     .Field("ballTrailParticleGradient", &M::ballTrailParticleGradient);
}  // namespace

// ---- stored cycle ----------------------------------------------------------------------

int ColorPaletteManager::CurrentPaletteIndex() { return engine::Prefs::GetInt(CurrentPaletteIndexKey, 0); }

// The index is stored as given and only wrapped on reading, so it may grow past the list. A change
// in the number of palettes therefore shifts what a saved index means: 7 selects entry 2 of five
// but entry 1 of six.
void ColorPaletteManager::SetCurrentPaletteIndex(int index) { engine::Prefs::SetInt(CurrentPaletteIndexKey, index); }

const ColorPalette* ColorPaletteManager::CyclePalette(int index) const {
    // An empty list or a damaged negative index must not index out of the list.
    if (colorPalettes.empty()) {
        engine::Debug::LogError("[ColorPaletteManager] No palette in colorPalettes");
        return nullptr;
    }
    int count = static_cast<int>(colorPalettes.size());
    // C++ keeps the sign in a remainder, hence the second step: with five palettes, -1 gives -1,
    // then 4, then 4, while 7 gives 2, then 7, then 2.
    return colorPalettes[static_cast<size_t>(((index % count) + count) % count)].Get();
}

// A mode's own palette wins over the cycle and leaves the stored index untouched.
const ColorPalette* ColorPaletteManager::PaletteFor(const engine::Ref<ColorPalette>& own) const {
    return own ? own.Get() : CyclePalette(CurrentPaletteIndex());
}

// ---- reactions -------------------------------------------------------------------------

void ColorPaletteManager::OnEnable() {
    subscriptions_.Add(GameEvents::OnGameModeChanged, [this](GameMode mode) { OnGameModeChanged(mode); });
    subscriptions_.Add(GameEvents::OnClickedNextAfterColorBatch, [this] { SetNextPalette(); });
    // The event's flag is ignored: leaving a special level advances the palette whatever its
    // value.
    subscriptions_.Add(GameEvents::OnExitSpecialLevel, [this](bool) { SetNextPalette(); });
}

void ColorPaletteManager::OnDisable() { subscriptions_.Clear(); }

void ColorPaletteManager::Start() {
    // Unlike OnGameModeChanged, this does not ask for a controller: if the choice holds no
    // palette, the scene still starts with the one from the cycle.
    ModePaletteChoice choice = PaletteContext::ForMode(PaletteContext::CurrentMode());
    if (const ColorPalette* palette = PaletteFor(choice.palette)) SetPaletteImmediate(*palette);
}

void ColorPaletteManager::OnGameModeChanged(GameMode mode) {
    ModePaletteChoice choice = PaletteContext::ForMode(mode);
    // The previous colours stay in place if the new mode has no controller.
    if (!choice.hasController) {
        engine::Debug::LogError("Couldn't get GameModeController of type " + GameModeName(mode));
        return;
    }
    if (const ColorPalette* palette = PaletteFor(choice.palette)) SetPaletteColorsOverTime(*palette);
}

void ColorPaletteManager::SetNextPalette() {
    ModePaletteChoice choice = PaletteContext::ForMode(PaletteContext::CurrentMode());
    // A mode with its own palette does not take part in the cycle, so the index stays where it was
    // for the modes that do.
    if (!choice.hasController || choice.palette) return;
    // The step is saved, so the next start opens with the new palette and not the one before it.
    SetCurrentPaletteIndex(CurrentPaletteIndex() + 1);
    if (const ColorPalette* palette = CyclePalette(CurrentPaletteIndex())) SetPaletteColorsOverTime(*palette);
}

// ---- applying --------------------------------------------------------------------------

void ColorPaletteManager::SetPaletteImmediate(const ColorPalette& palette) {
    // Nothing here stops a running fade, whose next step would write over these colours. It is
    // meant for a moment when no fade is under way, as in Start.
    ApplyMaterials(palette);
    for (const ImageColor& c : kImageColors)
        if (auto* image = (this->*c.target).Get()) image->color = palette.*c.colour;
    if (auto* sprite = horizonFade.Get()) sprite->color = palette.horizonFade;
    // The ambient colours are global render settings rather than objects held by the manager, so
    // they need no null test and have a fade routine of their own.
    engine::RenderSettings::ambientSkyColor = palette.environmentLightingSky;
    engine::RenderSettings::ambientEquatorColor = palette.environmentLightingEquator;
    engine::RenderSettings::ambientGroundColor = palette.environmentLightingGround;
    ApplyUnfaded(palette);
    if (engine::Camera* camera = PaletteContext::MainCamera()) camera->backgroundColor = palette.cameraBackground;
}

void ColorPaletteManager::ApplyMaterials(const ColorPalette& palette) {
    for (const MainColor& c : kMainColors)
        if (auto* material = (this->*c.target).Get()) material->color = palette.*c.colour;
    for (const NamedColor& c : kNamedColors)
        if (auto* material = (this->*c.target).Get()) material->SetColor(c.property, palette.*c.colour);
}

// The trail, its particles and the splash change at once even during a fade.
void ColorPaletteManager::ApplyUnfaded(const ColorPalette& palette) {
    if (auto* t = trail.Get()) t->colorGradient = palette.trailRendererGradient;
    if (auto* particles = ballTrailParticleSystem.Get()) particles->colorOverLifetime = palette.particleGradient;
    if (auto* splash = waterPloufFX.Get()) splash->color = palette.waterPlouf;
    // Confetti has no colours of its own in the palette; it borrows five that are already on the
    // course.
    if (auto* confetti = confettis.Get())
        confetti->startColors = {palette.holeFlag, palette.ball2Albedo, palette.starAlbedo, palette.aimArrowInside,
                                 palette.obstacles};
}

void ColorPaletteManager::SetPaletteColorsOverTime(const ColorPalette& palette) {
    // Two fades would write to the same targets from different starting colours. A request during
    // a fade is dropped and not queued, and the first one runs on to its own palette.
    if (InTransition) {
        engine::Debug::LogError("Cannot do two color transitions at the same time!");
        return;
    }
    // Raised before the routines start, because EndTransition lowers it: with a transition time of
    // 0 that routine never waits, and setting the flag afterwards could leave it up.
    InTransition = true;
    // The palette is only read during this call: tweens and routines take copies of its colours,
    // so it need not outlive the fade.
    TweenColors(palette);
    FadeProperties(palette);
    StartRoutine(EndTransition());
    ApplyUnfaded(palette);
}

void ColorPaletteManager::TweenColors(const ColorPalette& palette) {
    const float time = colorTransitionTime;
    for (const MainColor& c : kMainColors) {
        // The lambdas capture this local ref by value, since they run long after the loop has
        // moved on.
        engine::Ref<engine::Material> m = this->*c.target;
        if (m) TweenColor(*m, [m] { return m->color; }, [m](const Color& v) { m->color = v; }, palette.*c.colour, time);
    }
    for (const ImageColor& c : kImageColors) {
        engine::Ref<engine::Image> i = this->*c.target;
        if (i) TweenColor(*i, [i] { return i->color; }, [i](const Color& v) { i->color = v; }, palette.*c.colour, time);
    }
    if (engine::Ref<engine::SpriteRenderer> s = horizonFade)
        TweenColor(*s, [s] { return s->color; }, [s](const Color& v) { s->color = v; }, palette.horizonFade, time);
    // The camera is looked up for each change and then held by the tweens, so one fade stays with
    // the camera it began on.
    if (engine::Ref<engine::Camera> cam = PaletteContext::MainCamera())
        TweenColor(*cam, [cam] { return cam->backgroundColor; }, [cam](const Color& v) { cam->backgroundColor = v; },
                   palette.cameraBackground, time);
}

void ColorPaletteManager::FadeProperties(const ColorPalette& palette) {
    // One routine for each row, so the water material runs two at a time, each on its own
    // property.
    for (const NamedColor& c : kNamedColors)
        if (engine::Ref<engine::Material> m = this->*c.target) StartRoutine(FadeProperty(m, c.property, palette.*c.colour));
    StartRoutine(FadeAmbient(palette.environmentLightingSky, palette.environmentLightingEquator,
                             palette.environmentLightingGround));
}

// The parameters are taken by value because the routine goes on after its caller has returned; a
// reference to the palette's colour or to the property name could dangle.
engine::Routine ColorPaletteManager::FadeProperty(engine::Ref<engine::Material> material, std::string property,
                                                  Color end) {
    // Fixed once for the whole fade. Reading the colour again at each step would blend from an
    // already blended value and bend the steady change into a slowing one.
    const Color start = material->GetColor(property);
    // A transition time of 0 skips the loop, which also avoids the division by zero inside it; the
    // end colour is then set directly below.
    for (float timer = 0.f; timer < colorTransitionTime;) {
        timer += engine::Time::DeltaTime();
        // The last frame usually overshoots, hence the clamp: with a time of 0.5 s and frames of
        // 0.2 s the blend goes 0.4, 0.8 and then 1 instead of 1.2. The ref is tested at every step
        // because the material may go away between frames.
        if (material) material->SetColor(property, Blend(start, end, std::min(timer / colorTransitionTime, 1.f)));
        co_await engine::NextFrame{};
    }
    // Ends exactly on the palette, and is the only write when the transition time is 0.
    if (material) material->SetColor(property, end);
}

engine::Routine ColorPaletteManager::FadeAmbient(Color sky, Color equator, Color ground) {
    using engine::RenderSettings;
    // All three starting colours are taken before the first write, and one timer drives them, so
    // the lights stay in step with each other.
    const Color startSky = RenderSettings::ambientSkyColor;
    const Color startEquator = RenderSettings::ambientEquatorColor;
    const Color startGround = RenderSettings::ambientGroundColor;
    for (float timer = 0.f; timer < colorTransitionTime;) {
        timer += engine::Time::DeltaTime();
        const float t = std::min(timer / colorTransitionTime, 1.f);
        RenderSettings::ambientSkyColor = Blend(startSky, sky, t);
        RenderSettings::ambientEquatorColor = Blend(startEquator, equator, t);
        RenderSettings::ambientGroundColor = Blend(startGround, ground, t);
        co_await engine::NextFrame{};
    }
    // As in FadeProperty, the exact end values are written last, which also covers a transition
    // time of 0.
    RenderSettings::ambientSkyColor = sky;
    RenderSettings::ambientEquatorColor = equator;
    RenderSettings::ambientGroundColor = ground;
}

engine::Routine ColorPaletteManager::EndTransition() {
    // Runs as a timer beside the fades. It waits before adding the frame time where they add
    // first, yet it ends no earlier: at 0.5 s with 0.2 s frames both leave their loops on the
    // third frame after the start.
    for (float t = 0.f; t < colorTransitionTime;) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
    }
    // The guard in SetPaletteColorsOverTime opens again here, so this routine has to run to its
    // end before another fade is accepted.
    InTransition = false;
}

// ---- building palettes -----------------------------------------------------------------

engine::Gradient ColorPaletteManager::CreateTrailGradientFromColor(const Color& start, const Color& end) {
    engine::Gradient gradient;
    // Colour keys come first, then opacity keys, each as value and position. The trail runs from
    // the start colour to the end colour while fading from opaque at 0 to transparent at 1; the
    // alpha of the two colours is not used for this.
    gradient.SetKeys({{start, 0.f}, {end, 1.f}}, {{1.f, 0.f}, {0.f, 1.f}});
    return gradient;
}

// Builds a palette from the colours set on the manager itself. The caller owns the result; it is
// neither added to colorPalettes nor applied.
std::unique_ptr<ColorPalette> ColorPaletteManager::CreateCustomPalette() const {
    auto p = std::make_unique<ColorPalette>();
    p->water = waterColor;
    p->cameraBackground = cameraBackgroundColor;
    p->horizonFade = horizonFadeColor;
    p->ballAlbedo = ballAlbedoColor;
    p->ballEmission = ballEmissionColor;
    p->starAlbedo = starAlbedoColor;
    p->starEmission = starEmissionColor;
    p->hole = holeColor;
    p->holeEmission = holeEmissionColor;
    p->holeFlag = holeFlagColor;
    p->holeStick = holeStickColor;
    p->obstacles = obstaclesColor;
    p->aimArrowOutline = aimArrowOutlineColor;
    p->aimArrowInside = aimArrowInsideColor;
    p->environmentBlock1 = environmentBlock1Color;
    p->environmentBlock2 = environmentBlock2Color;
    p->levelNumberText = levelNumberTextColor;
    p->environmentLightingSky = environmentLightingSky;
    p->environmentLightingEquator = environmentLightingEquator;
    p->environmentLightingGround = environmentLightingGround;
    p->particleGradient = ballTrailParticleGradient;
    // The trail is set up as two colours and not as a gradient, so it is built here, unlike the
    // particle gradient, which is copied as it is.
    p->trailRendererGradient = CreateTrailGradientFromColor(trailColorStart, trailColorEnd);
    return p;
}
