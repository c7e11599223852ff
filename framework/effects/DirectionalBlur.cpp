/*
 * Drives a blur whose amount trails the wanted progress through a spring. Awake makes the material
 * only if the shader can run, and each rendered image then advances the spring one step. The
 * spring's position and velocity live in the component between frames, so SetProperties must run
 * once per frame to keep its timing.
 */
#include "framework/effects/DirectionalBlur.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/Codecs.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace {

const auto reg = engine::reflect::Register<FX::DirectionalBlur, Velkor::Tools::ImageEffect>("FX.DirectionalBlur")
                     .Field("smoothTime", &FX::DirectionalBlur::smoothTime)
                     .Field("Progress", &FX::DirectionalBlur::Progress)
                     .Field("blurStrength", &FX::DirectionalBlur::blurStrength)
                     .Field("ScreenSpaceCenter", &FX::DirectionalBlur::ScreenSpaceCenter);

// One step of a critically damped spring from `current` toward `target`; never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor avoids a division by zero. With the default smoothTime of 0 the value practically
    // jumps: at dt 0.016, x is 320 and a step from 0 to 1 lands at about 0.99996.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // True when the step passed the target from either side: going from 1 to 0 with next at -0.1,
    // both tests are false and therefore equal.
    if ((target - current > 0.f) == (next > target)) {
        next = target;
        velocity = 0.f;
    }
    return next;
}

}  // namespace

namespace FX {

DirectionalBlur::DirectionalBlur() : ImageEffect("FX.DirectionalBlur", "EffectDirectionalBlur") {}

float DirectionalBlur::Dpi() {
    const float dpi = engine::Screen::Dpi();
    return dpi > 0.f ? dpi : DefaultDpi;
}

// The blur is the one effect whose shader needs more than a basic GPU, so it checks first
// and stays out of the chain where it cannot run.
void DirectionalBlur::Awake() {
    const engine::Shader* program = engine::Shader::Find(shader);
    if (!program || !program->IsSupported()) {
        // Returning before MakeMaterial also leaves the material null, so OnRenderImage would do
        // nothing.
        SetEnabled(false);
        engine::Debug::LogError("Shader not supported");
        return;
    }
    MakeMaterial().SetFloat("_ScreenDensity", Dpi());
}

void DirectionalBlur::SetProperties(engine::Material& material) {
    actualProgress = SmoothDamp(actualProgress, Progress, progressVelocity, smoothTime, engine::Time::DeltaTime());
    material.SetVector("_Center", {ScreenSpaceCenter.x, ScreenSpaceCenter.y, 0.f, 0.f});
    // For example, progress 1 with strength 0.01 at 458 dpi sends 4.58.
    material.SetFloat("_Progress", actualProgress * blurStrength * Dpi());
}

}  // namespace FX
