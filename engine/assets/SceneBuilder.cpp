#include "engine/assets/SceneBuilder.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {
using nlohmann::json;

namespace {

constexpr int kMaxTemplateDepth = 32;
thread_local int templateDepth = 0;

const json* Member(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

void SceneBuilder::Fail(const std::string& pointer, const std::string& expected) const {
    throw AssetError(file_, pointer, expected);
}

std::vector<SceneObject*> SceneBuilder::Build(const json& doc, SceneObject* parent, Scene* scene) {
    const json* objects = doc.is_object() ? Member(doc, "objects") : nullptr;
    if (!objects || !objects->is_array()) Fail("/objects", "an array of objects");
    try {
        for (size_t i = 0; i < objects->size(); ++i) {
            const json& o = (*objects)[i];
            std::string ptr = "/objects/" + std::to_string(i);
            if (!o.is_object()) Fail(ptr, "an object");
            if (Member(o, "template"))
                BuildInstance(o, ptr, parent, scene);
            else
                BuildObject(o, ptr, parent, scene);
        }
        for (auto& p : pending_) p.scope->SetFields(p);
    } catch (...) {
        // Leave nothing half-built behind.
        for (auto* r : roots_) Runtime::DestroyImmediate(*r);
        roots_.clear();
        throw;
    }
    return roots_;
}

SceneObject* SceneBuilder::ParentOf(const json& o, const std::string& ptr, SceneObject* fallback) {
    const json* p = Member(o, "parent");
    if (!p) return fallback;
    if (!p->is_number_integer()) Fail(ptr + "/parent", "the id of an object listed earlier, or null");
    auto it = ids_.find(p->get<long long>());
    auto* so = it == ids_.end() ? nullptr : dynamic_cast<SceneObject*>(it->second);
    if (!so) Fail(ptr + "/parent", "the id of an object listed earlier");
    return so;
}

void SceneBuilder::BuildObject(const json& o, const std::string& ptr, SceneObject* parent, Scene* scene) {
    const json* id = Member(o, "id");
    if (!id || !id->is_number_integer()) Fail(ptr + "/id", "an integer id");
    if (ids_.count(id->get<long long>())) Fail(ptr + "/id", "an id not used before in this file");
    SceneObject* p = ParentOf(o, ptr, parent);
    std::string name = "GameObject";
    if (const json* n = Member(o, "name")) {
        if (!n->is_string()) Fail(ptr + "/name", "a string");
        name = n->get<std::string>();
    }
    SceneObject* so;
    if (p) {
        so = &SceneObject::Create(name, p);
    } else {
        auto owned = std::make_unique<SceneObject>(name);
        so = owned.get();
        Runtime::AdoptRoot(std::move(owned), scene ? *scene : Runtime::ActiveScene());
    }
    if (!p || p == parent) roots_.push_back(so);
    ids_[id->get<long long>()] = so;
    if (const json* comps = Member(o, "components")) BuildComponents(*so, *comps, ptr + "/components");
    ApplyObjectProps(*so, o, ptr);
}

void SceneBuilder::BuildComponents(SceneObject& so, const json& list, const std::string& ptr) {
    if (!list.is_array()) Fail(ptr, "an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        std::string cptr = ptr + "/" + std::to_string(i);
        const json* type = c.is_object() ? Member(c, "type") : nullptr;
        if (!type || !type->is_string()) Fail(cptr + "/type", "the name of a component type");
        const reflect::TypeInfo* info = reflect::Find(type->get<std::string>());
        if (!info || !info->isComponent || !info->IsConcrete())
            Fail(cptr + "/type", "a registered component type (got \"" + type->get<std::string>() + "\")");
        auto obj = info->Create();
        Component* comp = static_cast<Component*>(obj.release());
        std::unique_ptr<Component> owned(comp);
        if (auto* t = dynamic_cast<Transform*>(comp)) {
            owned.release();
            so.ReplaceTransform(std::unique_ptr<Transform>(t));
        } else {
            so.AddComponent(std::move(owned));
        }
        if (const json* id = Member(c, "id")) {
            if (!id->is_number_integer() || ids_.count(id->get<long long>()))
                Fail(cptr + "/id", "an integer id not used before in this file");
            ids_[id->get<long long>()] = comp;
        }
        if (const json* en = Member(c, "enabled")) {
            if (!en->is_boolean()) Fail(cptr + "/enabled", "a boolean");
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(en->get<bool>());
        }
        if (const json* fields = Member(c, "fields")) {
            if (!fields->is_object()) Fail(cptr + "/fields", "an object");
            pending_.push_back({comp, fields, cptr + "/fields", this});
        }
    }
}

template <class T>
void SceneBuilder::ReadPart(const json& parent, const char* key, T& out, const std::string& ptr) const {
    const json* v = Member(parent, key);
    if (!v) return;
    reflect::LoadContext ctx;
    try {
        reflect::ReadValue(*v, out, ctx);
    } catch (reflect::DataError& e) {
        Fail(ptr + "/" + key + e.pointer, e.expected);
    }
}

void SceneBuilder::ApplyObjectProps(SceneObject& so, const json& o, const std::string& ptr) {
    if (const json* n = Member(o, "name")) so.SetName(n->get<std::string>());
    if (const json* t = Member(o, "tag")) {
        if (!t->is_string()) Fail(ptr + "/tag", "a string");
        so.SetTag(t->get<std::string>());
    }
    if (const json* l = Member(o, "layer")) {
        if (!l->is_number_integer() || l->get<int>() < 0 || l->get<int>() > 31) Fail(ptr + "/layer", "a layer 0-31");
        so.SetLayer(l->get<int>());
    }
    if (const json* h = Member(o, "hideFlags")) {
        if (!h->is_number_integer()) Fail(ptr + "/hideFlags", "an integer");
        so.SetHideFlags(h->get<int>());
    }
    if (const json* t = Member(o, "transform")) {
        if (!t->is_object()) Fail(ptr + "/transform", "an object");
        Transform& tr = so.GetTransform();
        Vector3 position = tr.LocalPosition(), scale = tr.LocalScale();
        Quaternion rotation = tr.LocalRotation();
        ReadPart(*t, "position", position, ptr + "/transform");
        ReadPart(*t, "rotation", rotation, ptr + "/transform");
        ReadPart(*t, "scale", scale, ptr + "/transform");
        tr.SetLocalPosition(position);
        tr.SetLocalRotation(rotation);
        tr.SetLocalScale(scale);
    }
    if (const json* a = Member(o, "active")) {
        if (!a->is_boolean()) Fail(ptr + "/active", "a boolean");
        so.SetActive(a->get<bool>());
    }
}

void SceneBuilder::BuildInstance(const json& o, const std::string& ptr, SceneObject* parent, Scene* scene) {
    const json* id = Member(o, "id");
    if (!id || !id->is_number_integer() || ids_.count(id->get<long long>()))
        Fail(ptr + "/id", "an integer id not used before in this file");
    const json* path = Member(o, "template");
    if (!path->is_string()) Fail(ptr + "/template", "a template path");
    Template* tmpl = nullptr;
    try {
        tmpl = dynamic_cast<Template*>(Resources::LoadAsset(path->get<std::string>(), reflect::Of<Template>()));
    } catch (const reflect::DataError& e) {  // the path itself was refused
        Fail(ptr + "/template", e.expected);
    }
    if (!tmpl) Fail(ptr + "/template", "an existing template (\"" + path->get<std::string>() + "\")");
    if (templateDepth >= kMaxTemplateDepth) Fail(ptr + "/template", "templates nested less than 32 deep (a cycle?)");
    SceneObject* p = ParentOf(o, ptr, parent);
    auto inner = std::make_unique<SceneBuilder>(tmpl->file);
    ++templateDepth;
    std::vector<SceneObject*> made;
    try {
        made = inner->Build(tmpl->data.Get(), p, p ? nullptr : scene);
    } catch (...) {
        --templateDepth;
        throw;
    }
    --templateDepth;
    if (made.size() != 1) Fail(ptr + "/template", "a template with exactly one root object");
    SceneObject& root = *made[0];
    if (!p || p == parent) roots_.push_back(&root);
    ids_[id->get<long long>()] = &root;
    ApplyObjectProps(root, o, ptr);
    if (const json* overrides = Member(o, "overrides")) {
        if (!overrides->is_array()) Fail(ptr + "/overrides", "an array");
        for (size_t i = 0; i < overrides->size(); ++i) {
            const json& ov = (*overrides)[i];
            std::string optr = ptr + "/overrides/" + std::to_string(i);
            const json* target = ov.is_object() ? Member(ov, "id") : nullptr;
            if (!target || !target->is_number_integer()) Fail(optr + "/id", "the id of a component in the template");
            auto it = inner->ids_.find(target->get<long long>());
            auto* comp = it == inner->ids_.end() ? nullptr : dynamic_cast<Component*>(it->second);
            auto* obj = it == inner->ids_.end() ? nullptr : dynamic_cast<SceneObject*>(it->second);
            if (obj) {
                ApplyObjectProps(*obj, ov, optr);
                continue;
            }
            if (!comp) Fail(optr + "/id", "the id of an object or component in the template");
            if (const json* fields = Member(ov, "fields")) pending_.push_back({comp, fields, optr + "/fields", this});
        }
    }
    instances_[id->get<long long>()] = std::move(inner);
}

Object* SceneBuilder::ResolveRef(const json& ref) const {
    if (ref.is_number_integer()) {
        auto it = ids_.find(ref.get<long long>());
        return it == ids_.end() ? nullptr : it->second;
    }
    if (ref.is_array() && ref.size() == 2 && ref[0].is_number_integer()) {
        auto it = instances_.find(ref[0].get<long long>());
        return it == instances_.end() ? nullptr : it->second->ResolveRef(ref[1]);
    }
    return nullptr;
}

void SceneBuilder::SetFields(const PendingFields& p) {
    const reflect::TypeInfo* type = reflect::Of(*p.component);
    reflect::LoadContext ctx;
    ctx.resolveRef = [this](const json& ref) -> Object* {
        Object* o = ResolveRef(ref);
        return o;
    };
    ctx.resolveAsset = [](const std::string& path, const reflect::TypeInfo* t) -> Object* {
        return Resources::LoadAsset(path, t);
    };
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const reflect::FieldInfo* f = type ? type->FindField(it.key()) : nullptr;
        if (!f) Fail(p.pointer + "/" + it.key(), "a field of " + (type ? type->fullName : std::string("this type")));
        try {
            f->read(*p.component, it.value(), ctx);
        } catch (reflect::DataError& e) {
            Fail(p.pointer + e.pointer, e.expected);
        }
    }
}

// ---- describing live objects -----------------------------------------------------------

namespace {

struct Describer {
    std::map<const Object*, long long> ids;
    long long next = 1;
    json objects = json::array();

