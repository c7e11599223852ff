/*
 * Runs an animator's state machine: it steps each layer's time, fires the clip's events, follows
 * transitions and samples the resulting clip. A runtime system calls Advance on enabled animators,
 * and the parameter setters only store values that the next Advance tests. Rebind builds the
 * parameters, layers and bindings from the controller, and Enter is where a layer changes state,
 * whether by default, by Play or by a transition. Event receivers run in the middle of Advance and
 * may disable the animator, swap its controller or play another state, so cached pointers are
 * looked up again after them.
 */
#include "engine/anim/Animator.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/crypto/Crc32.h"

namespace engine {
namespace {

const auto reg = reflect::Register<Animator, Behaviour>("engine.Animator")
                     .Field("controller", &Animator::controller)
                     .Field("speed", &Animator::speed)
                     .Field("unscaledTime", &Animator::unscaledTime)
                     .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);

// Animators run after Update; the list holds every enabled animator in enable order.
std::vector<Ref<Animator>>& Running() {
    // Local to the function so that it is built on first use, whatever order static objects are
    // initialised in.
    static std::vector<Ref<Animator>> list;
    return list;
}

const int animatorSystem = Runtime::AddSystem(
    Phase::AfterUpdate,
    [] {
        auto list = Running();  // animation events may enable or disable animators
        // An animator enabled during this pass is not in the copy and first advances on the next
        // one. One that was disabled or destroyed earlier in the pass is skipped, because its
        // reference is checked when its turn comes.
        for (auto& ref : list)
            if (Animator* a = ref.Get(); a && a->IsActiveAndEnabled())
                a->Advance(a->unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
        std::erase_if(Running(), [](const Ref<Animator>& a) { return !a; });
    },
    -10);
StaticReset animatorReset([] { Running().clear(); });

const char* TypeName(AnimatorParameterType t) {
    // Indexed by the enum's value, so the order must follow AnimatorParameterType.
    static const char* names[] = {"Float", "Int", "Bool", "Trigger"};
    return names[static_cast<int>(t)];
}

}  // namespace

int Animator::StringToHash(std::string_view name) { return crypto::Crc32(name); }

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

// ---- binding ----------------------------------------------------------------------------

RuntimeAnimatorController* Animator::GetController() const { return controller.Get(); }

void Animator::SetController(RuntimeAnimatorController* c) {
    controller = c;
    // Handing back the controller that is already owned must not delete it, so ownership ends only
    // when a different one is set.
    if (owned_ && owned_.get() != c) owned_.reset();
    Rebind();
}

void Animator::SetController(std::unique_ptr<RuntimeAnimatorController> c) {
    auto keep = std::move(c);
    // The reference moves to the new controller before owned_ is assigned, since that assignment
    // destroys the previous one.
    controller = keep.get();
    owned_ = std::move(keep);
    Rebind();
}

const AnimatorController* Animator::Machine() const { return controller ? controller->Controller() : nullptr; }

// Starts from empty even when there is no controller, so nothing of the old machine remains. The
// layers and bindings must have their final size before the Enter calls, which write into layers_
// by index.
void Animator::Rebind() {
    params_.clear();
    layers_.clear();
    bindings_.clear();
    needsRebind_ = false;
    const AnimatorController* m = Machine();
    bound_ = m != nullptr;
    if (!m) return;
    for (auto& p : m->parameters)
        params_.push_back({StringToHash(p.name), p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    layers_.resize(m->Layers().size());
    bindings_.assign(layers_.size(), {});
    for (size_t i = 0; i < layers_.size(); ++i) Enter(static_cast<int>(i), m->Layers()[i].DefaultStateIndex(), 0);
}

void Animator::Awake() { Rebind(); }

void Animator::OnEnable() {
    // Carries out the reset that OnDisable put off. Until then the old values can still be read,
    // but parameters set while disabled are lost here unless keepAnimatorStateOnDisable is set.
    if (needsRebind_) Rebind();
    Running().push_back(Ref<Animator>(*this));
}

void Animator::OnDisable() {
    std::erase_if(Running(), [this](const Ref<Animator>& a) { return a == this; });
    if (!keepAnimatorStateOnDisable) needsRebind_ = true;
}

// ---- parameters -------------------------------------------------------------------------

const Animator::Param* Animator::FindParam(int hash) const {
    // The silent lookup for the getters and conditions. It does not check the type, so a getter of
    // the wrong type reads a field its setter does not write, usually still the default.
    for (auto& p : params_)
        if (p.hash == hash) return &p;
    return nullptr;
}

// The lookup for the setters: a missing controller, an unknown hash or a type mismatch logs a
// warning and returns null, which turns the setter into a no-op.
Animator::Param* Animator::FindParam(int hash, AnimatorParameterType type, const char* op) {
    if (!bound_) {
        Debug::LogWarning("Animator on '" + GetSceneObject().Name() + "' has no controller (" + op + ")");
        return nullptr;
    }
    for (auto& p : params_) {
        if (p.hash != hash) continue;
        if (p.type == type) return &p;
        Debug::LogWarning("Animator on '" + GetSceneObject().Name() + "': parameter '" + p.name + "' is a " +
                          TypeName(p.type) + ", not a " + TypeName(type));
        return nullptr;
    }
    Debug::LogWarning("Animator on '" + GetSceneObject().Name() + "': no parameter with hash " + std::to_string(hash));
    return nullptr;
}

void Animator::SetTrigger(int hash) {
    // The flag stays up across frames until a transition that names this trigger fires, or until
    // ResetTrigger or Rebind clears it.
    if (Param* p = FindParam(hash, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(int hash) {
    if (Param* p = FindParam(hash, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
void Animator::SetBool(int hash, bool v) {
    if (Param* p = FindParam(hash, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
void Animator::SetInteger(int hash, int v) {
    if (Param* p = FindParam(hash, AnimatorParameterType::Int, "SetInteger")) p->i = v;
}
void Animator::SetFloat(int hash, float v) {
    if (Param* p = FindParam(hash, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
bool Animator::GetBool(int hash) const {
    const Param* p = FindParam(hash);
    return p && p->b;
}
int Animator::GetInteger(int hash) const {
    const Param* p = FindParam(hash);
    return p ? p->i : 0;
}
float Animator::GetFloat(int hash) const {
    const Param* p = FindParam(hash);
    return p ? p->f : 0.f;
}
bool Animator::HasParameter(int hash) const { return FindParam(hash) != nullptr; }

// ---- states -----------------------------------------------------------------------------

const AnimatorState* Animator::StateOf(int layer) const {
    const AnimatorController* m = Machine();
    // A state index of -1 means the layer has no state. The index belongs to the machine that
    // Rebind read, so changing the controller needs a Rebind before states are looked up.
    if (!m || layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return nullptr;
    return &m->Layers()[layer].states[layers_[layer].state];
}

AnimationClip* Animator::ClipOf(const AnimatorState& state) const {
    // Resolve lets the runtime controller decide which clip stands for the state's own one, so
    // code here should not use state.clip directly.
    return state.clip ? controller->Resolve(state.clip.Get()) : nullptr;
}

float Animator::LengthOf(const AnimatorState& state) const { return LengthOf(ClipOf(state)); }

float Animator::LengthOf(const AnimationClip* clip) {
    // A state without a clip counts as one second long, so its normalized time still advances and
    // exit times can be reached. A length of 0 tells callers not to divide.
    float len = clip ? clip->Length() : 1.f;
    return len > 0 ? len : 0.f;
}

// StateOf and ClipOf in one go, each reference read once: a layer's advance needs both
// several times, and nothing but an event or a transition changes them in between.
Animator::Playing Animator::Current(int layer) const {
    RuntimeAnimatorController* runtime = controller.Get();
    const AnimatorController* m = runtime ? runtime->Controller() : nullptr;
    // The result may lack a machine, or have a machine but no state, or have a state but no clip;
    // Advance and its helpers treat these cases differently.
    if (!m) return {};
    if (layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return {m, nullptr, nullptr};
    const AnimatorState& state = m->Layers()[layer].states[layers_[layer].state];
    AnimationClip* original = state.clip.Get();
    return {m, &state, original ? runtime->Resolve(original) : nullptr};
}

void Animator::Enter(int layer, int state, float normalizedTime) {
    LayerState& L = layers_[layer];
    // Set before StateOf, which reads it to find the new state's length.
    L.state = state;
    const AnimatorState* s = StateOf(layer);
    // Converts a fraction of the state into seconds: 0.25 into a 2 second clip starts at 0.5. An
    // index of -1 finds no state and starts at 0.
    L.time = s ? normalizedTime * LengthOf(*s) : 0.0;
    // Events exactly at the entry time are due on the next advance.
    L.eventMark = L.time - 1e-6;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    const AnimatorController* m = Machine();
    if (!m) return;
    for (int i = 0; i < LayerCount(); ++i) {
        // A negative layer searches them in order and the first match wins; otherwise only the
        // given layer is considered. A name that is not found leaves the current states running.
        if (layer >= 0 && i != layer) continue;
        int s = m->Layers()[i].FindState(stateName);
        if (s >= 0) return Enter(i, s, normalizedTime);
    }
    Debug::LogWarning("Animator on '" + GetSceneObject().Name() + "': no state '" + std::string(stateName) + "'");
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    const AnimatorController* m = Machine();
    if (!m) return;
    for (int i = 0; i < LayerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        // Names are hashed again on each call and compared both alone and as "Layer.State". The
        // match is passed on with its layer fixed, so the name overload does not search other
        // layers.
        for (auto& s : m->Layers()[i].states)
            if (StringToHash(s.name) == stateHash || StringToHash(m->Layers()[i].name + "." + s.name) == stateHash)
                return Play(s.name, i, normalizedTime);
    }
    Debug::LogWarning("Animator on '" + GetSceneObject().Name() + "': no state with hash " + std::to_string(stateHash));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateOf(layer);
    if (!s) return info;
    info.shortNameHash = StringToHash(s->name);
    info.fullPathHash = StringToHash(Machine()->Layers()[layer].name + "." + s->name);
    info.length = LengthOf(*s);
    // Not wrapped, even for loops: 3 seconds into a 2 second clip gives 1.5.
    info.normalizedTime = info.length > 0 ? static_cast<float>(layers_[layer].time / info.length) : 0.f;
    info.speed = s->speed * speed;
    AnimationClip* clip = ClipOf(*s);
    info.loop = clip && clip->loop;
    return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    const AnimatorState* s = StateOf(layer);
    AnimationClip* clip = s ? ClipOf(*s) : nullptr;
    if (!clip) return {};
    return {{Ref<AnimationClip>(clip), clip->Name(), clip->Length(), 1.f}};
}

std::string Animator::CurrentStateName(int layer) const {
    const AnimatorState* s = StateOf(layer);
    return s ? s->name : std::string();
}

// ---- stepping ---------------------------------------------------------------------------

bool Animator::Holds(const AnimatorTransition& t, int layer, const Playing& now) const {
    for (auto& c : t.conditions) {
        const Param* p = FindParam(StringToHash(c.parameter));
        // A condition on a parameter that does not exist blocks the transition. Conditions are
        // joined by "and", so the first failure ends the test.
        if (!p) return false;
        float v = p->type == AnimatorParameterType::Float ? p->f : static_cast<float>(p->i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p->b; break;
            case AnimatorConditionMode::IfNot: ok = !p->b; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    // Without conditions the exit time applies even if hasExitTime is off; otherwise such a
    // transition would fire at once. Time is not wrapped, so with exitTime 0.75 on a looping 2
    // second clip the test passes from 1.5 seconds on, in later rounds too.
    if (t.hasExitTime || t.conditions.empty()) return NormalizedTime(layer, now) >= t.exitTime;
    return true;
}

// GetCurrentAnimatorStateInfo's normalizedTime without the name hashes it also makes:
// transitions ask for it on every frame.
float Animator::NormalizedTime(int layer, const Playing& now) const {
    if (!now.state) return 0.f;
    const float length = LengthOf(now.clip);
    return length > 0 ? static_cast<float>(layers_[layer].time / length) : 0.f;
}

// Fires at most one transition per call, trying any-state transitions before the state's own, in
// list order. It needs a machine in now but copes without a state. After a true result now is out
// of date.
bool Animator::TryTransitions(int layer, const Playing& now) {
    const AnimatorLayer& L = now.machine->Layers()[layer];
    auto fire = [&](const AnimatorTransition& t, bool fromAny) {
        // Conditions first: most transitions fail there, before the target is looked up by name.
        if (!Holds(t, layer, now)) return false;
        int to = L.FindState(t.to);
        if (to < 0 || (fromAny && to == layers_[layer].state && !t.canTransitionToSelf)) return false;
        // Triggers are consumed only once the transition is certain to fire, so a failed attempt
        // leaves them set for a later one.
        for (auto& c : t.conditions)
            for (auto& p : params_)
                if (p.type == AnimatorParameterType::Trigger && p.name == c.parameter) p.b = false;
        // The new state starts at its offset; time spent beyond the exit point is not carried
        // over.
        Enter(layer, to, t.offset);
        return true;
    };
    for (auto& t : L.anyStateTransitions)
        if (fire(t, true)) return true;
    if (now.state)
        for (auto& t : now.state->transitions)
            if (fire(t, false)) return true;
    return false;
}

bool Animator::StillRunning() const { return !IsDestroyed() && IsActiveAndEnabled() && bound_; }

bool Animator::FireEvents(AnimationClip* clip, double from, double to) {
    // Events fire in the window after from, up to and including to, so one on the border of two
    // advances fires once. Time that stands still or runs backwards fires nothing.
    if (!clip || clip->events.empty() || to <= from) return false;
    double len = clip->Length();
    bool loops = clip->loop && len > 0;
    // Counts the rounds the window touches. For a 2 second loop moving from 1.8 to 4.1, k runs
    // from 0 to 2, so an event at 0 falls at 0, 2 and 4 and fires for the last two.
    long first = loops ? static_cast<long>(std::floor(from / len)) : 0;
    long last = loops ? static_cast<long>(std::floor(to / len)) : 0;
    // A receiver may destroy the clip, so the loop tests this reference before reading the events
    // again.
    Ref<AnimationClip> keep(clip);
    bool fired = false;
    for (long k = first; k <= last; ++k)
        for (size_t e = 0; keep && e < clip->events.size(); ++e) {
            // Copied, because a receiver may change the event list while the event is still in
            // use.
            const AnimationEvent ev = clip->events[e];
            double at = ev.time + static_cast<double>(k) * len;
            if (at <= from || at > to) continue;
            fired = true;
            // One argument is sent: a non-empty string wins, then a non-zero float, then the
            // integer. A float of 0 therefore falls through to the integer.
            reflect::Json arg = !ev.stringParameter.empty() ? reflect::Json(ev.stringParameter)
                                : ev.floatParameter != 0    ? reflect::Json(ev.floatParameter)
                                                            : reflect::Json(ev.intParameter);
            // A snapshot of references, because an invoked function may add or remove components.
            // Those destroyed meanwhile are skipped, and the rest are called even after one has
            // accepted the event.
            std::vector<Ref<Component>> receivers;
            for (auto& c : GetSceneObject().Components()) receivers.emplace_back(c.get());
            bool received = false;
            for (auto& r : receivers)
                if (r) received |= reflect::Invoke(*r, ev.function, arg);
            if (!received)
                Debug::LogWarning("Animation event '" + ev.function + "' of clip '" + clip->Name() + "' on '" +
                                  GetSceneObject().Name() + "' has no receiver");
            if (!StillRunning()) return true;  // an event may switch the animator off
        }
    return fired;
}

void Animator::SampleLayer(int layer, AnimationClip* clip) {
    if (!clip) return;
    double len = clip->Length();
    double t = layers_[layer].time;
    // At 5 seconds a 2 second clip is sampled at 1 if it loops and held at 2 if it does not.
    double local = len <= 0 ? 0 : clip->loop ? std::fmod(t, len) : std::min(t, len);
    clip->Sample(GetSceneObject(), static_cast<float>(local), bindings_[layer]);
}

void Animator::Advance(float deltaTime) {
    if (needsRebind_) Rebind();
    if (!bound_) return;
    // The layer count is read again on each pass, since a receiver may rebind to a controller with
    // a different number of layers.
    for (int i = 0; i < LayerCount() && StillRunning(); ++i) {
        Playing now = Current(i);
        if (!now.state) continue;
        // Do not use L after FireEvents: a rebind by a receiver rebuilds layers_ and leaves it
        // dangling.
        LayerState& L = layers_[i];
        L.time += static_cast<double>(deltaTime) * now.state->speed * speed;
        double from = L.eventMark;
        // Moved before the events fire, because a receiver that calls Play sets a new mark through
        // Enter, and a later write would overwrite it.
        L.eventMark = L.time;
        // Looked up again only where something may have moved it: an event's receiver (which
        // may even have taken the controller away), or a transition.
        const bool fired = FireEvents(now.clip, from, L.time);
        if (!StillRunning()) return;
        if (fired) now = Current(i);
        if (!now.machine) continue;
        // Refreshing now makes the entered state's clip appear in this same frame instead of one
        // more frame of the old one.
        if (TryTransitions(i, now)) now = Current(i);
        SampleLayer(i, now.clip);
    }
}

}  // namespace engine
