#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class RenderTexture;

// A component belongs to one scene object. Hooks are empty by default; the runtime calls
// them in the order its lifecycle contract gives.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetSceneObject() const { return *owner_; }
    Transform& GetTransform() const;
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Components other than behaviours are always enabled.
    virtual bool IsBehaviour() const { return false; }
    bool IsEnabled() const { return enabled_; }
    // Enabled and its object active in hierarchy.
    bool IsActiveAndEnabled() const;

    // The first segment runs inside this call. Starting on an inactive object is refused.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}
    virtual void OnCollisionStay(Collision& /*collision*/) {}
    virtual void OnCollisionExit(Collision& /*collision*/) {}
    // The base version marks that it ran, so a camera learns which component types are no
    // image effects and stops routing its picture through them.
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination);
    // True once since the last call when the base OnRenderImage ran on this thread.
    static bool TakeBaseRenderImageRan();

protected:
    void SetEnabledFlag(bool enabled);

private:
    friend class Runtime;
    friend class SceneObject;
    friend struct RoutineAccounting;
    friend class ComponentTypes;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not
    bool pendingStart_ = false;
    bool destroying_ = false;
    int updateSlot_ = -1;        // index in the runtime's list of enabled components
    int routineCount_ = 0;
    mutable int classId_ = -1;   // ComponentTypes' id of the concrete class, found on first lookup
};

// A component with an enabled flag (disabled: no frame hooks, OnDisable fires).
class Behaviour : public Component {
public:
    bool IsBehaviour() const override { return true; }
    bool Enabled() const { return IsEnabled(); }
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
}  // namespace engine
