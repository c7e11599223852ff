/*
 * Copies a live tree in one walk over a flat list. Number fills order_ with objects and components
 * in description order and refuses trees whose types cannot be found again by name. Run then sorts
 * an index for lookups, creates the copies by reading order_ with a cursor, and copies the queued
 * fields last, when a reference can be mapped to its copy. Creation goes through SceneBuilder's
 * shared helpers, so a copy and a build from the description agree.
 */
#include "engine/assets/SceneCopier.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codecs.h"

namespace engine {
namespace {

// One object or component of the source, in the order a description numbers them (an object,
// its components, then its children): its description id is its position plus one.
struct Source {
    const Object* object;
    const reflect::TypeInfo* type = nullptr;  // null: a description leaves it out
    Object* copy = nullptr;
    // CopyObject uses these counts, not the live ones: a copy placed under a part of its own
    // source adds a child there while the walk is still running.
    size_t components = 0, children = 0;      // for objects, as they were when numbered
};

struct PendingFields {
    const Component* from;
    Component* to;
    const reflect::TypeInfo* type;
    // `component` counts described components alone, since the description's list has no entry for
    // those left out.
    size_t object, component;  // positions in the description, for messages
};

class Copier {
public:
    explicit Copier(const std::string& file);
    // False when a described component's type name would find another type.
    bool Number(const SceneObject& o);
    SceneObject& Run(SceneObject* parent);

private:
    SceneObject& CopyObject(SceneObject* parent);
    Component& AddCopy(SceneObject& so, const Component& from, const reflect::TypeInfo& type);
    void CopyProps(const SceneObject& from, SceneObject& to);
    void CopyFields(const PendingFields& p);
    Object* Counterpart(Object* target) const;
    const Source* Find(const Object* target) const;