    void Number(const SceneObject& o) {
        ids[&o] = next++;
        for (auto& c : o.Components()) ids[c.get()] = next++;
        for (size_t i = 0; i < o.ChildCount(); ++i) Number(*o.Child(i));
    }

    json RefFor(const Object* target) const {
        if (!target) return nullptr;
        if (auto it = ids.find(target); it != ids.end()) return json{{"ref", it->second}};
        return json{{"live", {target->Slot(), target->Generation()}}};
    }

    void Write(const SceneObject& o, const SceneObject* parent) {
        const Transform& t = o.GetTransform();
        json j = {{"id", ids.at(&o)},
                  {"name", o.Name()},
                  {"tag", o.Tag()},
                  {"layer", o.Layer()},
                  {"hideFlags", o.HideFlags()},
                  {"active", o.ActiveSelf()},
                  {"parent", parent ? json(ids.at(parent)) : json(nullptr)},
                  {"transform",
                   {{"position", {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z}},
                    {"rotation", {t.LocalRotation().x, t.LocalRotation().y, t.LocalRotation().z, t.LocalRotation().w}},
                    {"scale", {t.LocalScale().x, t.LocalScale().y, t.LocalScale().z}}}}};
        json comps = json::array();
        reflect::SaveContext ctx;
        ctx.refFor = [this](const Object* target) { return RefFor(target); };
        for (auto& c : o.Components()) {
            const reflect::TypeInfo* type = reflect::Of(*c);
            if (!type || !type->IsConcrete()) continue;  // code-only components are not copied
            bool isPlainTransform = c.get() == &o.GetTransform() && type == reflect::Of<Transform>();
            if (isPlainTransform) continue;
            json fields = json::object();
            for (auto* f : type->AllFields()) fields[f->name] = f->write(*c, ctx);
            json cj = {{"type", type->fullName}, {"id", ids.at(c.get())}, {"fields", fields}};
            if (c->IsBehaviour()) cj["enabled"] = c->IsEnabled();
            comps.push_back(std::move(cj));
        }
        j["components"] = std::move(comps);
        objects.push_back(std::move(j));
        for (size_t i = 0; i < o.ChildCount(); ++i) Write(*o.Child(i), &o);
    }
};

}  // namespace

json SceneBuilder::Describe(const SceneObject& root) {
    Describer d;
    d.Number(root);
    d.Write(root, nullptr);
    return json{{"objects", std::move(d.objects)}};
}

}  // namespace engine
