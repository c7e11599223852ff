/*
 * Registers the controller assets with reflection, answers queries about their states and clips,
 * and converts the parameter and condition enums to and from JSON. Queries reach the state machine
 * through Controller(), which follows a chain of override controllers down to the real one, and
 * then through Layers(), which presents both ways of writing the data as layers. Clips are
 * collected there under their original identity and swapped by Resolve, so an override never
 * changes the state machine it is based on.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Constants in one source file initialise from top to bottom, so the base type is registered
// before the two types that name it.
const auto regRuntime = reflect::Register<RuntimeAnimatorController, Asset>("engine.RuntimeAnimatorController");
const auto regController = reflect::Register<AnimatorController, RuntimeAnimatorController>("engine.AnimatorController")
                               .Field("parameters", &AnimatorController::parameters)
                               .Field("layers", &AnimatorController::layers)
                               .Field("states", &AnimatorController::states)
                               .Field("defaultState", &AnimatorController::defaultState)
                               .Field("anyStateTransitions", &AnimatorController::anyStateTransitions);
const auto regOverride =
    reflect::Register<AnimatorOverrideController, RuntimeAnimatorController>("engine.AnimatorOverrideController")
        .Field("controller", &AnimatorOverrideController::controller)
        .Field("overrides", &AnimatorOverrideController::overrides);

void AddUnique(std::vector<AnimationClip*>& out, AnimationClip* clip) {
    // A linear search keeps the order of first appearance, and dropping null lets callers
    // dereference whatever they find in the list.
    if (clip && std::find(out.begin(), out.end(), clip) == out.end()) out.push_back(clip);
}

}  // namespace

int AnimatorLayer::FindState(std::string_view stateName) const {
    // If two states share a name, the first one wins.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorLayer::DefaultStateIndex() const {
    if (states.empty()) return -1;
    int i = defaultState.empty() ? 0 : FindState(defaultState);
    // A default name that matches no state falls back to state 0, so -1 comes back only for a
    // layer without states. With states "Hidden" and "Shown", the default "Shwn" gives 0.
    return i < 0 ? 0 : i;
}

std::vector<AnimationClip*> RuntimeAnimatorController::AnimationClips() const {
    std::vector<AnimationClip*> out;
    // Duplicates are checked again after Resolve, because two originals may share one replacement:
    // A and B both overridden by X yield a single X.
    if (const AnimatorController* c = Controller())
        for (AnimationClip* clip : c->OriginalClips()) AddUnique(out, Resolve(clip));
    return out;
}

const std::vector<AnimatorLayer>& AnimatorController::Layers() const {
    // Explicit layers take precedence over the top-level shorthand. With neither, the empty
    // `layers` is returned.
    if (!layers.empty() || states.empty()) return layers;
    // The wrapping layer is built once, on the first call, and holds copies of the fields as they
    // were then. `shorthand_` is mutable so that this const getter can fill it.
    if (shorthand_.empty()) {
        AnimatorLayer layer;
        layer.states = states;
        layer.defaultState = defaultState;
        layer.anyStateTransitions = anyStateTransitions;
        shorthand_.push_back(std::move(layer));
    }
    return shorthand_;
}

std::vector<AnimationClip*> AnimatorController::OriginalClips() const {
    std::vector<AnimationClip*> out;
    for (auto& layer : Layers())
        for (auto& state : layer.states) AddUnique(out, state.clip.Get());
    return out;
}

const AnimatorController* AnimatorOverrideController::Controller() const {
    // When the base is itself an override controller the call recurses, until an
    // AnimatorController returns itself. A chain that ends without a base gives null.
    return controller ? controller->Controller() : nullptr;
}

AnimationClip* AnimatorOverrideController::Resolve(AnimationClip* original) const {
    // This controller's own entries come before those of its base, and an entry with a null
    // override counts as absent. The base's answer is not looked up here again: if the base maps A
    // to B and this one maps B to C, A resolves to B.
    for (auto& o : overrides)
        if (o.original == original && o.override) return o.override.Get();
    return controller ? controller->Resolve(original) : original;
}

int AnimatorOverrideController::OverridesCount() const {
    // Counts the clips of the state machine, not the entries in `overrides`: five clips with one
    // replaced give 5, the number of pairs GetOverrides produces.
    const AnimatorController* c = Controller();
    return c ? static_cast<int>(c->OriginalClips().size()) : 0;
}

void AnimatorOverrideController::GetOverrides(std::vector<Pair>& out) const {
    out.clear();
    if (const AnimatorController* c = Controller())
        for (AnimationClip* clip : c->OriginalClips()) {
            // Stays null for a clip without an entry here. Replacements made by a base override
            // controller are not reported.
            AnimationClip* over = nullptr;
            for (auto& o : overrides)
                if (o.original == clip) over = o.override.Get();
            out.emplace_back(clip, over);
        }
}

void AnimatorOverrideController::ApplyOverrides(const std::vector<Pair>& pairs) {
    // Set takes the original by reference, so pairs with a null original are skipped. Clips not
    // named in `pairs` keep the override they had.
    for (auto& [original, over] : pairs)
        if (original) Set(*original, over);
}

AnimationClip* AnimatorOverrideController::Get(std::string_view originalName) const {
    for (auto& o : overrides)
        if (o.original && o.original->Name() == originalName) return o.override.Get();
    return nullptr;
}

void AnimatorOverrideController::Set(std::string_view originalName, AnimationClip* clip) {
    // The name is looked up among the state machine's clips, so an unknown name or a missing base
    // controller leaves the overrides unchanged. Only the first clip of that name is set.
    if (const AnimatorController* c = Controller())
        for (AnimationClip* original : c->OriginalClips())
            if (original->Name() == originalName) return Set(*original, clip);
}

void AnimatorOverrideController::Set(AnimationClip& original, AnimationClip* clip) {
    // An existing entry is updated in place, so repeated calls do not pile up entries. A null clip
    // keeps the entry, which Resolve then passes over.
    for (auto& o : overrides)
        if (o.original == &original) return void(o.override = clip);
    overrides.push_back({Ref<AnimationClip>(original), Ref<AnimationClip>(clip)});
}

}  // namespace engine

namespace engine::reflect {
namespace {

template <class E, size_t N>
void ReadNamed(const Json& j, E& out, const std::array<const char*, N>& names, const char* expected) {
    // A string that matches no name also fails the number test below and ends in Fail.
    if (j.is_string())
        for (size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) return void(out = static_cast<E>(i));
    // The number is an index into `names`: with four names, 3 is accepted and 4 goes to Fail.
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<size_t>() < N) return void(out = static_cast<E>(j.get<int>()));
    Fail(expected);
}

// Both tables must follow the order of their enums, since a position here is cast to the enum
// value on reading and used as the index on writing.
constexpr std::array<const char*, 4> kParameterTypes = {"Float", "Int", "Bool", "Trigger"};
constexpr std::array<const char*, 6> kConditionModes = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};

}  // namespace

void Codec<AnimatorParameterType>::Read(const Json& j, AnimatorParameterType& out, LoadContext&) {
    ReadNamed(j, out, kParameterTypes, "a parameter type (\"Float\", \"Int\", \"Bool\", \"Trigger\")");
}
void Codec<AnimatorParameterType>::Write(const AnimatorParameterType& v, Json& out, SaveContext&) {
    out = kParameterTypes[static_cast<size_t>(v)];
}
void Codec<AnimatorConditionMode>::Read(const Json& j, AnimatorConditionMode& out, LoadContext&) {
    ReadNamed(j, out, kConditionModes, "a condition mode (\"If\", \"IfNot\", \"Greater\", \"Less\", \"Equals\", \"NotEqual\")");
}
void Codec<AnimatorConditionMode>::Write(const AnimatorConditionMode& v, Json& out, SaveContext&) {
    out = kConditionModes[static_cast<size_t>(v)];
}

}  // namespace engine::reflect
