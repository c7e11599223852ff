#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

// A node of a scene: name, tag, layer, active flag, one Transform and an ordered list of
// components. It owns its children and its components.
class SceneObject final : public Object {
public:
    // Creates an object at the root of the active scene, or under `parent` at local zero.
    static SceneObject& Create(std::string name = "GameObject", SceneObject* parent = nullptr);
    ~SceneObject() override;

    Transform& GetTransform() const { return *transform_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursive(int layer);
    // Editor-style hide flags (8 = don't save, 61 = hide-and-don't-save); kept for lookups
    // that skip non-scene objects.
    int HideFlags() const { return hideFlags_; }
    void SetHideFlags(int flags) { hideFlags_ = flags; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Scene* GetScene() const;
    SceneObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // Reparents; with keepWorldPose the world position, rotation and scale are preserved.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AddComponent(std::unique_ptr<Component>(std::move(owned)));
        return ref;
    }
    // Attaches a component and runs its creation hooks (Awake, then OnEnable) when the
    // object is active in hierarchy.
    Component& AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Swaps the object's transform for a subclass (UI objects carry a RectTransform),
    // keeping the local pose. Only before the object has run any hook.
    Transform& ReplaceTransform(std::unique_ptr<Transform> transform);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth-first, siblings in order, self first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const;

    // A direct child by name, or a path "a/b/c" through children.
    SceneObject* FindChild(const std::string& path) const;
    SceneObject* FindChildRecursive(const std::string& name) const;
    // The first active object with this exact name in the loaded scenes.
    static SceneObject* Find(const std::string& name);

    // Moves this root object into the scene that scene loads never unload.
    void KeepAcrossSceneLoads();

    // Internal construction: use Create, Instantiate or the scene loader.
    explicit SceneObject(std::string name);

private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;
    template <class T>
    void AppendComponents(std::vector<T*>& out) const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    std::unique_ptr<SceneObject> DetachFromOwner();

    std::string tag_ = "Untagged";
    int layer_ = 0;
    int hideFlags_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"

namespace engine {

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = ComponentTypes::Cast<T>(*c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
}

template <class T>
void SceneObject::AppendComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = ComponentTypes::Cast<T>(*c)) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (!child->IsDestroyed())
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    AppendComponents(out);
    for (auto& child : children_)
        if (!child->IsDestroyed()) child->CollectInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
