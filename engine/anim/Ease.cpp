/*
 * Turns progress into eased progress through one table that pairs each Ease value with its name
 * and curve. Evaluate and Name index the table by enum value, FromName searches it by name, and
 * the JSON codec uses both names and positions. Evaluate settles progress at or beyond either end
 * itself, so a curve's own rounding there does not reach its callers.
 */
#include "engine/anim/Ease.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Sets how far the Back curves swing past their ends. InBack stays below zero until t = k / (k +
// 1), about 0.63, and dips to about -0.1.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature, each shifted to the middle of its bounce and raised so that
// neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.045 and the result is
// 0.0156 + 0.75, about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    // The comma operator finishes shifting t before the expression after it reads the new value,
    // which is what gets returned.
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}

float InElastic(float t) {
    // The formula misses zero slightly, giving about -0.0005 at t = 0, so the ends are returned
    // directly.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
    return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}

float OutElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
    // The mirror image of InElastic, equal to 1 - InElastic(1 - t): the swing fades as t grows.
    return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}

float InOutElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
    // Both halves share this sine. At t = 0.5 it is -1, and either branch then gives 0.5, so the
    // curve has no jump there.
    float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
    return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * s) / 2 : (std::pow(2.f, -20 * t + 10) * s) / 2 + 1;
}

// A power of two never reaches zero: without the test, t = 0 would give 2^-10, about 0.001.
// OutExpo has the same gap at t = 1.
float InExpo(float t) { return t <= 0 ? 0.f : std::pow(2.f, 10 * t - 10); }
float OutExpo(float t) { return t >= 1 ? 1.f : 1 - std::pow(2.f, -10 * t); }
float InOutExpo(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
    return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
}

// In/out of a power curve: the in half is the in ease squeezed, the out half mirrors it.
template <int N>
float InPow(float t) {
    return std::pow(t, static_cast<float>(N));
}
template <int N>
float OutPow(float t) {
    return 1 - std::pow(1 - t, static_cast<float>(N));
}
template <int N>
float InOutPow(float t) {
    // The factor 2^(N-1) is (2t)^N / 2 multiplied out. For N = 2, t = 0.25 gives 0.125 and t =
    // 0.75 gives 0.875.
    return t < 0.5f ? std::pow(2.f, N - 1.f) * std::pow(t, static_cast<float>(N))
                    : 1 - std::pow(-2 * t + 2, static_cast<float>(N)) / 2;
}

struct Entry {
    Ease ease;
    const char* name;
    float (*fn)(float);
};

// Entries must stand in the order of the Ease enum, because Lookup uses the enum value as the
// index. A new ease needs its row at the matching position and a larger array size.
const std::array<Entry, 31> kEases = {{
    {Ease::Linear, "Linear", [](float t) { return t; }},
    {Ease::InSine, "InSine", [](float t) { return 1 - std::cos(t * kPi / 2); }},
    {Ease::OutSine, "OutSine", [](float t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, "InOutSine", [](float t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {Ease::InQuad, "InQuad", InPow<2>},
    {Ease::OutQuad, "OutQuad", OutPow<2>},
    {Ease::InOutQuad, "InOutQuad", InOutPow<2>},
    {Ease::InCubic, "InCubic", InPow<3>},
    {Ease::OutCubic, "OutCubic", OutPow<3>},
    {Ease::InOutCubic, "InOutCubic", InOutPow<3>},
    {Ease::InQuart, "InQuart", InPow<4>},
    {Ease::OutQuart, "OutQuart", OutPow<4>},
    {Ease::InOutQuart, "InOutQuart", InOutPow<4>},
    {Ease::InQuint, "InQuint", InPow<5>},
    {Ease::OutQuint, "OutQuint", OutPow<5>},
    {Ease::InOutQuint, "InOutQuint", InOutPow<5>},
    {Ease::InExpo, "InExpo", InExpo},
    {Ease::OutExpo, "OutExpo", OutExpo},
    {Ease::InOutExpo, "InOutExpo", InOutExpo},
    {Ease::InCirc, "InCirc", [](float t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, "OutCirc", [](float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc, "InOutCirc",
     [](float t) {
         return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
     }},
    {Ease::InElastic, "InElastic", InElastic},
    {Ease::OutElastic, "OutElastic", OutElastic},
    {Ease::InOutElastic, "InOutElastic", InOutElastic},
    {Ease::InBack, "InBack", [](float t) { return t * t * ((kBack + 1) * t - kBack); }},
    {Ease::OutBack, "OutBack", [](float t) { return t -= 1, t * t * ((kBack + 1) * t + kBack) + 1; }},
    {Ease::InOutBack, "InOutBack",
     [](float t) {
         // Each half is a Back curve at double speed and half height, and the two meet at 0.5.
         return t < 0.5f ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                         : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
     }},
    {Ease::InBounce, "InBounce", [](float t) { return 1 - OutBounce(1 - t); }},
    {Ease::OutBounce, "OutBounce", OutBounce},
    {Ease::InOutBounce, "InOutBounce",
     [](float t) { return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }},
}};

// The index is not range-checked, so `e` must be one of the declared values.
const Entry& Lookup(Ease e) { return kEases[static_cast<size_t>(e)]; }

}  // namespace

namespace eases {

float Evaluate(Ease ease, float t) {
    // Progress outside the range is clamped: -0.2 gives 0 and 1.3 gives 1.
    if (t <= 0) return 0.f;
    if (t >= 1) return 1.f;
    return Lookup(ease).fn(t);
}

std::string_view Name(Ease ease) { return Lookup(ease).name; }

std::optional<Ease> FromName(std::string_view name) {
    // The match is exact, including case.
    for (auto& e : kEases)
        if (name == e.name) return e.ease;
    return std::nullopt;
}

}  // namespace eases
}  // namespace engine

namespace engine::reflect {

void Codec<Ease>::Read(const Json& j, Ease& out, LoadContext&) {
    if (j.is_string()) {
        // An unknown name does not return here but drops through to Fail below.
        if (auto e = eases::FromName(j.get<std::string>())) return void(out = *e);
    } else if (j.is_number_integer()) {
        int i = j.get<int>();
        // InOutBounce serves as the upper bound because it is the last enumerator; an ease added
        // after it must take its place here.
        if (i >= 0 && i <= static_cast<int>(Ease::InOutBounce)) return void(out = static_cast<Ease>(i));
    }
    Fail("an ease name (\"Linear\", \"OutQuad\", ...)");
}

void Codec<Ease>::Write(const Ease& e, Json& out, SaveContext&) { out = std::string(eases::Name(e)); }

}  // namespace engine::reflect
