/*
 * Applies animation data to scene objects. Sample walks the tracks in order, while
 * AnimationBinding resolves each track's path to an object and its property either to a built-in
 * applier (activation and transform) or to the components that may take it. Component tracks try
 * IAnimatable first and then the reflected field, which is edited as JSON and read back. The codec
 * at the end converts tracks from and to JSON.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/anim/IAnimatable.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The strings are the keys used in the asset's "fields" object, so renaming one changes the data
// format.
const auto reg = reflect::Register<AnimationClip, Asset>("engine.AnimationClip")
                     .Field("length", &AnimationClip::length)
                     .Field("loop", &AnimationClip::loop)
                     .Field("tracks", &AnimationClip::tracks)
                     .Field("events", &AnimationClip::events);

// Channels with keys replace the matching components of `current`.
template <class V>
V Mix(V current, const AnimationTrack& track, float t, int count) {
    // With only y keyed, at 5, a current value of (1, 2, 3) becomes (1, 5, 3).
    for (int i = 0; i < count; ++i)
        if (!track.channels[i].Empty()) current[i] = track.channels[i].Evaluate(t);
    return current;
}

// Decides by name or by shape: "color", or keys in channels 1 to 3, means a colour. Under another
// name, keys in channel 0 alone make a scalar, even when the data called that channel "r".
bool IsColorTrack(const AnimationTrack& track) {
    if (track.property == "color") return true;
    for (int i = 1; i < 4; ++i)
        if (!track.channels[i].Empty()) return true;
    return false;
}

bool ApplyAnimatable(IAnimatable& a, const AnimationTrack& track, float t) {
    if (!IsColorTrack(track))
        return !track.channels[0].Empty() && a.SetAnimatedFloat(track.property, track.channels[0].Evaluate(t));
    // White stands in when the component leaves `c` unfilled, so unkeyed channels still have a
    // value to write.
    Color c = Color::White();
    a.GetAnimatedColor(track.property, c);
    Vector4 v = Mix(Vector4(c.r, c.g, c.b, c.a), track, t, 4);
    return a.SetAnimatedColor(track.property, {v.x, v.y, v.z, v.w});
}

const reflect::FieldInfo* FieldOf(const Component& c, std::string_view name) {
    const reflect::TypeInfo* type = reflect::Of(c);
    if (!type) return nullptr;
    for (const reflect::FieldInfo* f : type->AllFields())
        if (f->name == name) return f;
    return nullptr;
}

// Writes through the component's reflected field, shaped like its current value: a bool
// takes "> 0.5", a number the value, an array (colour, vector) the channels that have keys.
bool ApplyField(Component& c, const reflect::FieldInfo& f, const AnimationTrack& track, float t) {
    // Saving the field to JSON and loading it back lets one path serve any field type with one of
    // the shapes below. Parts without keys go back as they were saved.
    reflect::SaveContext save;
    reflect::Json value = f.write(c, save);
    const AnimationCurve& first = track.channels[0];
    if (value.is_boolean() || value.is_number()) {
        if (first.Empty()) return false;
        float v = first.Evaluate(t);
        value = value.is_boolean() ? reflect::Json(v > 0.5f) : reflect::Json(v);
    } else if (value.is_string() || value.is_array()) {
        if (value.is_string()) {
            Color col = reflect::ParseColor(value);
            // A colour saved as text becomes four numbers, so channels can be replaced by index:
            // keying only alpha leaves r, g and b as parsed.
            value = reflect::Json::array({col.r, col.g, col.b, col.a});
        }
        for (size_t i = 0; i < value.size() && i < 4; ++i)
            if (!track.channels[i].Empty()) value[i] = track.channels[i].Evaluate(t);
    } else {
        return false;
    }
    reflect::LoadContext load;
    f.read(c, value, load);
    return true;
}

// "alpha" on a component without such a field is the alpha of its colour (images, texts).
bool ApplyReflected(Component& c, const AnimationBinding::Receiver& r, const AnimationTrack& track, float t) {
    if (r.field) return ApplyField(c, *r.field, track, t);
    if (!r.color) return false;
    AnimationTrack asAlpha;
    // A scalar "alpha" track has its keys in channel 0. Moving them to channel 3, with the others
    // empty, makes ApplyField change only the fourth component.
    asAlpha.channels[3] = track.channels[0];
    return ApplyField(c, *r.color, asAlpha, t);
}

bool Matches(const Component& c, const reflect::TypeInfo* filter) {
    if (!filter) return true;
    const reflect::TypeInfo* type = reflect::Of(c);
    return type && type->IsSubclassOf(*filter);
}

// The components of `o` a track on components writes (those of type `component`, when
// given), each with the ways it can take the value.
std::vector<AnimationBinding::Receiver> ReceiversOf(SceneObject& o, const AnimationTrack& track) {
    std::vector<AnimationBinding::Receiver> out;
    const reflect::TypeInfo* filter = track.component.empty() ? nullptr : reflect::Find(track.component);
    // An unregistered type name gives no receivers; a null filter would otherwise match every
    // component.
    if (!track.component.empty() && !filter) return out;
    // Only with a named component: a bare "enabled" would switch off the animator too.
    if (track.property == "enabled" && !filter) return out;
    for (auto& c : o.Components()) {
        if (c->IsDestroyed() || !Matches(*c, filter)) continue;
        AnimationBinding::Receiver r;
        r.component = Ref<Component>(c.get());
        // A raw pointer into the component, so it may be used only after `component` still
        // resolves, as ApplyToReceivers checks.
        r.animatable = dynamic_cast<IAnimatable*>(c.get());
        r.field = FieldOf(*c, track.property);
        if (!r.field && track.property == "alpha") r.color = FieldOf(*c, "color");
        out.push_back(r);
    }
    return out;
}

void ApplyToReceivers(const std::vector<AnimationBinding::Receiver>& receivers, const AnimationTrack& track, float t) {
    if (track.property == "enabled") {
        if (track.channels[0].Empty()) return;
        for (const auto& r : receivers)
            if (Component* c = r.component.Get()) Runtime::SetComponentEnabled(*c, track.channels[0].Evaluate(t) > 0.5f);
        return;
    }
    for (const auto& r : receivers) {
        Component* c = r.component.Get();
        if (!c) continue;  // gone since a hook of an earlier receiver ran
        // The reflected field serves both components that are not IAnimatable and those that
        // refuse the property.
        if (!(r.animatable && ApplyAnimatable(*r.animatable, track, t))) ApplyReflected(*c, r, track, t);
    }
}

using Apply = AnimationBinding::Apply;

// Properties written on the object itself. These names win over component fields: Refresh looks
// here first, and a match leaves the track without receivers.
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
    // An authored length wins even when keys lie beyond it. Without one, a last key at 0.4 and an
    // event at 0.5 give 0.5.
    if (length > 0) return length;
    float end = 0;
    for (auto& t : tracks) end = std::max(end, t.EndTime());
    for (auto& e : events) end = std::max(end, e.time);
    return end;
}

void AnimationClip::Sample(SceneObject& root, float time) const {
    // A fresh binding looks up the targets on each call; repeated playback should keep one and use
    // the other overload.
    AnimationBinding binding;
    Sample(root, time, binding);
}

void AnimationClip::Sample(SceneObject& root, float time, AnimationBinding& binding) const {
    for (size_t i = 0; i < tracks.size(); ++i) {
        // A track may run hooks (activation) that move or rename what later tracks reach.
        binding.Refresh(*this, root);
        SceneObject* target = binding.Target(i);
        if (!target || target->IsDestroyed()) continue;
        if (Apply apply = binding.Applier(i))
            apply(*target, tracks[i], time);
        else
            ApplyToReceivers(binding.Receivers(i), tracks[i], time);
    }
}

bool AnimationBinding::Current(const AnimationClip& clip, const SceneObject& root) const {
    // The two version counters are not tied to this root, so a change elsewhere also makes the
    // binding stale.
    return clipId_ == clip.InstanceId() && rootId_ == root.InstanceId() && trackCount_ == clip.tracks.size() &&
           structure_ == Runtime::StructureVersion() && names_ == Object::NamesVersion();
}

SceneObject* AnimationBinding::Target(size_t track) const { return targets_[track].Get(); }

void AnimationBinding::Refresh(const AnimationClip& clip, SceneObject& root) {
    if (Current(clip, root)) return;
    clipId_ = clip.InstanceId();
    rootId_ = root.InstanceId();
    trackCount_ = clip.tracks.size();
    structure_ = Runtime::StructureVersion();
    names_ = Object::NamesVersion();
    targets_.clear();
    appliers_.clear();
    receivers_.clear();
    // Each pass appends one entry to all three lists, even when the target is missing, so index i
    // means track i in each.
    for (const AnimationTrack& track : clip.tracks) {
        SceneObject* target = track.path.empty() ? &root : root.FindChild(track.path);
        targets_.emplace_back(target);
        auto it = Appliers().find(track.property);
        appliers_.push_back(it != Appliers().end() ? it->second : nullptr);
        receivers_.push_back(target && !appliers_.back() ? ReceiversOf(*target, track) : std::vector<Receiver>());
    }
}

}  // namespace engine

namespace engine::reflect {
namespace {
const char* const kChannelKeys[4][2] = {{"x", "r"}, {"y", "g"}, {"z", "b"}, {"w", "a"}};
}

void Codec<AnimationTrack>::Read(const Json& j, AnimationTrack& out, LoadContext& ctx) {
    if (!j.is_object()) Fail("a track (an object with \"property\")");
    // Filled locally and moved to `out` last, so a throw on the way leaves `out` unchanged.
    AnimationTrack t;
    StructReader<AnimationTrack> r(j, t, ctx);
    r.Field("path", &AnimationTrack::path);
    r.Field("property", &AnimationTrack::property);
    r.Field("component", &AnimationTrack::component);
    if (t.property.empty()) throw DataError("/property", "the animated property's name");
    auto readChannel = [&](const char* key, int index) {
        auto it = j.find(key);
        if (it == j.end()) return;
        try {
            ReadValue(*it, t.channels[index], ctx);
        } catch (DataError& e) {
            // Puts the key before the inner pointer: an error at "/keys/0" inside "y" is reported
            // as "/y/keys/0".
            throw DataError(std::string("/") + key + e.pointer, e.expected);
        }
    };
    // "curve", "x" and "r" all name channel 0 and are read in that order.
    readChannel("curve", 0);
    for (int i = 0; i < 4; ++i)
        for (const char* key : kChannelKeys[i]) readChannel(key, i);
    out = std::move(t);
}

void Codec<AnimationTrack>::Write(const AnimationTrack& t, Json& out, SaveContext& ctx) {
    out = {{"path", t.path}, {"property", t.property}};
    if (!t.component.empty()) out["component"] = t.component;
    // Uses the first name of each channel, so a track loaded from "curve" or "r" is saved as "x"
    // and loads back into the same channel.
    for (int i = 0; i < 4; ++i)
        if (!t.channels[i].Empty()) out[kChannelKeys[i][0]] = WriteValue(t.channels[i], ctx);
}

}  // namespace engine::reflect
