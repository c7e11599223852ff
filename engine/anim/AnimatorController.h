#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/Asset.h"
#include "engine/core/Ref.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    template <class D>
    static void Describe(D& d) {
        d.Field("name", &AnimatorParameter::name);
        d.Field("type", &AnimatorParameter::type);
        d.Field("defaultFloat", &AnimatorParameter::defaultFloat);
        d.Field("defaultInt", &AnimatorParameter::defaultInt);
        d.Field("defaultBool", &AnimatorParameter::defaultBool);
    }
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;

    template <class D>
    static void Describe(D& d) {
        d.Field("mode", &AnimatorCondition::mode);
        d.Field("parameter", &AnimatorCondition::parameter);
        d.Field("threshold", &AnimatorCondition::threshold);
    }
};

// A transition fires when all its conditions hold and, with an exit time, once the state's
// normalised time has reached it; one without conditions always waits for its exit time.
// Transitions cut: `duration` is kept for data compatibility but there is no crossfade,
// since every clip of the game animates UI flags and alphas where a blend adds nothing.
// Any-state transitions never re-enter the state they lead to unless `canTransitionToSelf`,
// so a bool condition does not restart the state on every frame.
struct AnimatorTransition {
    std::string to;  // a state of the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;  // normalised start time in the destination
    bool canTransitionToSelf = false;

    template <class D>
    static void Describe(D& d) {
        d.Field("to", &AnimatorTransition::to);
        d.Field("conditions", &AnimatorTransition::conditions);
        d.Field("hasExitTime", &AnimatorTransition::hasExitTime);
        d.Field("exitTime", &AnimatorTransition::exitTime);
        d.Field("duration", &AnimatorTransition::duration);
        d.Field("offset", &AnimatorTransition::offset);
        d.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    }
};

struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;  // may be empty: the state then lasts one second and writes nothing
    float speed = 1;
    std::vector<AnimatorTransition> transitions;

    template <class D>
    static void Describe(D& d) {
        d.Field("name", &AnimatorState::name);
        d.Field("clip", &AnimatorState::clip);
        d.Field("speed", &AnimatorState::speed);
        d.Field("transitions", &AnimatorState::transitions);
    }
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::string defaultState;  // the first state when empty
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    template <class D>
    static void Describe(D& d) {
        d.Field("name", &AnimatorLayer::name);
        d.Field("defaultState", &AnimatorLayer::defaultState);
        d.Field("states", &AnimatorLayer::states);
        d.Field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
    }
    int FindState(std::string_view stateName) const;
    int DefaultStateIndex() const;
};

class AnimatorController;

// What an Animator plays: a controller, or an override controller that swaps its clips.
class RuntimeAnimatorController : public Asset {
public:
    virtual const AnimatorController* Controller() const = 0;
    // The clip to play where the state machine names `original`.
    virtual AnimationClip* Resolve(AnimationClip* original) const { return original; }
    // Every distinct clip the state machine plays, after overrides, in state order.
    std::vector<AnimationClip*> AnimationClips() const;
};

// A state machine asset:
//   {"type": "engine.AnimatorController", "fields": {
//     "parameters": [{"name": "Visible", "type": "Bool"}],
//     "layers": [{"name": "Base Layer", "defaultState": "Hidden", "states": [...],
//                 "anyStateTransitions": [...]}]}}
// A single-layer controller may give "states", "defaultState" and "anyStateTransitions"
// at the top level instead of "layers".
class AnimatorController : public RuntimeAnimatorController {
public:
    const AnimatorController* Controller() const override { return this; }
    const std::vector<AnimatorLayer>& Layers() const;
    // The distinct clips the states name, before any override.
    std::vector<AnimationClip*> OriginalClips() const;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    // Single-layer shorthand.
    std::vector<AnimatorState> states;
    std::string defaultState;
    std::vector<AnimatorTransition> anyStateTransitions;

private:
    mutable std::vector<AnimatorLayer> shorthand_;
};

struct ClipOverride {
    Ref<AnimationClip> original;
    Ref<AnimationClip> override;

    template <class D>
    static void Describe(D& d) {
        d.Field("original", &ClipOverride::original);
        d.Field("override", &ClipOverride::override);
    }
};

// The base controller's state machine with some clips replaced.
//   {"type": "engine.AnimatorOverrideController", "fields": {"controller": {"asset": "..."},
//     "overrides": [{"original": {"asset": "..."}, "override": {"asset": "..."}}]}}
class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    using Pair = std::pair<AnimationClip*, AnimationClip*>;  // (original, override or null)

    AnimatorOverrideController() = default;
    explicit AnimatorOverrideController(RuntimeAnimatorController* base) : controller(base) {}

    const AnimatorController* Controller() const override;
    AnimationClip* Resolve(AnimationClip* original) const override;

    // One pair per clip of the base controller.
    int OverridesCount() const;
    void GetOverrides(std::vector<Pair>& out) const;
    void ApplyOverrides(const std::vector<Pair>& pairs);
    // By the original clip's name; null when not overridden or unknown.
    AnimationClip* Get(std::string_view originalName) const;
    void Set(std::string_view originalName, AnimationClip* clip);
    void Set(AnimationClip& original, AnimationClip* clip);

    Ref<RuntimeAnimatorController> controller;
    std::vector<ClipOverride> overrides;
};

}  // namespace engine

namespace engine::reflect {
// Parameter types and condition modes are written by name ("Trigger", "IfNot") or number.
template <>
struct Codec<AnimatorParameterType> {
    static void Read(const Json& j, AnimatorParameterType& out, LoadContext& ctx);
    static void Write(const AnimatorParameterType& v, Json& out, SaveContext& ctx);
};
template <>
struct Codec<AnimatorConditionMode> {
    static void Read(const Json& j, AnimatorConditionMode& out, LoadContext& ctx);
    static void Write(const AnimatorConditionMode& v, Json& out, SaveContext& ctx);
};
}  // namespace engine::reflect
