/*
 * Helpers for scene objects, components, transforms, animation clips and pointer hits. Work that
 * spans frames runs as routines or through Sequence, and these hold Ref handles, which test false
 * once their object is gone, so that a late callback can be dropped. Walks over children that run
 * foreign code or destroy things go over a snapshot instead of the live list. Clip replacement
 * follows one path: read the override list from the controller, edit the copy, apply it back.
 */
#include "framework/scene/SceneHelpers.h"

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "framework/sequences/Sequence.h"
#include "framework/threading/MainThreadExecutor.h"

namespace Velkor::Tools {
using namespace engine;

namespace {

// NaN stands for "leave this axis as it is", which lets the setters below change a single
// coordinate.
float KeepNaN(float wanted, float current) { return std::isnan(wanted) ? current : wanted; }

// With current {1, 2, 3} and the arguments NaN, 5, NaN the result is {1, 5, 3}.
Vector3 Merge(const Vector3& current, float x, float y, float z) {
    return {KeepNaN(x, current.x), KeepNaN(y, current.y), KeepNaN(z, current.z)};
}

// Holds references rather than raw pointers, so a caller can notice a child destroyed midway, and
// changes to the live child list do not shift the loop.
std::vector<Ref<SceneObject>> ChildSnapshot(const SceneObject& o) {
    std::vector<Ref<SceneObject>> out;
    for (size_t i = 0; i < o.ChildCount(); ++i) out.emplace_back(o.Child(i));
    return out;
}

}  // namespace

// ---- scene objects ----------------------------------------------------------------------

bool SceneObjectExtensions::IsDestroyed(const SceneObject* object) { return !object || object->IsDestroyed(); }

std::vector<SceneObject*> SceneObjectExtensions::GetChildren(const SceneObject& object) {
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < object.ChildCount(); ++i) out.push_back(object.Child(i));
    return out;
}

void SceneObjectExtensions::SetLayerToAllChildren(SceneObject& object, int layerNumber) {
    // The object itself is set first, then each child through the same method, so the layer
    // reaches the whole subtree and not just direct children.
    object.SetLayer(layerNumber);
    TransformUtils::ForAllChildren(object.GetTransform(),
                                   [&](Transform& child) { SetLayerToAllChildren(child.GetSceneObject(), layerNumber); });
}

void SceneObjectExtensions::SetActiveIfNeeded(SceneObject* object, bool active) {
    // Compares the object's own flag, not its state in the hierarchy: an object switched on under
    // an inactive parent counts as active already.
    if (IsDestroyed(object) || object->ActiveSelf() == active) return;
    object->SetActive(active);
}

bool SceneObjectExtensions::IsSceneObject(const SceneObject* object) {
    return !IsDestroyed(object) && object->HideFlags() != 8 && object->HideFlags() != 61;
}

RectTransform* SceneObjectExtensions::GetLayoutRect(const SceneObject& object) {
    // Null when the object has a plain Transform instead of a RectTransform.
    return dynamic_cast<RectTransform*>(&object.GetTransform());
}

std::string SceneObjectExtensions::GetHierarchyName(const SceneObject& object) {
    std::string name = object.Name();
    // Walks up and puts each parent in front: Icon inside Panel inside Root reads
    // "Root.Panel.Icon".
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) name = p->Name() + "." + name;
    return name;
}

std::string SceneObjectExtensions::GetHierarchyName(const Transform& transform) {
    return GetHierarchyName(transform.GetSceneObject());
}

// ---- components -------------------------------------------------------------------------

bool ComponentExtensions::IsDestroyed(const Component* component) {
    // A component also counts as destroyed when its scene object is. The null test has to come
    // first because the others use the pointer.
    return !component || component->IsDestroyed() || component->GetSceneObject().IsDestroyed();
}