    const std::string& file_;
    std::vector<Source> order_;
    std::vector<std::pair<const Object*, size_t>> index_;  // sorted by object
    std::vector<PendingFields> pending_;
    size_t cursor_ = 0, objects_ = 0;
    reflect::CopyContext ctx_;
};

// The callbacks capture `this`, so a Copier must stay where it was constructed. Ids written by
// refFor are read back by resolveRef: the third entry of order_ becomes {"ref": 3}, and 3 leads to
// order_[2].copy.
Copier::Copier(const std::string& file) : file_(file) {
    ctx_.counterpart = [this](Object* target) { return Counterpart(target); };
    ctx_.save.refFor = [this](const Object* target) -> nlohmann::json {
        if (!target) return nullptr;
        if (const Source* s = Find(target)) return nlohmann::json{{"ref", s - order_.data() + 1}};
        return nlohmann::json{{"live", {target->Slot(), target->Generation()}}};
    };
    ctx_.load.resolveRef = [this](const nlohmann::json& ref) -> Object* {
        if (!ref.is_number_integer()) return nullptr;
        long long id = ref.get<long long>();
        return id >= 1 && id <= static_cast<long long>(order_.size()) ? order_[id - 1].copy : nullptr;
    };
    ctx_.load.resolveAsset = [](const std::string& path, const reflect::TypeInfo* t) -> Object* {
        return Resources::LoadAsset(path, t);
    };
}

bool Copier::Number(const SceneObject& o) {
    // Kept as an index because order_ grows during the recursion, which would leave a reference
    // dangling.
    size_t self = order_.size();
    order_.push_back({&o});
    for (auto& c : o.Components()) {
        const reflect::TypeInfo* type = SceneBuilder::DescribedType(o, *c);
        // A type is accepted if looking up its name gives that same type back, since a build from
        // the description has just the name to go by.
        if (type && (!type->isComponent || reflect::Find(type->fullName) != type)) return false;
        order_.push_back({c.get(), type});
    }
    order_[self].components = o.Components().size();
    order_[self].children = o.ChildCount();
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (!Number(*o.Child(i))) return false;
    return true;
}

SceneObject& Copier::Run(SceneObject* parent) {
    // order_ must not grow from here on: CopyObject holds references into it, and index_ stores
    // positions in it.
    index_.reserve(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) index_.emplace_back(order_[i].object, i);
    std::sort(index_.begin(), index_.end());
    SceneObject* root = nullptr;
    try {
        root = &CopyObject(parent);
        for (auto& p : pending_) CopyFields(p);
    } catch (...) {
        // Leave nothing half-built behind.
        if (root) Runtime::DestroyImmediate(*root);
        throw;
    }
    return *root;
}

// Creation, then the object's own properties, then its children: the order a build from the
// description creates and sets them in; fields wait until the whole tree exists.
SceneObject& Copier::CopyObject(SceneObject* parent) {
    size_t objectIndex = objects_++;
    // The cursor has to consume entries just as Number pushed them: the object, its components,
    // then its children. Skipped components still advance it.
    Source& self = order_[cursor_++];
    const auto& from = static_cast<const SceneObject&>(*self.object);
    SceneObject* so = &SceneBuilder::NewObject(from.Name(), parent, nullptr);
    self.copy = so;
    size_t described = 0;
    for (size_t i = 0; i < self.components; ++i) {
        Source& s = order_[cursor_++];
        if (!s.type) continue;
        const auto& c = static_cast<const Component&>(*s.object);
        Component& comp = AddCopy(*so, c, *s.type);
        s.copy = &comp;
        pending_.push_back({&c, &comp, s.type, objectIndex, described++});
    }
    // Comes after the components, because AddCopy may have replaced the transform that receives
    // the pose.
    CopyProps(from, *so);
    for (size_t i = 0; i < self.children; ++i) CopyObject(so);
    return *so;
}

Component& Copier::AddCopy(SceneObject& so, const Component& from, const reflect::TypeInfo& type) {
    Component& comp = SceneBuilder::AddComponentOf(type, so);
    if (from.IsBehaviour())
        if (auto* b = dynamic_cast<Behaviour*>(&comp)) b->SetEnabled(from.IsEnabled());
    return comp;
}

void Copier::CopyProps(const SceneObject& from, SceneObject& to) {
    to.SetName(from.Name());
    to.SetTag(from.Tag());
    to.SetLayer(from.Layer());
    to.SetHideFlags(from.HideFlags());
    const Transform& t = from.GetTransform();
    Transform& tr = to.GetTransform();
    Vector3 position, scale;
    Quaternion rotation;
    reflect::CopyValue(t.LocalPosition(), position, ctx_);
    reflect::CopyValue(t.LocalRotation(), rotation, ctx_);
    reflect::CopyValue(t.LocalScale(), scale, ctx_);
    tr.SetLocalPosition(position);
    tr.SetLocalRotation(rotation);
    tr.SetLocalScale(scale);
    to.SetActive(from.ActiveSelf());
}

// Goes in name order, as SceneBuilder::SetFields does, so when several fields would fail the same
// one is reported.
void Copier::CopyFields(const PendingFields& p) {
    for (const reflect::FieldInfo* f : p.type->FieldsByName()) {
        try {
            f->copy(*p.from, *p.to, ctx_);
        } catch (reflect::DataError& e) {
            throw AssetError(file_, SceneBuilder::FieldsPointer(p.object, p.component) + e.pointer, e.expected);
        }
    }
}

const Source* Copier::Find(const Object* target) const {
    // Position 0 makes this the smallest pair possible for `target`, so the search lands on its
    // entry if there is one.
    auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<const Object*, size_t>(target, 0));
    return it != index_.end() && it->first == target ? &order_[it->second] : nullptr;
}

// Inside the tree a reference leads to the copy; to a part a copy leaves out it cannot lead.
Object* Copier::Counterpart(Object* target) const {
    const Source* s = Find(target);
    // Null and objects outside the tree are not in the index and are returned unchanged, so the
    // copy shares outside references with its source.
    if (!s) return target;
    if (!s->copy) throw reflect::DataError("/ref", "the id of an object or component in this file");
    return s->copy;
}

}  // namespace

SceneObject* SceneCopier::Copy(const SceneObject& root, SceneObject* parent, const std::string& file) {
    Copier copier(file);
    if (!copier.Number(root)) return nullptr;
    return &copier.Run(parent);
}

}  // namespace engine
