/*
 * Owns the scenes and drives everything that happens to their components: frame updates,
 * activation, destruction and application events. Frame runs the phases in a fixed order over the
 * list of enabled components, which EnableComponent appends to and DisableComponent punches null
 * holes in until Compact closes them. Destroy only queues a handle, and FlushDestroys carries it
 * out near the end of the frame. Component hooks can change the scenes while they run, so many
 * loops here walk lists of Refs collected beforehand.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/async/MainThread.h"
#include "engine/async/Tasks.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/TimeState.h"
#include "engine/core/Transform.h"
#include "engine/routines/Scheduler.h"

namespace engine {

struct Runtime::State {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<Component*> enabled;  // enable order; null marks a removed entry
    bool enabledHoles = false;        // some entry of `enabled` is null
    std::vector<Ref<Component>> pendingStarts;
    struct PendingDestroy {
        // Table coordinates instead of a pointer: an object that is gone by the time its entry
        // falls due is simply not found.
        uint32_t slot, generation;
        double dueTime;  // scaled time
    };
    std::vector<PendingDestroy> destroys;
    struct System {
        int id;
        Phase phase;
        int order;
        std::function<void()> fn;
    };
    // Replaced, never edited: a phase runs the list it started with while its systems add
    // or remove others, without copying every system on every phase of every frame.
    std::shared_ptr<const std::vector<System>> systems = std::make_shared<const std::vector<System>>();
    int nextSystemId = 1;
    int batchDepth = 0;
    bool inFrame = false;
    // Starts above the 0 that the lookup caches in Find.h start from, so their first use always
    // scans.
    uint64_t structure = 1;
};

Runtime::State& Runtime::S() {
    static State state;
    return state;
}

namespace {
// Tear scenes down before any other module resets (components point into their state).
StaticReset runtimeReset([] { Runtime::Reset(); }, -100);

// Visits parents before children. The child list is read after fn returns, so fn must not free the
// object it was given.
template <class Fn>
void ForEachInTree(SceneObject& root, Fn&& fn) {
    fn(root);
    for (size_t i = 0; i < root.ChildCount(); ++i)
        if (auto* c = root.Child(i)) ForEachInTree(*c, fn);
}

// Handles to the components as they are now. Hooks may add or remove components while a caller
// walks the copy; removed ones then read null.
std::vector<Ref<Component>> Snapshot(const SceneObject& object) {
    std::vector<Ref<Component>> out;
    out.reserve(object.Components().size());
    for (auto& c : object.Components()) out.emplace_back(c.get());
    return out;
}
}  // namespace

// ---- frame ---------------------------------------------------------------------------

bool Runtime::InFrame() { return S().inFrame; }

void Runtime::Frame() {
    auto& s = S();
    auto& t = Time::S();
    double now = Clock::Current().Now();
    // A negative lastFrameReal means there was no earlier frame, so the first step is 0. The max
    // keeps time from running backwards if the clock does.
    double unscaled = t.lastFrameReal < 0 ? 0.0 : std::max(0.0, now - t.lastFrameReal);
    t.lastFrameReal = now;
    // The scaled step is capped so a long stall cannot start a spiral of fixed steps.
    double capped = std::min<double>(unscaled, t.maximumDeltaTime);
    t.unscaledDeltaTime = static_cast<float>(unscaled);
    t.deltaTime = static_cast<float>(capped * t.timeScale);
    t.unscaledTime += unscaled;
    // With a maximum step of 0.1 and a time scale of 0.5, a stall of 2 seconds adds 2 to
    // unscaledTime but 0.05 to time.
    t.time += capped * t.timeScale;
    ++t.frameCount;

    s.inFrame = true;
    RunSystems(Phase::Input);
    MainThread::Drain();
    Tasks::Pump();
    RunFixedSteps();
    RunPendingStarts();
    // The count is taken up front and entries are reached by index, because an Update may enable
    // components and so grow the vector. Newcomers land past n and wait.
    for (size_t i = 0, n = s.enabled.size(); i < n; ++i) {
        Component* c = s.enabled[i];
        if (c && c->started_) c->Update();
    }
    RunSystems(Phase::AfterUpdate);
    routines::ResumeFrame();
    // The new count takes in components enabled during Update, but started_ holds back those whose
    // Start has not run yet.
    for (size_t i = 0, n = s.enabled.size(); i < n; ++i) {
        Component* c = s.enabled[i];
        if (c && c->started_) c->LateUpdate();
    }
    RunSystems(Phase::AfterLate);
    RunSystems(Phase::Render);
    routines::ResumeEndOfFrame();
    // Comes after the render phase and the end-of-frame routines, so an object passed to Destroy
    // during Update still takes part in the rest of this frame.
    FlushDestroys(false);
    RunSystems(Phase::FrameEnd);
    // Moves entries to new indices, so it has to stay outside the loops over the enabled list.
    Compact();
    s.inFrame = false;
}

// With fixedTime 1.00, a step of 0.02 and time 1.05, this runs steps to 1.02 and 1.04 and stops,
// since 1.06 lies ahead. The small tolerance keeps accumulated rounding from delaying a step that
// is due.
void Runtime::RunFixedSteps() {
    auto& s = S();
    auto& t = Time::S();
    // Fixed time catches up with scaled time in whole steps.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
        t.fixedTime += t.fixedDeltaTime;
        ++t.fixedStepCount;
        t.inFixedStep = true;
        for (size_t i = 0, n = s.enabled.size(); i < n; ++i) {
            Component* c = s.enabled[i];
            if (c && c->started_) c->FixedUpdate();
        }
        RunSystems(Phase::FixedStep);
        RunSystems(Phase::AfterFixed);
        routines::ResumeFixed();
        t.inFixedStep = false;
    }
}

// Each pass takes the whole queue, and Starts that queue more components are served by the next
// pass. The limit of 64 keeps an endless chain from hanging the frame; what is left waits for the
// next one.
void Runtime::RunPendingStarts() {
    auto& s = S();
    // Starts may create components whose Start must still run before their first Update.
    for (int pass = 0; pass < 64 && !s.pendingStarts.empty(); ++pass) {
        auto batch = std::move(s.pendingStarts);
        s.pendingStarts.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c || c->started_) continue;
            // Cleared before the activity check, because EnableComponent queues a component only
            // while this flag is off.
            c->pendingStart_ = false;
            if (!c->IsActiveAndEnabled()) continue;  // queued again on its next enable
            // Set before the call, so a Start that turns its own component off and on again does
            // not queue a second Start.
            c->started_ = true;
            c->Start();
        }
    }
}

// Lower orders run first, and the stable sort keeps systems of equal order in the sequence they
// were added.
int Runtime::AddSystem(Phase phase, std::function<void()> fn, int order) {
    auto& s = S();
    int id = s.nextSystemId++;
    auto next = std::make_shared<std::vector<State::System>>(*s.systems);
    next->push_back({id, phase, order, std::move(fn)});
    std::stable_sort(next->begin(), next->end(),
                     [](const State::System& a, const State::System& b) { return a.order < b.order; });
    s.systems = std::move(next);
    return id;
}

void Runtime::RemoveSystem(int id) {
    auto& s = S();
    auto next = std::make_shared<std::vector<State::System>>(*s.systems);
    std::erase_if(*next, [id](const State::System& sys) { return sys.id == id; });
    s.systems = std::move(next);
}

void Runtime::RunSystems(Phase phase) {
    // Holding the pointer keeps this list alive when it is replaced. A system removed during the
    // phase still runs if its turn had not come yet.
    const auto systems = S().systems;  // a system may add or remove systems
    for (auto& sys : *systems)
        if (sys.phase == phase) sys.fn();
}

// Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], and B's updateSlot_
// goes from 2 to 1. The slots must follow, as DisableComponent uses them to find its entry.
void Runtime::Compact() {
    // Most frames disable nothing; rewriting the whole list then changed nothing either.
    if (!std::exchange(S().enabledHoles, false)) return;
    auto& v = S().enabled;
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        v[r]->updateSlot_ = static_cast<int>(w);
        v[w++] = v[r];
    }
    v.resize(w);
}

size_t Runtime::EnabledComponentCount() {
    size_t n = 0;
    for (auto* c : S().enabled) n += c != nullptr;
    return n;
}

uint64_t Runtime::StructureVersion() { return S().structure; }
void Runtime::TouchStructure() { ++S().structure; }

// ---- scenes --------------------------------------------------------------------------

Scene& Runtime::ActiveScene() {
    auto& s = S();
    // Creates an untitled scene on demand, so callers get a usable scene even after the last one
    // was unloaded.
    if (!s.active) {
        s.scenes.push_back(std::make_unique<Scene>("Untitled", -1));
        s.active = s.scenes.back().get();
    }
    return *s.active;
}

void Runtime::SetActiveScene(Scene& scene) { S().active = &scene; }

Scene& Runtime::PersistentScene() {
    auto& s = S();
    if (!s.persistent) s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    return *s.persistent;
}

Scene& Runtime::AddScene(std::string name, int buildIndex) {
    auto& s = S();
    s.scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    return *s.scenes.back();
}

std::vector<Scene*> Runtime::LoadedScenes(bool includePersistent) {
    std::vector<Scene*> out;
    for (auto& sc : S().scenes) out.push_back(sc.get());
    if (includePersistent && S().persistent) out.push_back(S().persistent.get());
    return out;
}

void Runtime::UnloadScene(Scene& scene) {
    auto& s = S();
    TouchStructure();
    // Handles, because the hooks run for one root may destroy another before its turn.
    std::vector<Ref<SceneObject>> roots;
    for (auto& r : scene.roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (auto* o = r.Get()) DestroyObjectNow(*o);
    scene.loaded_ = false;
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == &scene; });
    // A scene outside the list, such as the persistent one, loses its objects but stays allocated.
    if (it == s.scenes.end()) return;
    // Worked out before the erase, which frees the scene.
    bool wasActive = s.active == &scene;
    s.scenes.erase(it);
    if (wasActive) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
}

// Hands the roots over without running any hooks, so their components stay enabled throughout. A
// listed source scene is then freed, and if it was active the target takes over that role.
void Runtime::MergeScenes(Scene& from, Scene& into) {
    if (&from == &into) return;
    TouchStructure();
    for (auto& r : from.roots_) {
        r->scene_ = &into;
        into.roots_.push_back(std::move(r));
    }
    from.roots_.clear();
    auto& s = S();
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == &from; });
    if (it != s.scenes.end()) {
        if (s.active == &from) s.active = &into;
        s.scenes.erase(it);
    }
}

void Runtime::AdoptRoot(std::unique_ptr<SceneObject> object, Scene& scene) {
    TouchStructure();
    object->scene_ = &scene;
    object->parent_ = nullptr;
    scene.roots_.push_back(std::move(object));
}

void Runtime::ForEachObject(const std::function<void(SceneObject&)>& fn) {
    for (auto* scene : LoadedScenes(true))
        for (auto* root : scene->RootObjects())
            ForEachInTree(*root, [&](SceneObject& o) {
                if (!o.IsDestroyed()) fn(o);
            });
}

// ---- lifecycle -----------------------------------------------------------------------

void Runtime::BeginBatch() { ++S().batchDepth; }
// Only lowers the nesting depth. Activation held back during the batch is done by ActivateBatch.
void Runtime::EndBatch() { --S().batchDepth; }
// Within a batch, adding components and changing active or enabled flags is recorded without
// calling hooks.
bool Runtime::InBatch() { return S().batchDepth > 0; }

// Collects the full trees, parents first, before the first hook runs, then checks each object
// again when its turn comes. Call it once the batch has ended: a component that an Awake adds
// during a batch is not activated by ComponentAdded.
void Runtime::ActivateBatch(const std::vector<SceneObject*>& roots) {
    std::vector<Ref<SceneObject>> order;
    for (auto* r : roots) ForEachInTree(*r, [&](SceneObject& o) { order.emplace_back(&o); });
    for (auto& ref : order) {
        SceneObject* o = ref.Get();
        if (!o || !o->ActiveInHierarchy()) continue;
        for (auto& c : Snapshot(*o))
            if (auto* comp = c.Get()) ActivateComponent(*comp);
    }
}

void Runtime::ComponentAdded(Component& c) {
    TouchStructure();
    if (InBatch()) return;
    if (c.owner_->ActiveInHierarchy()) ActivateComponent(c);
}

// Awake runs once, on the first activation, even if the component's own enabled flag is off.
// OnEnable follows at once when the flag is on, before the next component's Awake.
void Runtime::ActivateComponent(Component& c) {
    if (c.IsDestroyed() || c.destroying_) return;
    if (!c.awoken_) {
        // Set first, so that an Awake which leads back here does not run again.
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have deactivated the object, or have switched the component off and on so that it
    // is enabled already. Neither case may get an OnEnable from here.
    if (c.IsDestroyed() || c.destroying_ || !c.owner_->ActiveInHierarchy()) return;
    if (c.enabled_ && !c.enabledState_) EnableComponent(c);
}

void Runtime::EnableComponent(Component& c) {
    auto& s = S();
    // enabled_ is what was asked for; enabledState_ is what has been carried out. It is set, and
    // the list entry made, before OnEnable, so a component may disable itself there.
    c.enabledState_ = true;
    c.updateSlot_ = static_cast<int>(s.enabled.size());
    s.enabled.push_back(&c);
    if (!c.started_ && !c.pendingStart_) {
        c.pendingStart_ = true;
        s.pendingStarts.emplace_back(&c);
    }
    c.OnEnable();
}

// Does nothing for a component that is not enabled, which pairs each OnDisable with an earlier
// enable. The entry is nulled, not erased, so that a frame loop in progress keeps its indices.
void Runtime::DisableComponent(Component& c) {
    if (!c.enabledState_) return;
    c.enabledState_ = false;
    auto& v = S().enabled;
    if (c.updateSlot_ >= 0 && c.updateSlot_ < static_cast<int>(v.size()) && v[c.updateSlot_] == &c) {
        v[c.updateSlot_] = nullptr;
        S().enabledHoles = true;
    }
    c.updateSlot_ = -1;
    c.OnDisable();
}

void Runtime::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // On an inactive object the flag is just remembered; ActivateComponent reads it when the
    // object becomes active.
    if (!c.owner_ || !c.owner_->ActiveInHierarchy() || InBatch()) return;
    if (enabled)
        ActivateComponent(c);
    else
        DisableComponent(c);
}

// Called after the flag has changed, with the earlier state passed in. Nothing happens to
// components if the object's effective state is the same, for example when a parent is inactive
// anyway.
void Runtime::ActiveChanged(SceneObject& object, bool wasActive) {
    TouchStructure();
    bool isActive = object.ActiveInHierarchy();
    if (wasActive == isActive || InBatch()) return;
    std::vector<Ref<SceneObject>> order;
    // Only the part of the subtree whose own flags are on changes state.
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        order.emplace_back(&o);
        for (size_t i = 0; i < o.ChildCount(); ++i)
            if (auto* ch = o.Child(i); ch && ch->ActiveSelf()) collect(*ch);
    };
    collect(object);
    for (auto& ref : order) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        for (auto& cref : Snapshot(*o)) {
            Component* c = cref.Get();
            if (!c) continue;
            if (isActive) {
                // Asked again for each component, since an earlier hook may have switched the
                // object off.
                if (o->ActiveInHierarchy()) ActivateComponent(*c);
            } else {
                DisableComponent(*c);
                // Runs for disabled components too. SetComponentEnabled makes no such call, so
                // turning off a single component does not stop its routines here.
                routines::StopAll(*c);
            }
        }
    }
}

// ---- destruction ---------------------------------------------------------------------

void Destroy(Object& object, float delaySeconds) { Runtime::Destroy(object, delaySeconds); }
void DestroyImmediate(Object& object) { Runtime::DestroyImmediate(object); }

// The object stays live until the flush. A negative delay counts as 0, and a longer one runs on
// scaled time, so it stands still while the time scale is 0. Queuing an object twice is harmless:
// the second handle finds nothing.
void Runtime::Destroy(Object& object, float delay) {
    if (object.IsDestroyed()) return;
    if (dynamic_cast<Transform*>(&object)) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its scene object instead");
        return;
    }
    S().destroys.push_back({object.Slot(), object.Generation(), Time::TimeD() + std::max(0.f, delay)});
}

void Runtime::DestroyImmediate(Object& object) {
    if (object.IsDestroyed()) return;
    if (auto* so = dynamic_cast<SceneObject*>(&object)) {
        DestroyObjectNow(*so);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Destroying a Transform is not allowed; destroy its scene object instead");
            return;
        }
        DestroyComponentNow(*c);
    } else {
        // Assets and other plain objects are owned elsewhere; they only read as absent.
        object.MarkDestroyed();
    }
}

// An entry due at 10.5 is kept at time 10.4 unless `all` is set.
void Runtime::FlushDestroys(bool all) {
    auto& s = S();
    double now = Time::TimeD();
    std::vector<State::PendingDestroy> due, keep;
    for (auto& d : s.destroys) (all || d.dueTime <= now + 1e-9 ? due : keep).push_back(d);
    // The queue is replaced before anything is destroyed, so a Destroy called from a hook is added
    // to it and waits for a later flush.
    s.destroys = std::move(keep);
    for (auto& d : due)
        if (Object* o = Object::Find(d.slot, d.generation)) DestroyImmediate(*o);
}

// Children go before their parent's components, while the tree is still intact and not yet marked
// destroyed. The pendingDestroy_ flag stops a hook from starting the same destruction again.
void Runtime::RunDestroyHooks(SceneObject& object) {
    object.pendingDestroy_ = true;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (auto* ch = object.Child(i); ch && !ch->pendingDestroy_) RunDestroyHooks(*ch);
    for (auto& cref : Snapshot(object)) {
        Component* c = cref.Get();
        if (!c || c->destroying_) continue;
        // From here ActivateComponent and DestroyComponentNow refuse the component, so its
        // OnDisable cannot bring it back or destroy it twice.
        c->destroying_ = true;
        DisableComponent(*c);
        routines::StopAll(*c);
        // A component that never had its Awake gets no OnDestroy either.
        if (c->awoken_) c->OnDestroy();
        routines::StopAll(*c);  // OnDestroy may have started one
    }
}

void Runtime::DestroyObjectNow(SceneObject& object) {
    if (object.IsDestroyed() || object.pendingDestroy_) return;
    Ref<SceneObject> ref(&object);
    RunDestroyHooks(object);
    if (!ref) return;
    TouchStructure();
    // The whole tree is marked before any of it is freed, so Refs into it already read null while
    // destructors run.
    ForEachInTree(object, [](SceneObject& o) {
        o.MarkDestroyed();
        for (auto& c : o.components_) c->MarkDestroyed();
    });
    auto owned = object.DetachFromOwner();
    owned.reset();
}

// Follows the same steps as RunDestroyHooks for one component, then frees it by erasing it from
// its owner's list; the reference is dead afterwards.
void Runtime::DestroyComponentNow(Component& c) {
    if (c.IsDestroyed() || c.destroying_) return;
    c.destroying_ = true;
    DisableComponent(c);
    routines::StopAll(c);
    if (c.awoken_) c.OnDestroy();
    routines::StopAll(c);
    c.MarkDestroyed();
    TouchStructure();
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

// ---- application events ----------------------------------------------------------------

namespace {
template <class Fn>
void ForEachEnabled(Fn&& fn) {
    // Targets are gathered first, because a handler may change the scenes. One destroyed by an
    // earlier handler is skipped; one merely disabled is still called.
    std::vector<Ref<Component>> targets;
    Runtime::ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (auto& c : o.Components())
            if (c->IsEnabled() && !c->IsDestroyed()) targets.emplace_back(c.get());
    });
    for (auto& t : targets)
        if (auto* c = t.Get()) fn(*c);
}
}  // namespace

void Runtime::BroadcastFocus(bool hasFocus) {
    ForEachEnabled([&](Component& c) { c.OnApplicationFocus(hasFocus); });
}
void Runtime::BroadcastPause(bool paused) {
    ForEachEnabled([&](Component& c) { c.OnApplicationPause(paused); });
}
void Runtime::BroadcastQuit() {
    ForEachEnabled([](Component& c) { c.OnApplicationQuit(); });
}

// ---- reset ---------------------------------------------------------------------------

void Runtime::Reset() {
    auto& s = S();
    routines::Reset();
    // Tear down without hooks: a reset is not a scene event, and hooks could reach
    // module state that is being reset too.
    s.pendingStarts.clear();
    s.destroys.clear();
    // These raw pointers are dropped before the scenes free the components behind them.
    s.enabled.clear();
    s.enabledHoles = false;
    s.scenes.clear();
    s.persistent.reset();
    s.active = nullptr;
    // Systems stay: modules register them once, at static initialisation.
    s.batchDepth = 0;
    s.inFrame = false;
    ++s.structure;  // cached lookups must not hand out the objects just destroyed
    Time::Reset();
}

}  // namespace engine
