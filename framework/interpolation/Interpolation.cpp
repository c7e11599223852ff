/*
 * Maps a time to a curve value and, through Lerp, to a blend between two numbers. Lerp calls the
 * Interpolate overload that divides time by the duration, which calls the one that looks the curve
 * up in the table from Interpolations. The curves are pure functions, and apart from Boing they do
 * not clamp their input.
 */
#include "framework/interpolation/Interpolation.h"

#include <algorithm>
#include <cmath>

namespace Velkor::Tools {

namespace {
constexpr float kPi = 3.1415927f;
// Cubic that is 1 at t = 1 and 1 + a - b at t = 0, so b must be a + 1 for a start at 0. Larger a
// overshoots more: at t = 0.5, a = 2 gives 1.125 and a = 8 gives 1.875.
float SwingWith(float t, float a, float b) {
    const float v = t - 1.f;
    return 1.f + v * v * (a + b * v);
}
}  // namespace

const std::map<Interpolation::Type, Interpolation::InterpolateFunc>& Interpolation::Interpolations() {
    // Built once on first use, which C++ makes thread-safe. SwingOut goes through a lambda because
    // it is overloaded and its bare address would be ambiguous.
    static const std::map<Type, InterpolateFunc> table = {
        {Type::Lin, &Lin},         {Type::Sin, &Sin},
        {Type::Cos, &Cos},         {Type::Exp, &Exp},
        {Type::Smooth, &Smooth},   {Type::Smoother, &Smoother},
        {Type::Boing, &Boing},     {Type::Circle, &Circle},
        {Type::Swing, &Swing},     {Type::SwingIn, &SwingIn},
        {Type::SwingOut, [](float t) { return SwingOut(t); }},
        {Type::BounceOut, &BounceOut},
        {Type::CircleOut, &CircleOut},
        {Type::Exp10Out, &Exp10Out},
        {Type::Swing4Out, &Swing4Out},
        {Type::SinOut, &SinOut},
        {Type::Swing8Out, &Swing8Out},
        {Type::Swing6Out, &Swing6Out},
    };
    return table;
}

float Interpolation::Interpolate(Type interpolationType, float t) {
    const auto& table = Interpolations();
    const auto it = table.find(interpolationType);
    // A type missing from the table acts as linear.
    return it == table.end() ? t : it->second(t);
}

float Interpolation::Interpolate(const InterpolationParam& param, float t) {
    // With a duration of 0.1 and the Exp curve, t = 0.05 becomes 0.5 and gives 0.25.
    return Interpolate(param.Type, t / param.Duration);
}

float Interpolation::Lerp(float t, float from, float to, const InterpolationParam& param) {
    // The clamp limits the curve's result, not the time. With Sin, t at twice the duration gives
    // about 0 and returns to from, so callers must stop at the duration themselves.
    return from + (to - from) * std::clamp(Interpolate(param, t), 0.f, 1.f);
}

float Interpolation::Lin(float t) { return t; }
float Interpolation::Sin(float t) { return std::sin(t * kPi * 0.5f); }
float Interpolation::Cos(float t) { return 1.f - std::cos(t * kPi * 0.5f); }
float Interpolation::Exp(float t) { return t * t; }
float Interpolation::Smooth(float t) { return 1.f - std::cos(t * kPi * 0.5f); }
// Slope and curvature are both zero at t = 0 and t = 1; the midpoint is 0.125 * 4 = 0.5.
float Interpolation::Smoother(float t) { return t * t * t * (10.f + (6.f * t - 15.f) * t); }

float Interpolation::Boing(float t) {
    // Keeps 1 - t from going negative, where the fractional power below would be NaN.
    t = std::clamp(t, 0.f, 1.f);
    const double factor = 0.2 + 2.5 * static_cast<double>(t * t * t);
    const float wave = std::sin(static_cast<float>(factor * kPi * t));
    const float inner = t + wave * std::pow(1.f - t, 2.2f);
    return static_cast<float>((1.0 + 1.2 * static_cast<double>(1.f - t)) * inner);
}

float Interpolation::Circle(float t) {
    if (t <= 0.5f) {
        const float u = 2.f * t;
        return 0.5f * (1.f - std::sqrt(1.f - u * u));
    }
    const float v = 2.f * t - 2.f;
    return 0.5f * (1.f + std::sqrt(1.f - v * v));
}

float Interpolation::Swing(float t) {
    if (t <= 0.5f) {
        const float u = 2.f * t;
        // Undershoots first: t = 0.25 gives 0.5 * 0.25 * (2 - 3) = -0.125. The second half mirrors
        // it, with 1.125 at t = 0.75.
        return 0.5f * u * u * (4.f * u - 3.f);
    }
    const float v = 2.f * t - 2.f;
    return 1.f + 0.5f * v * v * (4.f * v + 3.f);
}

float Interpolation::SwingIn(float t) { return 1.f - SwingOut(t); }
float Interpolation::SwingOut(float t) { return SwingWith(t, 2.f, 3.f); }
float Interpolation::SwingOut(float t, float rate) { return SwingWith(t, rate, rate + 1.f); }

// Four parabolic bounces laid end to end, the first entered half-way at its lowest point.
float Interpolation::BounceOut(float t) {
    if (t == 1.f) return 1.f;
    // Skips the first half of the first bounce, so t = 0 lands on u = 0.5 and the result is 0.
    t += BouncesWidths[0] * 0.5f;
    float width = BouncesWidths[3];
    float height = 0.f;
    for (int i = 0; i < 4; ++i) {
        width = BouncesWidths[i];
        // Past t = 0.86 the widths are used up, height stays 0 and the result is 1.
        if (t <= width) {
            height = BouncesHeights[i];
            break;
        }
        t -= width;
    }
    const float u = t / width;
    const float a = u * height * 4.f / width;
    // The width cancels out, leaving 1 - 4 * height * u * (1 - u); the second bounce therefore
    // dips to 1 - 0.26 = 0.74.
    return 1.f - width * (a - u * a);
}

float Interpolation::CircleOut(float t) { return std::log(t); }

float Interpolation::Exp10Out(float t) {
    // What the power still holds at t = 1; subtracting it and rescaling makes the curve run
    // exactly from 0 to 1 without special cases.
    const float d = static_cast<float>(std::pow(2.0, -10.0));
    return 1.f - (std::pow(2.f, -10.f * t) - d) / (1.f - d);
}

float Interpolation::Swing4Out(float t) { return SwingWith(t, 4.f, 5.f); }
float Interpolation::SinOut(float t) { return std::sin(t * kPi * 0.5f); }
float Interpolation::Swing8Out(float t) { return SwingWith(t, 8.f, 9.f); }
float Interpolation::Swing6Out(float t) { return SwingWith(t, 6.f, 7.f); }

}  // namespace Velkor::Tools
