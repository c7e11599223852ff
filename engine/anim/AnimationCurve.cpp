/*
 * Evaluates keyframed float curves and colour gradients, and reads and writes both as JSON. Keys
 * are put in time order as they come in, through the curve's constructor, AddKey or SetKeys,
 * because the lookups in both Evaluate methods rely on that order. A curve wraps the time into its
 * key range and then blends the two keys around it; a gradient samples colour and alpha separately
 * and joins them. The codecs fill local objects and assign the target last, so input that throws
 * leaves the target as it was.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys that share a time keep their given order. The binary search in Evaluate then
    // lands after the last of them, which makes two keys at one time a clean jump to the later
    // key's value.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // The average slope on both keys makes the Hermite segment a straight line: Linear(0, 0, 2,
    // 10) gets slope 5 and reads 5 at time 1. Equal times would divide by zero, so they get slope
    // 0.
    float slope = timeEnd == timeStart ? 0.f : (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Zero slopes flatten both ends: from (0, 0) to (1, 1) the curve reads 0.15625 at time 0.25
    // and 0.5 at time 0.5.
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound puts the new key after existing keys of the same time, matching the
    // constructor's stable sort.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(keys_.insert(at, key) - keys_.begin());
}

float AnimationCurve::WrapTime(float time) const {
    float start = StartTime(), end = EndTime(), span = end - start;
    bool before = time < start;
    // The end is inclusive, so a looping curve still shows its last key's value at exactly that
    // time instead of wrapping to the start.
    if (!before && time <= end) return time;
    WrapMode mode = before ? preWrapMode : postWrapMode;
    // A zero span (one key time) cannot be wrapped, so it clamps whatever the mode.
    if (span <= 0 || mode == WrapMode::Clamp) return before ? start : end;
    // Wrapping works on an offset from the first key, which is added back below: with keys from 1
    // to 3, time 6 becomes offset 5 over span 2.
    float local = time - start;
    return start + (mode == WrapMode::Loop ? math::Repeat(local, span) : math::PingPong(local, span));
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (keys_.size() == 1) return keys_.front().value;
    float t = WrapTime(time);
    // Finds the first key strictly later than t, so at a key's exact time that key is already the
    // left end of the segment. At the last key's time there is no later key and its value is
    // returned directly.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    if (right == keys_.begin()) return keys_.front().value;
    if (right == keys_.end()) return keys_.back().value;
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    // A step holds the left value until the next key's time. Testing before the blend matters,
    // because an infinite tangent times a zero weight would give NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    // s runs from 0 to 1 across the segment. Tangents are slopes per unit of time, so they are
    // multiplied by dt below to match that scale.
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

namespace {

template <class K, class V>
V SampleKeys(const std::vector<K>& keys, float t, GradientMode mode, V K::*value, V fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().*value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        // Fixed takes the key that ends the interval, not the one that starts it: with keys at 0,
        // 0.5 and 1, t = 0.3 gives the key at 0.5. Blend would mix 60% of the way from the key at
        // 0 to that one.
        if (mode == GradientMode::Fixed) return keys[i].*value;
        float span = keys[i].time - keys[i - 1].time;
        float f = span > 0 ? (t - keys[i - 1].time) / span : 1.f;
        return keys[i - 1].*value + (keys[i].*value - keys[i - 1].*value) * f;
    }
    return keys.back().*value;
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    // Colour keys are sampled as a vector so the blend is one lerp per channel.
    struct RGB {
        Vector3 rgb;
        float time;
    };
    std::vector<RGB> rgb;
    rgb.reserve(colorKeys_.size());
    for (auto& k : colorKeys_) rgb.push_back({{k.color.r, k.color.g, k.color.b}, k.time});
    // White and, below, alpha 1 are the fallbacks for an empty list, each applied on its own. The
    // alpha inside a colour key is not used; opacity comes from the alpha keys.
    Vector3 c = SampleKeys(rgb, time, mode, &RGB::rgb, Vector3(1, 1, 1));
    float a = SampleKeys(alphaKeys_, time, mode, &GradientAlphaKey::alpha, 1.f);
    return {c.x, c.y, c.z, a};
}

}  // namespace engine

namespace engine::reflect {
namespace {

WrapMode ReadWrapMode(const Json& j) {
    // Several names share Clamp, so a curve read with "Once" is written back as "Clamp".
    static const std::map<std::string, WrapMode> byName = {
        {"Clamp", WrapMode::Clamp}, {"Once", WrapMode::Clamp},   {"ClampForever", WrapMode::Clamp},
        {"Default", WrapMode::Clamp}, {"Loop", WrapMode::Loop}, {"PingPong", WrapMode::PingPong}};
    static const std::map<int, WrapMode> byNumber = {
        {0, WrapMode::Clamp}, {1, WrapMode::Clamp}, {8, WrapMode::Clamp}, {2, WrapMode::Loop}, {4, WrapMode::PingPong}};
    if (j.is_string())
        if (auto it = byName.find(j.get<std::string>()); it != byName.end()) return it->second;
    if (j.is_number_integer())
        if (auto it = byNumber.find(j.get<int>()); it != byNumber.end()) return it->second;
    Fail("a wrap mode (\"Clamp\", \"Loop\", \"PingPong\")");
}

const char* WrapModeName(WrapMode m) {
    // Indexed by the enum's value, so the order must follow WrapMode.
    static const char* names[] = {"Clamp", "Loop", "PingPong"};
    return names[static_cast<int>(m)];
}

template <class T>
void ReadMember(const Json& j, const char* key, T& out, LoadContext& ctx) {
    auto it = j.find(key);
    // A missing member leaves out untouched, so the caller's default stands.
    if (it == j.end()) return;
    try {
        ReadValue(*it, out, ctx);
    } catch (DataError& e) {
        // Each level puts its own key in front while the error travels outwards: a pointer "/x"
        // raised under "keys" becomes "/keys/x".
        throw DataError(std::string("/") + key + e.pointer, e.expected);
    }
}

template <class F>
void ReadWith(const Json& j, const char* key, F read) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        read(*it);
    } catch (DataError& e) {
        throw DataError(std::string("/") + key + e.pointer, e.expected);
    }
}

}  // namespace

void Codec<AnimationCurve>::Read(const Json& j, AnimationCurve& out, LoadContext& ctx) {
    std::vector<Keyframe> keys;
    if (j.is_array()) {
        ReadValue(j, keys, ctx);
        // A bare array carries no wrap modes, so both end up as Clamp.
        out = AnimationCurve(std::move(keys));
        return;
    }
    if (!j.is_object()) Fail("a curve (an object with \"keys\")");
    ReadMember(j, "keys", keys, ctx);
    AnimationCurve curve(std::move(keys));
    ReadWith(j, "preWrapMode", [&](const Json& v) { curve.preWrapMode = ReadWrapMode(v); });
    ReadWith(j, "postWrapMode", [&](const Json& v) { curve.postWrapMode = ReadWrapMode(v); });
    out = std::move(curve);
}

void Codec<AnimationCurve>::Write(const AnimationCurve& c, Json& out, SaveContext& ctx) {
    out = {{"keys", WriteValue(c.Keys(), ctx)},
           {"preWrapMode", WrapModeName(c.preWrapMode)},
           {"postWrapMode", WrapModeName(c.postWrapMode)}};
}

void Codec<Gradient>::Read(const Json& j, Gradient& out, LoadContext& ctx) {
    if (!j.is_object()) Fail("a gradient (an object with \"colorKeys\" and \"alphaKeys\")");
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    ReadMember(j, "colorKeys", colors, ctx);
    ReadMember(j, "alphaKeys", alphas, ctx);
    Gradient g;
    g.SetKeys(std::move(colors), std::move(alphas));
    ReadWith(j, "mode", [&](const Json& v) {
        // The numeric forms are accepted on reading only; Write emits the names.
        if (v == "Blend" || v == 0) g.mode = GradientMode::Blend;
        else if (v == "Fixed" || v == 1) g.mode = GradientMode::Fixed;
        else Fail("a gradient mode (\"Blend\" or \"Fixed\")");
    });
    out = std::move(g);
}

void Codec<Gradient>::Write(const Gradient& g, Json& out, SaveContext& ctx) {
    out = {{"colorKeys", WriteValue(g.ColorKeys(), ctx)},
           {"alphaKeys", WriteValue(g.AlphaKeys(), ctx)},
           {"mode", g.mode == GradientMode::Blend ? "Blend" : "Fixed"}};
}

}  // namespace engine::reflect
