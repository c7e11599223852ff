/*
 * Keeps the tree of scene objects: each node is owned by its parent's child list or, for a root,
 * by its scene's root list. Moves between owners take the node out through DetachFromOwner and
 * hand it to a new list, directly for children and through Runtime::AdoptRoot for roots. Changes
 * to the tree bump the runtime's structure version, and changes of activation are reported with
 * the state from before the change. Lookups walk the same lists and skip destroyed nodes.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

// The transform is pushed first, so it holds slot 0 of components_; ReplaceTransform relies on
// that.
SceneObject::SceneObject(std::string name) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

// Popping from the back destroys the transform in slot 0 last, so transform_ stays valid while the
// other components go.
SceneObject::~SceneObject() {
    // Children first, then components, so nothing outlives what it points at.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(std::move(name));
    // Taken before the move; the object stays at the same heap address when its unique_ptr changes
    // hands.
    SceneObject& o = *owned;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(std::move(owned));
        Runtime::TouchStructure();
    } else {
        Runtime::AdoptRoot(std::move(owned), Runtime::ActiveScene());
    }
    return o;
}

// Out-of-range layers are clamped to 0..31, so 40 becomes 31 and -1 becomes 0.
void SceneObject::SetLayer(int layer) {
    const int clamped = std::clamp(layer, 0, 31);
    if (clamped == layer_) return;
    layer_ = clamped;
    if (transform_) transform_->ReportChange();
}

void SceneObject::SetLayerRecursive(int layer) {
    SetLayer(layer);
    for (auto& c : children_) c->SetLayerRecursive(layer);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag flips. Under an inactive parent it is false, and stays false
    // afterwards.
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    Runtime::ActiveChanged(*this, was);
}

Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

// Gives the caller ownership and clears both links, so the node belongs to no list until it is
// stored again. Returns null, with the links untouched, when the owner's list doesn't hold it.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
    Runtime::TouchStructure();
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    scene_ = nullptr;
    return owned;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Walking up from the new parent also catches parent == this. A cycle would make the node own
    // itself and the upward walks never end.
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) {
            Debug::LogError("Cannot make '" + Name() + "' a child of its own descendant");
            return;
        }
    // Scene, activity and world pose all depend on the old parent chain, so they are read before
    // detaching.
    Scene* scene = GetScene();
    bool wasActive = ActiveInHierarchy();
    Vector3 pos = transform_->Position();
    Quaternion rot = transform_->Rotation();
    Vector3 scale = transform_->LossyScale();
    auto owned = DetachFromOwner();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
        Runtime::TouchStructure();
    } else {
        Runtime::AdoptRoot(std::move(owned), scene ? *scene : Runtime::ActiveScene());
    }
    if (keepWorldPose) {
        transform_->SetPosition(pos);
        transform_->SetRotation(rot);
        // Local scale is world scale over parent scale, per axis: world 6 under a parent of 2
        // gives 3. On an axis where the parent is 0, the world value is kept as the local one.
        Vector3 parentScale = parent ? parent->transform_->LossyScale() : Vector3(1.f);
        auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
        transform_->SetLocalScale({safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                                   safeDiv(scale.z, parentScale.z)});
    }
    transform_->ReportChange();
    Runtime::ActiveChanged(*this, wasActive);
}

int SceneObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = SiblingIndex();
    // The index is the final position, after removal. Moving A to 2 in [A, B, C] leaves [B, C] and
    // then inserts at the end: [B, C, A].
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
    Runtime::TouchStructure();
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner and storage are set before the runtime is told, because creation hooks may run inside
    // that call.
    c.owner_ = this;
    components_.push_back(std::move(component));
    Runtime::ComponentAdded(c);
    return c;
}

Transform& SceneObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    transform->owner_ = this;
    // The pose is copied while the old transform is alive; assigning slot 0 below destroys it.
    transform->SetLocalPosition(transform_->LocalPosition());
    transform->SetLocalRotation(transform_->LocalRotation());
    transform->SetLocalScale(transform_->LocalScale());
    transform_ = transform.get();
    components_[0] = std::move(transform);
    Runtime::TouchStructure();
    return *transform_;
}

// Splits by hand: a stream per call cost more than the walk itself on paths looked up
// every frame. Segments read like getline's: "a//b" holds an empty name, a trailing '/'
// adds none.
SceneObject* SceneObject::FindChild(const std::string& path) const {
    std::string_view rest = path;
    const SceneObject* cur = this;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        const SceneObject* next = nullptr;
        // Takes the first live match and never backtracks: with two children named "a", "a/b"
        // searches only the first.
        for (auto& c : cur->children_)
            if (!c->IsDestroyed() && c->Name() == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::FindChildRecursive(const std::string& name) const {
    for (auto& c : children_) {
        if (c->IsDestroyed()) continue;
        if (c->Name() == name) return c.get();
        if (auto* found = c->FindChildRecursive(name)) return found;
    }
    return nullptr;
}

SceneObject* SceneObject::Find(const std::string& name) {
    SceneObject* found = nullptr;
    // The visit can't stop early, so the found test keeps the first match and skips the later
    // comparisons.
    Runtime::ForEachObject([&](SceneObject& o) {
        if (!found && o.Name() == name && o.ActiveInHierarchy()) found = &o;
    });
    return found;
}

void SceneObject::KeepAcrossSceneLoads() {
    if (parent_) {
        Debug::LogWarning("KeepAcrossSceneLoads only works for root objects ('" + Name() + "')");
        return;
    }
    Scene& persistent = Runtime::PersistentScene();
    // Returning here leaves an object that is already persistent at its place among the roots.
    if (scene_ == &persistent) return;
    auto owned = DetachFromOwner();
    Runtime::AdoptRoot(std::move(owned), persistent);
}

}  // namespace engine
