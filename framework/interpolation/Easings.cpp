/*
 * Evaluates easing curves that map progress p from 0 to 1 onto an eased value that starts at 0 and
 * ends at 1, up to float rounding. Interpolate turns the enumerator into an index into kCurves and
 * calls the function found there; the curves can also be called directly. They are stateless, and
 * the InOut forms join two half-size pieces that meet at 0.5 when p is 0.5.
 */
#include "framework/interpolation/Easings.h"

#include <array>
#include <cmath>

namespace Velkor::Tools {

namespace {
using Curve = float (*)(float);
// Indexed by the numeric value of EasingFunctions, so the order here must match the enum exactly.
// Raising the array size without adding an entry would leave a null pointer for Interpolate to
// call.
constexpr std::array<Curve, 31> kCurves = {
    &Easings::Linear,           &Easings::QuadraticEaseIn,     &Easings::QuadraticEaseOut,
    &Easings::QuadraticEaseInOut, &Easings::CubicEaseIn,       &Easings::CubicEaseOut,
    &Easings::CubicEaseInOut,   &Easings::QuarticEaseIn,       &Easings::QuarticEaseOut,
    &Easings::QuarticEaseInOut, &Easings::QuinticEaseIn,       &Easings::QuinticEaseOut,
    &Easings::QuinticEaseInOut, &Easings::SineEaseIn,          &Easings::SineEaseOut,
    &Easings::SineEaseInOut,    &Easings::CircularEaseIn,      &Easings::CircularEaseOut,
    &Easings::CircularEaseInOut, &Easings::ExponentialEaseIn,  &Easings::ExponentialEaseOut,
    &Easings::ExponentialEaseInOut, &Easings::ElasticEaseIn,   &Easings::ElasticEaseOut,
    &Easings::ElasticEaseInOut, &Easings::BackEaseIn,          &Easings::BackEaseOut,
    &Easings::BackEaseInOut,    &Easings::BounceEaseIn,        &Easings::BounceEaseOut,
    &Easings::BounceEaseInOut,
};
// Thirteen quarter turns. Since 13 is one more than a multiple of 4, the sine is 1 at p = 1, which
// makes ElasticEaseIn end at 1; an arbitrary factor would miss that end value.
constexpr float kElasticFrequency = 13.f * Easings::HALFPI;
float Pow2(float e) { return std::pow(2.f, e); }
}  // namespace

float Easings::Interpolate(float p, EasingFunctions easingFunction) {
    const int index = static_cast<int>(easingFunction);
    // Index 0 is Linear, which returns p anyway, so it shares the exit for numbers outside the
    // table.
    if (index < 1 || index >= static_cast<int>(kCurves.size())) return p;
    return kCurves[static_cast<size_t>(index)](p);
}

float Easings::Linear(float p) { return p; }
float Easings::QuadraticEaseIn(float p) { return p * p; }
float Easings::QuadraticEaseOut(float p) { return -(p * (p - 2.f)); }
// Both pieces give 0.5 at the switch; at p = 0.75 the second gives -1.125 + 3 - 1 = 0.875.
float Easings::QuadraticEaseInOut(float p) { return p < 0.5f ? 2.f * p * p : (-2.f * p * p) + (4.f * p) - 1.f; }
float Easings::CubicEaseIn(float p) { return p * p * p; }
float Easings::CubicEaseOut(float p) {
    const float f = p - 1.f;
    return f * f * f + 1.f;
}
float Easings::CubicEaseInOut(float p) {
    if (p < 0.5f) return 4.f * p * p * p;
    // Here f runs from -1 to 0 over the second half, so the cube rises from 0.5 to 1.
    const float f = 2.f * p - 2.f;
    return 0.5f * f * f * f + 1.f;
}
float Easings::QuarticEaseIn(float p) { return p * p * p * p; }
float Easings::QuarticEaseOut(float p) {
    const float f = p - 1.f;
    // The last factor is -f, which supplies the minus sign an even power loses: p = 0.5 gives 1 -
    // 0.0625 = 0.9375.
    return f * f * f * (1.f - p) + 1.f;
}
float Easings::QuarticEaseInOut(float p) {
    if (p < 0.5f) return 8.f * p * p * p * p;
    // This f runs only from -0.5 to 0, hence the factor 8: at p = 0.5 the result is 1 - 8/16 =
    // 0.5.
    const float f = p - 1.f;
    return -8.f * f * f * f * f + 1.f;
}
float Easings::QuinticEaseIn(float p) { return p * p * p * p * p; }
float Easings::QuinticEaseOut(float p) {
    const float f = p - 1.f;
    return f * f * f * f * f + 1.f;
}
float Easings::QuinticEaseInOut(float p) {
    if (p < 0.5f) return 16.f * p * p * p * p * p;
    const float f = 2.f * p - 2.f;
    return 0.5f * f * f * f * f * f + 1.f;
}
float Easings::SineEaseIn(float p) { return std::sin((p - 1.f) * HALFPI) + 1.f; }
float Easings::SineEaseOut(float p) { return std::sin(p * HALFPI); }
float Easings::SineEaseInOut(float p) { return 0.5f * (1.f - std::cos(p * PI)); }
// The root needs p within [-1, 1]; beyond that the result is NaN.
float Easings::CircularEaseIn(float p) { return 1.f - std::sqrt(1.f - p * p); }
float Easings::CircularEaseOut(float p) { return std::sqrt((2.f - p) * p); }
float Easings::CircularEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * (1.f - std::sqrt(1.f - 4.f * (p * p)));
    return 0.5f * (std::sqrt(-((2.f * p) - 3.f) * ((2.f * p) - 1.f)) + 1.f);
}
// The power alone would give 2^-10, about 0.001, at p = 0, so the exact start is returned
// separately. ExponentialEaseOut does the same for its end at p = 1.
float Easings::ExponentialEaseIn(float p) { return p == 0.f ? p : Pow2(10.f * (p - 1.f)); }
float Easings::ExponentialEaseOut(float p) { return p == 1.f ? p : 1.f - Pow2(-10.f * p); }
float Easings::ExponentialEaseInOut(float p) {
    if (p == 0.f || p == 1.f) return p;
    if (p < 0.5f) return 0.5f * Pow2((20.f * p) - 10.f);
    return -0.5f * Pow2((-20.f * p) + 10.f) + 1.f;
}
float Easings::ElasticEaseIn(float p) { return std::sin(kElasticFrequency * p) * Pow2(10.f * (p - 1.f)); }
float Easings::ElasticEaseOut(float p) { return std::sin(-kElasticFrequency * (p + 1.f)) * Pow2(-10.f * p) + 1.f; }
float Easings::ElasticEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * std::sin(kElasticFrequency * (2.f * p)) * Pow2(10.f * ((2.f * p) - 1.f));
    // At p = 0.5 the sine is -1 and the power 1, giving 0.5 * (-1 + 2) = 0.5, where the first half
    // stops.
    return 0.5f * (std::sin(-kElasticFrequency * ((2.f * p - 1.f) + 1.f)) * Pow2(-10.f * (2.f * p - 1.f)) + 2.f);
}
// Dips below 0 before rising: p = 0.5 gives 0.125 - 0.5 = -0.375. BackEaseOut mirrors this and
// reaches 1.375 there.
float Easings::BackEaseIn(float p) { return p * p * p - p * std::sin(p * PI); }
float Easings::BackEaseOut(float p) {
    const float f = 1.f - p;
    return 1.f - (f * f * f - f * std::sin(f * PI));
}
float Easings::BackEaseInOut(float p) {
    if (p < 0.5f) {
        const float f = 2.f * p;
        return 0.5f * (f * f * f - f * std::sin(f * PI));
    }
    // Counts down from 1 to 0 over the second half, so the same polynomial is run backwards and
    // flipped.
    const float f = 1.f - (2.f * p - 1.f);
    return 0.5f * (1.f - (f * f * f - f * std::sin(f * PI))) + 0.5f;
}
float Easings::BounceEaseIn(float p) { return 1.f - BounceEaseOut(1.f - p); }
float Easings::BounceEaseOut(float p) {
    // Four parabolas that touch 1 at p = 4/11, 8/11, 9/10 and 1. The limits and coefficients
    // belong together: changing one alone makes the curve jump. At 8/11 the second piece gives 4.8
    // - 7.2 + 3.4 = 1.
    if (p < 4.f / 11.f) return (121.f * p * p) / 16.f;
    if (p < 8.f / 11.f) return (363.f / 40.f * p * p) - (99.f / 10.f * p) + 17.f / 5.f;
    if (p < 9.f / 10.f) return (4356.f / 361.f * p * p) - (35442.f / 1805.f * p) + 16061.f / 1805.f;
    return (54.f / 5.f * p * p) - (513.f / 25.f * p) + 268.f / 25.f;
}
float Easings::BounceEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * BounceEaseIn(p * 2.f);
    return 0.5f * BounceEaseOut(p * 2.f - 1.f) + 0.5f;
}

}  // namespace Velkor::Tools