void ComponentExtensions::ExecuteWithDelay(Component& component, float delay, std::function<void()> action,
                                           bool usesRealTime) {
    // A zero or negative delay runs the action at once, before this method returns, and starts no
    // routine.
    if (delay <= 0) {
        action();
        return;
    }
    // The lambda captures nothing and takes its data as parameters, because parameters are copied
    // into the coroutine frame. Captures would live in the lambda object, which is gone when this
    // method returns while the routine is still waiting.
    auto routine = [](float wait, bool real, std::function<void()> act) -> Routine {
        if (real)
            co_await RealSeconds{wait};
        else
            co_await Seconds{wait};
        act();
    };
    component.StartRoutine(routine(delay, usesRealTime, std::move(action)));
}

void ComponentExtensions::Wait(Component& component, std::function<bool()> f, std::function<void()> a) {
    auto routine = [](Ref<SceneObject> owner, std::function<bool()> cond, std::function<void()> act) -> Routine {
        // A vanished owner also ends the wait, and the condition is then not called again. The
        // check after it tells the two endings apart, so the action runs only while the owner
        // exists.
        co_await Until([&] { return !owner || cond(); });
        if (owner) act();
    };
    component.StartRoutine(routine(Ref<SceneObject>(component.GetSceneObject()), std::move(f), std::move(a)));
}

void ComponentExtensions::ForceDestroy(Component&, Object& object) { engine::Destroy(object); }

RectTransform* ComponentExtensions::GetLayoutRect(const Component& component) {
    return dynamic_cast<RectTransform*>(&component.GetTransform());
}

// ---- transforms -------------------------------------------------------------------------

void TransformUtils::Reset(Transform& t) {
    // Position and rotation are set in world space but scale in local space, so an object under a
    // scaled parent still shows that parent's scale.
    t.SetPosition({0, 0, 0});
    t.SetRotation(math::Identity());
    t.SetLocalScale({1, 1, 1});
}

void TransformUtils::ApplyFrom(Transform& dst, const Transform& src) {
    // Scale is copied as the local value, so the two objects can differ in world size when their
    // parents are scaled differently.
    dst.SetPosition(src.Position());
    dst.SetRotation(src.Rotation());
    dst.SetLocalScale(src.LocalScale());
}

void TransformUtils::SetPosition(Transform& t, float x, float y, float z) { t.SetPosition(Merge(t.Position(), x, y, z)); }
void TransformUtils::SetLocalPosition(Transform& t, float x, float y, float z) {
    t.SetLocalPosition(Merge(t.LocalPosition(), x, y, z));
}
void TransformUtils::SetRotation(Transform& t, float x, float y, float z) {
    // The merge works on Euler angles, so an omitted axis keeps the angle read back from the
    // current rotation.
    t.SetEulerAngles(Merge(t.EulerAngles(), x, y, z));
}
void TransformUtils::SetLocalRotation(Transform& t, float x, float y, float z) {
    t.SetLocalEulerAngles(Merge(t.LocalEulerAngles(), x, y, z));
}
void TransformUtils::SetScale(Transform& t, float x, float y, float z) { t.SetLocalScale(Merge(t.LocalScale(), x, y, z)); }

// The argument is the full size of a box centred on the origin: a width of 4 gives x between -2
// and 2. The caller adds any offset.
Vector3 TransformUtils::RandomPointInside(const Vector3& b) {
    return {Random::Range(-0.5f * b.x, 0.5f * b.x), Random::Range(-0.5f * b.y, 0.5f * b.y),
            Random::Range(-0.5f * b.z, 0.5f * b.z)};
}

void TransformUtils::Rescale(RectTransform& rect, int width, int height, RESCALE_MODE fit) {
    Vector2 s = rect.sizeDelta;
    float cx = static_cast<float>(width) / s.x, cy = static_cast<float>(height) / s.y;
    // The smaller factor keeps the rectangle inside the requested size, the larger one covers it.
    // A 200 by 100 size asked for 100 by 100 becomes 100 by 50 with FIT and stays 200 by 100
    // otherwise.
    float c = fit == RESCALE_MODE::FIT ? std::min(cx, cy) : std::max(cx, cy);
    rect.sizeDelta = {c * s.x, c * s.y};
}

void TransformUtils::ForAllChildren(Transform& t, const std::function<void(Transform&)>& action) {
    // Visits direct children only. The action may destroy or move children: those destroyed before
    // their turn are skipped, and those added meanwhile are not visited.
    for (auto& child : ChildSnapshot(t.GetSceneObject()))
        if (child) action(child->GetTransform());
}

