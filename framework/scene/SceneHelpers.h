#pragma once
// Small engine idioms the framework and the shop share: tests and walks over scene
// objects, partial transform setters, name searches, delayed and conditional actions,
// clip watching and overriding, the pointer-over-button test.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/routines/Routine.h"
#include "engine/ui/RectTransform.h"

namespace Velkor::Tools {

inline constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

enum class RESCALE_MODE { FIT = 0, COVER = 1 };

class SceneObjectExtensions {
public:
    static bool IsDestroyed(const engine::SceneObject* object);
    static std::vector<engine::SceneObject*> GetChildren(const engine::SceneObject& object);
    static void SetLayerToAllChildren(engine::SceneObject& object, int layerNumber);
    static void SetActiveIfNeeded(engine::SceneObject* object, bool active);
    // Exists and its hide flags are neither 8 (not editable) nor 61 (hide and don't save).
    static bool IsSceneObject(const engine::SceneObject* object);
    static engine::RectTransform* GetLayoutRect(const engine::SceneObject& object);
    // Names from the root down, joined by ".".
    static std::string GetHierarchyName(const engine::SceneObject& object);
    static std::string GetHierarchyName(const engine::Transform& transform);
};

class SceneObjectUtils {
public:
    template <class T>
    static bool HasComponent(const engine::SceneObject& object) {
        return object.GetComponent<T>() != nullptr;
    }
    template <class T>
    static bool HasComponent(const engine::Component& component) {
        return HasComponent<T>(component.GetSceneObject());
    }
};

class ComponentExtensions {
public:
    static bool IsDestroyed(const engine::Component* component);
    // delay <= 0 runs the action before returning; otherwise a routine on the component
    // waits (real or scaled seconds) and then runs it, unless the component dies first.
    static void ExecuteWithDelay(engine::Component& component, float delay, std::function<void()> action,
                                 bool usesRealTime = false);
    // At once and then every frame: ends when f holds (running a) or when the component's
    // object is destroyed (not running a).
    static void Wait(engine::Component& component, std::function<bool()> f, std::function<void()> a);
    static void ForceDestroy(engine::Component& component, engine::Object& object);
    static engine::RectTransform* GetLayoutRect(const engine::Component& component);
};

class TransformUtils {
public:
    static void Reset(engine::Transform& t);
    static void ApplyFrom(engine::Transform& dst, const engine::Transform& src);
    static engine::Vector3 Clone(const engine::Vector3& v) { return v; }
    static engine::Vector2 Clone(const engine::Vector2& v) { return v; }
    static engine::Vector3 ToVector(const engine::Quaternion& q) { return engine::math::ToEuler(q); }
    static engine::Quaternion ToQuaternion(const engine::Vector3& euler) { return engine::math::Euler(euler); }
    static float ToAngle(const engine::Vector2& v) { return std::atan2(v.y, v.x) * 57.29578f; }
    // NaN keeps a component.
    static void SetPosition(engine::Transform& t, float x, float y, float z);
    static void SetLocalPosition(engine::Transform& t, float x, float y, float z);
    static void SetRotation(engine::Transform& t, float x, float y, float z);
    static void SetLocalRotation(engine::Transform& t, float x, float y, float z);
    static void SetScale(engine::Transform& t, float x, float y, float z);
    static void SetAllScale(engine::Transform& t, float s) { t.SetLocalScale({s, s, s}); }
    static void SetScaleX(engine::Transform& t, float v) { SetScale(t, v, kKeep, kKeep); }
    static void SetScaleY(engine::Transform& t, float v) { SetScale(t, kKeep, v, kKeep); }
    static void SetScaleZ(engine::Transform& t, float v) { SetScale(t, kKeep, kKeep, v); }
    static void SetScaleX(engine::SceneObject& o, float v) { SetScaleX(o.GetTransform(), v); }
    static void SetScaleY(engine::SceneObject& o, float v) { SetScaleY(o.GetTransform(), v); }
    static void SetScaleZ(engine::SceneObject& o, float v) { SetScaleZ(o.GetTransform(), v); }
    static engine::Vector3 To3(const engine::Vector2& v, float z) { return {v.x, v.y, z}; }
    static engine::Vector2 To2(const engine::Vector3& v) { return {v.x, v.y}; }
    static engine::Vector3 RandomPointInside(const engine::Vector3& bounds);
    static void Rescale(engine::RectTransform& rect, int width, int height, RESCALE_MODE fit);
    // On a snapshot of the direct children, so the action may destroy or re-parent them.
    static void ForAllChildren(engine::Transform& t, const std::function<void(engine::Transform&)>& action);
    static void ForAllChildren(engine::SceneObject& o, const std::function<void(engine::Transform&)>& action);
    static void DestroyAllChildren(engine::Transform& t);
    // Prefers shallow matches: itself, then its direct children, then each child's subtree.
    static engine::Transform* FindChildWithName(engine::Transform& t, const std::string& name);
    // Every match of the subtree, itself included, in depth-first pre-order.
    static std::vector<engine::Transform*> FindChildrenWithName(engine::Transform& t, const std::string& name);
};

class AnimationStateExtensions {
public:
    // (base clip, override clip) pairs with a lookup by the base clip's name.
    class ClipOverrides : public std::vector<engine::AnimatorOverrideController::Pair> {
    public:
        explicit ClipOverrides(int capacity) { reserve(static_cast<size_t>(std::max(0, capacity))); }
        engine::AnimationClip* Get(const std::string& name) const;
        void Set(const std::string& name, engine::AnimationClip* clip);
    };

    static std::optional<engine::AnimatorClipInfo> GetCurrentClipInfo(const engine::Animator& controller, int layer);
    static void OnClipFinished(engine::Animator& controller, std::function<void()> action);
    static void OnClipFinished(engine::Animator& controller, int layer, std::function<void()> action);
    static void OnNextClipFinished(engine::Animator& controller, std::function<void()> action);
    static void OnNextClipFinished(engine::Animator& controller, int layer, std::function<void()> action);
    static std::unique_ptr<engine::AnimatorOverrideController> GetOverrideController(
        engine::RuntimeAnimatorController& controller);
    static void ReplaceAnimationBy(engine::AnimatorOverrideController& controller, const std::string& name,
                                   engine::AnimationClip* clip);
    static void ReplaceAllAnimationsBy(engine::AnimatorOverrideController& controller, engine::AnimationClip* clip);
    static void ReplaceAllAnimationsBy(engine::AnimatorOverrideController& controller,
                                       const std::vector<std::pair<std::string, engine::AnimationClip*>>& clips);
};

class AnimationUtils {
public:
    // Plays the state from its start, then waits until it has played out or another state took over.
    static engine::Routine PlayAndWaitAnimationEnd(engine::Animator& controller, std::string stateName,
                                                   int layerIndex);
};

class PointerInputExtensions {
public:
    // True when the first UI hit under the pointer that is active itself carries a button.
    static bool IsTouchOverUIObject();
};

class OpenURL {
public:
    static bool CanOpenURL(const std::string&) { return false; }
};

}  // namespace Velkor::Tools
