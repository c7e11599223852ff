#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;  // StringToHash(state name)
    int fullPathHash = 0;   // StringToHash("Layer.State")
    float normalizedTime = 0;  // keeps growing past 1 on clips that do not loop
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;  // state name or "Layer.State"
};

struct AnimatorClipInfo {
    Ref<AnimationClip> clip;
    std::string name;
    float length = 0;
    float weight = 1;
};

// Plays a controller's state machine on its object and children. Animators advance after
// Update (before tweens write, so a tween on the same property wins, as it was started
// later by code). Deactivating the object resets parameters and states to their defaults
// when it comes back, unless keepAnimatorStateOnDisable.
class Animator : public Behaviour {
public:
    // CRC-32 (zlib polynomial) of the UTF-8 name, as a signed 32-bit int.
    static int StringToHash(std::string_view name);

    RuntimeAnimatorController* GetController() const;
    // Rebinds: parameters and states go back to their defaults.
    void SetController(RuntimeAnimatorController* controller);
    // For controllers made in code (typically an override of the current one).
    void SetController(std::unique_ptr<RuntimeAnimatorController> controller);

    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetBool(int hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetInteger(int hash, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetFloat(int hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    bool GetBool(int hash) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    int GetInteger(int hash) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    float GetFloat(int hash) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    bool HasParameter(int hash) const;

    // Jumps to a state (layer -1 means the first layer that has it).
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer = 0) const;
    std::string CurrentStateName(int layer = 0) const;
    // Cuts are instant, so an animator is never between states.
    bool IsInTransition(int /*layer*/) const { return false; }

    // Advances the state machine by `deltaTime` seconds (the runtime does it every frame).
    void Advance(float deltaTime);
    // Back to default parameters and default states.
    void Rebind();

    // Data fields.
    Ref<RuntimeAnimatorController> controller;
    float speed = 1;
    bool unscaledTime = false;
    bool keepAnimatorStateOnDisable = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        int hash;
        std::string name;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;
        double time = 0;       // seconds into the state, unwrapped
        double eventMark = 0;  // events after this time and up to `time` are due
    };

    const AnimatorController* Machine() const;
    Param* FindParam(int hash, AnimatorParameterType type, const char* op);
    const Param* FindParam(int hash) const;
    const AnimatorState* StateOf(int layer) const;
    AnimationClip* ClipOf(const AnimatorState& state) const;
    float LengthOf(const AnimatorState& state) const;
    void Enter(int layer, int state, float normalizedTime);
    // What a layer plays now: StateOf and ClipOf, with the state machine they came from.
    struct Playing {
        const AnimatorController* machine = nullptr;
        const AnimatorState* state = nullptr;
        AnimationClip* clip = nullptr;
    };
    Playing Current(int layer) const;
    static float LengthOf(const AnimationClip* clip);
    // `now` is what Current gives for the layer.
    bool Holds(const AnimatorTransition& t, int layer, const Playing& now) const;
    float NormalizedTime(int layer, const Playing& now) const;
    bool TryTransitions(int layer, const Playing& now);
    // True when some event was due (its receivers may have changed anything).
    bool FireEvents(AnimationClip* clip, double from, double to);
    void SampleLayer(int layer, AnimationClip* clip);
    bool StillRunning() const;

    std::unique_ptr<RuntimeAnimatorController> owned_;
    std::vector<Param> params_;
    std::vector<LayerState> layers_;
    std::vector<AnimationBinding> bindings_;  // per layer, for the clip it last sampled
    bool bound_ = false;
    bool needsRebind_ = false;
};

}  // namespace engine