void TransformUtils::ForAllChildren(SceneObject& o, const std::function<void(Transform&)>& action) {
    ForAllChildren(o.GetTransform(), action);
}

void TransformUtils::DestroyAllChildren(Transform& t) {
    for (auto& child : ChildSnapshot(t.GetSceneObject()))
        if (child) engine::Destroy(*child);
}

Transform* TransformUtils::FindChildWithName(Transform& t, const std::string& name) {
    // The search starts with the given transform itself, so the result can be the argument.
    if (t.GetSceneObject().Name() == name) return &t;
    // Direct children are all checked before going deeper, so a direct child wins over a deeper
    // namesake. After that each branch is searched to its end: a deep match under the first child
    // comes before a nearer one under the second.
    for (size_t i = 0; i < t.ChildCount(); ++i)
        if (t.GetChild(i)->GetSceneObject().Name() == name) return t.GetChild(i);
    for (size_t i = 0; i < t.ChildCount(); ++i)
        if (Transform* found = FindChildWithName(*t.GetChild(i), name)) return found;
    return nullptr;
}

std::vector<Transform*> TransformUtils::FindChildrenWithName(Transform& t, const std::string& name) {
    std::vector<Transform*> out;
    std::function<void(Transform&)> walk = [&](Transform& node) {
        // Parents are listed before their children, and the starting transform is included when
        // its name matches.
        if (node.GetSceneObject().Name() == name) out.push_back(&node);
        for (size_t i = 0; i < node.ChildCount(); ++i) walk(*node.GetChild(i));
    };
    walk(t);
    return out;
}

// ---- animation --------------------------------------------------------------------------

AnimationClip* AnimationStateExtensions::ClipOverrides::Get(const std::string& name) const {
    // Null has two meanings here: no base clip has this name, or it has one without an override.
    for (auto& [base, over] : *this)
        if (base && base->Name() == name) return over;
    return nullptr;
}

void AnimationStateExtensions::ClipOverrides::Set(const std::string& name, AnimationClip* clip) {
    // Replaces the override of the first base clip with this name. An unknown name changes nothing
    // and adds no entry.
    for (auto& pair : *this)
        if (pair.first && pair.first->Name() == name) {
            pair.second = clip;
            return;
        }
}

std::optional<AnimatorClipInfo> AnimationStateExtensions::GetCurrentClipInfo(const Animator& controller, int layer) {
    auto clips = controller.GetCurrentAnimatorClipInfo(layer);
    // A layer that plays no clip gives an empty result; when several clips are blended, only the
    // first is reported.
    if (clips.empty()) return std::nullopt;
    return clips.front();
}

void AnimationStateExtensions::OnClipFinished(Animator& controller, std::function<void()> action) {
    OnClipFinished(controller, 0, std::move(action));
}

void AnimationStateExtensions::OnClipFinished(Animator& controller, int layer, std::function<void()> action) {
    auto info = GetCurrentClipInfo(controller, layer);
    // With no clip playing there is no length to wait for, so the action is dropped, not run at
    // once.
    if (!info) return;
    // The call comes a clip length later; by then the animator's object may be gone, and an
    // action bound to it must not run.
    Sequence::RunRepeat(
        [animator = Ref<Animator>(controller), act = std::move(action)] {
            if (animator) act();
        },
        1, info->length, 0.f);
}

void AnimationStateExtensions::OnNextClipFinished(Animator& controller, std::function<void()> action) {
    OnNextClipFinished(controller, 0, std::move(action));
}

