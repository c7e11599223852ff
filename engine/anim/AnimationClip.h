#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Asset.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Component;
class AnimationClip;
class IAnimatable;
namespace reflect {
struct FieldInfo;
}

// One animated property of one object under the animator. Scalar properties use
// channel 0; vectors use x, y, z and colours r, g, b, a. A channel without keys is left
// as it is, so a clip can move only y or fade only alpha.
//  - "active" (> 0.5 is active), "position" / "scale" / "rotation" (local; rotation in
//    Euler degrees) on the transform;
//  - "enabled" switches the components of type `component` (a collider, a behaviour);
//  - any other name ("alpha", "color", "interactable"...) goes to the object's components
//    (those of type `component`, when given): first through IAnimatable, else through the
//    reflected field of that name; "alpha" falls back to the alpha of a "color" field.
struct AnimationTrack {
    std::string path;  // "" is the animator's own object, else a child path "a/b"
    std::string property;
    std::string component;  // a registered type name, optional
    std::array<AnimationCurve, 4> channels;

    float EndTime() const;
};

// A method called by name on the animator object's components when the clip passes `time`.
// The argument is the string when set, else the float when non-zero, else the int.
struct AnimationEvent {
    float time = 0;
    std::string function;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0;

    template <class D>
    static void Describe(D& d) {
        d.Field("time", &AnimationEvent::time);
        d.Field("function", &AnimationEvent::function);
        d.Field("stringParameter", &AnimationEvent::stringParameter);
        d.Field("intParameter", &AnimationEvent::intParameter);
        d.Field("floatParameter", &AnimationEvent::floatParameter);
    }
};

// Where one clip's tracks land under one root. Finding targets by path every frame cost
// more than sampling them, so they are found once and found again only when the
// hierarchy or a name changed since (Runtime::StructureVersion, Object::NamesVersion).
// Tracks are data: a binding assumes the clip's track list is not edited while in use.
// Tracks on components keep the components too, with how each takes the value: which
// components exist is part of the structure, and their classes' fields never change.
class AnimationBinding {
public:
    using Apply = void (*)(SceneObject&, const AnimationTrack&, float);
    struct Receiver {
        Ref<Component> component;
        IAnimatable* animatable = nullptr;          // asked first, when the component is one
        const reflect::FieldInfo* field = nullptr;  // the field named like the property
        const reflect::FieldInfo* color = nullptr;  // for "alpha" without such a field
    };

    // Finds the targets again when anything they depend on changed.
    void Refresh(const AnimationClip& clip, SceneObject& root);
    SceneObject* Target(size_t track) const;
    // Null for a track on the target's components, which go through Receivers.
    Apply Applier(size_t track) const { return appliers_[track]; }
    const std::vector<Receiver>& Receivers(size_t track) const { return receivers_[track]; }

private:
    bool Current(const AnimationClip& clip, const SceneObject& root) const;

    int clipId_ = 0;
    int rootId_ = 0;
    size_t trackCount_ = 0;
    uint64_t structure_ = 0;
    uint64_t names_ = 0;
    std::vector<Ref<SceneObject>> targets_;  // null where no object has the path
    std::vector<Apply> appliers_;
    std::vector<std::vector<Receiver>> receivers_;
};

// Tracks and events over time. Loaded as a data asset:
//   {"type": "engine.AnimationClip", "fields": {"length": 0.5, "loop": false,
//     "tracks": [{"path": "Panel", "property": "alpha", "curve": {"keys": [...]}}],
//     "events": [{"time": 0.5, "function": "CloseShop"}]}}
// Its name is its file name.
class AnimationClip : public Asset {
public:
    // The authored length, or the last key when none was given.
    float Length() const;
    // Writes every track at clip time `time` (already wrapped or clamped by the caller).
    void Sample(SceneObject& root, float time) const;
    // The same through targets kept in `binding` (one per root and clip that is played).
    void Sample(SceneObject& root, float time, AnimationBinding& binding) const;

    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

}  // namespace engine

namespace engine::reflect {
// {"path", "property", "curve"} for scalars, or "x"/"y"/"z" (vectors), "r"/"g"/"b"/"a" (colours).
template <>
struct Codec<AnimationTrack> {
    static void Read(const Json& j, AnimationTrack& out, LoadContext& ctx);
    static void Write(const AnimationTrack& t, Json& out, SaveContext& ctx);
};
}  // namespace engine::reflect
