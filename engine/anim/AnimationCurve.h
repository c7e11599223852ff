#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    template <class D>
    static void Describe(D& d) {
        d.Field("time", &Keyframe::time);
        d.Field("value", &Keyframe::value);
        d.Field("inTangent", &Keyframe::inTangent);
        d.Field("outTangent", &Keyframe::outTangent);
    }
};

// What a curve does outside its first and last key.
enum class WrapMode { Clamp, Loop, PingPong };

// A float over time: cubic Hermite segments between keys, each key carrying the slope
// leaving its left segment (inTangent) and entering its right one (outTangent). An infinite
// tangent makes the segment a step, which is how editors author "constant" keys.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    // Keeps keys ordered by time; returns the index the key landed at.
    int AddKey(const Keyframe& key);
    size_t Length() const { return keys_.size(); }
    bool Empty() const { return keys_.empty(); }
    float StartTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    float WrapTime(float time) const;
    std::vector<Keyframe> keys_;
};

// Colour over a normalised 0..1 parameter: colour keys and alpha keys are separate, as
// editors author them (trails and particles fade alpha on a different schedule).
struct GradientColorKey {
    Color color = Color::White();
    float time = 0;
    template <class D>
    static void Describe(D& d) {
        d.Field("color", &GradientColorKey::color);
        d.Field("time", &GradientColorKey::time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    template <class D>
    static void Describe(D& d) {
        d.Field("alpha", &GradientAlphaKey::alpha);
        d.Field("time", &GradientAlphaKey::time);
    }
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    // An empty gradient is opaque white.
    Color Evaluate(float time) const;
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine

namespace engine::reflect {

// {"keys": [{"time", "value", "inTangent", "outTangent"}...], "preWrapMode", "postWrapMode"},
// or a bare array of keys. Wrap modes are names ("Clamp", "Loop", "PingPong") or the editor's
// file numbers (0, 1 and 8 clamp, 2 loops, 4 ping-pongs).
template <>
struct Codec<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& out, LoadContext& ctx);
    static void Write(const AnimationCurve& c, Json& out, SaveContext& ctx);
};

// {"colorKeys": [{"color", "time"}...], "alphaKeys": [{"alpha", "time"}...], "mode": "Blend"|"Fixed"}
template <>
struct Codec<Gradient> {
    static void Read(const Json& j, Gradient& out, LoadContext& ctx);
    static void Write(const Gradient& g, Json& out, SaveContext& ctx);
};

}  // namespace engine::reflect