void AnimationStateExtensions::OnNextClipFinished(Animator& controller, int layer, std::function<void()> action) {
    // Has to come before instance() below, which is still checked for null. The watch runs on that
    // dispatcher, not on the animator, so it needs its own check that the animator exists.
    MainThreadExecutor::initMainThread(false);
    auto watch = [](Ref<Animator> animator, int layerIndex, std::function<void()> act) -> Routine {
        if (!animator) co_return;
        auto remembered = GetCurrentClipInfo(*animator, layerIndex);
        // The clip playing now is the baseline for noticing a change. Without one the watch ends
        // and the action never runs.
        if (!remembered) co_return;
        co_await NextFrame{};
        for (;;) {
            if (!animator) co_return;
            auto now = GetCurrentClipInfo(*animator, layerIndex);
            // Clips are compared by identity, so a restart of the same clip does not count as the
            // next one. A moment without a clip does not count either, and the watch goes on.
            if (now && now->clip.Get() != remembered->clip.Get()) break;
            co_await NextFrame{};
        }
        // From here the new clip is the current one, so its length decides when the action runs.
        OnClipFinished(*animator, layerIndex, std::move(act));
    };
    if (auto* dispatcher = MainThreadExecutor::instance())
        dispatcher->StartRoutine(watch(Ref<Animator>(controller), layer, std::move(action)));
}

std::unique_ptr<AnimatorOverrideController> AnimationStateExtensions::GetOverrideController(
    RuntimeAnimatorController& controller) {
    return std::make_unique<AnimatorOverrideController>(&controller);
}

namespace {
AnimationStateExtensions::ClipOverrides Read(const AnimatorOverrideController& c) {
    // The list gets one slot per override before the controller fills it.
    AnimationStateExtensions::ClipOverrides list(c.OverridesCount());
    c.GetOverrides(list);
    return list;
}
}  // namespace

void AnimationStateExtensions::ReplaceAnimationBy(AnimatorOverrideController& controller, const std::string& name,
                                                  AnimationClip* clip) {
    // Edits a copy, so the controller sees the change only at ApplyOverrides. A name that matches
    // nothing applies the same list again.
    auto list = Read(controller);
    for (auto& pair : list)
        if (pair.first && pair.first->Name() == name) {
            pair.second = clip;
            break;
        }
    controller.ApplyOverrides(list);
}

void AnimationStateExtensions::ReplaceAllAnimationsBy(AnimatorOverrideController& controller, AnimationClip* clip) {
    auto list = Read(controller);
    std::vector<std::string> names;
    // Entries without a base clip have no name to look up and keep their override.
    for (auto& pair : list)
        if (pair.first) names.push_back(pair.first->Name());
    for (auto& n : names) list.Set(n, clip);
    controller.ApplyOverrides(list);
}

void AnimationStateExtensions::ReplaceAllAnimationsBy(
    AnimatorOverrideController& controller, const std::vector<std::pair<std::string, AnimationClip*>>& clips) {
    auto list = Read(controller);
    // Pairs are applied in order, so a later pair with the same name wins, and names the
    // controller does not know are ignored.
    for (auto& [name, clip] : clips) list.Set(name, clip);
    controller.ApplyOverrides(list);
}

Routine AnimationUtils::PlayAndWaitAnimationEnd(Animator& controller, std::string stateName, int layerIndex) {
    // Taken before the first suspension, because the animator may be destroyed while the routine
    // waits. The state name is a by-value parameter for the same reason: the caller's string may
    // be gone by then.
    Ref<Animator> animator(controller);
    controller.Play(stateName, layerIndex, 0.f);
    // Gives the animator a frame to enter the state. Otherwise the check below could still see the
    // previous state and end the wait at once.
    co_await NextFrame{};
    co_await Until([animator, stateName, layerIndex] {
        if (!animator) return true;
        auto info = animator->GetCurrentAnimatorStateInfo(layerIndex);
        // Ends when another state takes over or after one full pass: a normalized time of 0.5 is
        // halfway, 1 is the end. A looping state therefore ends the wait after its first pass.
        return !info.IsName(stateName) || info.normalizedTime >= 1.f;
    });
}

// ---- pointer ----------------------------------------------------------------------------

bool PointerInputExtensions::IsTouchOverUIObject() {
    for (auto& hit : EventSystem::RaycastAll(Input::MousePosition())) {
        SceneObject* o = hit.gameObject.Get();
        // The button must sit on the hit object itself; parents are not searched, so a label in
        // front of a button does not count by itself. Later hits are still examined.
        if (o && o->ActiveSelf() && o->GetComponent<Button>()) return true;
    }
    return false;
}

}  // namespace Velkor::Tools
