#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <functional>
#include <map>

#include "engine/anim/IAnimatable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

const auto reg = reflect::Register<AnimationClip, Asset>("engine.AnimationClip")
                     .Field("length", &AnimationClip::length)
                     .Field("loop", &AnimationClip::loop)
                     .Field("tracks", &AnimationClip::tracks)
                     .Field("events", &AnimationClip::events);

// Channels with keys replace the matching components of `current`.
template <class V>
V Mix(V current, const AnimationTrack& track, float t, int count) {
    for (int i = 0; i < count; ++i)
        if (!track.channels[i].Empty()) current[i] = track.channels[i].Evaluate(t);
    return current;
}

void ForAnimatables(SceneObject& o, const std::function<bool(IAnimatable&)>& fn) {
    for (auto& c : o.Components())
        if (auto* a = dynamic_cast<IAnimatable*>(c.get()); a && !c->IsDestroyed()) fn(*a);
}

void ApplyColor(SceneObject& o, const AnimationTrack& track, float t) {
    ForAnimatables(o, [&](IAnimatable& a) {
        Color c = Color::White();
        a.GetAnimatedColor(track.property, c);
        Vector4 v = Mix(Vector4(c.r, c.g, c.b, c.a), track, t, 4);
        return a.SetAnimatedColor(track.property, {v.x, v.y, v.z, v.w});
    });
}

void ApplyFloat(SceneObject& o, const AnimationTrack& track, float t) {
    if (track.channels[0].Empty()) return;
    float v = track.channels[0].Evaluate(t);
    ForAnimatables(o, [&](IAnimatable& a) { return a.SetAnimatedFloat(track.property, v); });
}

using Apply = void (*)(SceneObject&, const AnimationTrack&, float);

const std::map<std::string, Apply, std::less<>>& Appliers() {
    static const std::map<std::string, Apply, std::less<>> table = {
        {"active",
         [](SceneObject& o, const AnimationTrack& tr, float t) {
             if (!tr.channels[0].Empty()) o.SetActive(tr.channels[0].Evaluate(t) > 0.5f);
         }},
        {"position",
         [](SceneObject& o, const AnimationTrack& tr, float t) {
             Transform& x = o.GetTransform();
             x.SetLocalPosition(Mix(x.LocalPosition(), tr, t, 3));
         }},
        {"scale",
         [](SceneObject& o, const AnimationTrack& tr, float t) {
             Transform& x = o.GetTransform();
             x.SetLocalScale(Mix(x.LocalScale(), tr, t, 3));
         }},
        {"rotation",
         [](SceneObject& o, const AnimationTrack& tr, float t) {
             Transform& x = o.GetTransform();
             x.SetLocalEulerAngles(Mix(x.LocalEulerAngles(), tr, t, 3));
         }},
        {"color", ApplyColor},
    };
    return table;
}

}  // namespace

float AnimationTrack::EndTime() const {
    float end = 0;
    for (auto& c : channels) end = std::max(end, c.EndTime());
    return end;
}

float AnimationClip::Length() const {
    if (length > 0) return length;
    float end = 0;
    for (auto& t : tracks) end = std::max(end, t.EndTime());
    for (auto& e : events) end = std::max(end, e.time);
    return end;
}

void AnimationClip::Sample(SceneObject& root, float time) const {
    for (auto& track : tracks) {
        SceneObject* target = track.path.empty() ? &root : root.FindChild(track.path);
        if (!target || target->IsDestroyed()) continue;
        auto it = Appliers().find(track.property);
        (it != Appliers().end() ? it->second : ApplyFloat)(*target, track, time);
    }
}

}  // namespace engine

namespace engine::reflect {
namespace {
const char* const kChannelKeys[4][2] = {{"x", "r"}, {"y", "g"}, {"z", "b"}, {"w", "a"}};
}

void Codec<AnimationTrack>::Read(const Json& j, AnimationTrack& out, LoadContext& ctx) {
    if (!j.is_object()) Fail("a track (an object with \"property\")");
    AnimationTrack t;
    StructReader<AnimationTrack> r(j, t, ctx);
    r.Field("path", &AnimationTrack::path);
    r.Field("property", &AnimationTrack::property);
    if (t.property.empty()) throw DataError("/property", "the animated property's name");
    auto readChannel = [&](const char* key, int index) {
        auto it = j.find(key);
        if (it == j.end()) return;
        try {
            ReadValue(*it, t.channels[index], ctx);
        } catch (DataError& e) {
            throw DataError(std::string("/") + key + e.pointer, e.expected);
        }
    };
    readChannel("curve", 0);
    for (int i = 0; i < 4; ++i)
        for (const char* key : kChannelKeys[i]) readChannel(key, i);
    out = std::move(t);
}

Json Codec<AnimationTrack>::Write(const AnimationTrack& t, SaveContext& ctx) {
    Json o = {{"path", t.path}, {"property", t.property}};
    for (int i = 0; i < 4; ++i)
        if (!t.channels[i].Empty()) o[kChannelKeys[i][0]] = WriteValue(t.channels[i], ctx);
    return o;
}

}  // namespace engine::reflect
