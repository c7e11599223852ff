/*
 * Turns a parsed scene or template document into live objects, and live objects back into such a
 * document. Build makes two passes: the first creates objects and components in file order,
 * records their ids and queues component fields; the second sets those fields, once the ids they
 * refer to can be resolved. A nested template gets a builder of its own, kept so that references
 * can reach inside it. Describe likewise numbers a whole tree before writing it.
 */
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

// A null value counts as absent, so "parent": null reads the same as no parent at all.
const json* Member(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

// Recursion puts the outermost step first: "objects", index 3, "id" gives /objects/3/id. The
// values behind `up` must still be alive.
std::string SceneBuilder::Where::Pointer() const {
    std::string out = up ? up->Pointer() : std::string();
    out += '/';
    out += key ? std::string(key) : std::to_string(index);
    return out;
}

std::string SceneBuilder::FieldsPointer(size_t object, size_t item, bool isOverride) {
    return "/objects/" + std::to_string(object) + (isOverride ? "/overrides/" : "/components/") +
           std::to_string(item) + "/fields";
}

std::string SceneBuilder::PendingFields::Pointer() const { return FieldsPointer(object, item, isOverride); }

SceneObject& SceneBuilder::NewObject(std::string name, SceneObject* parent, Scene* scene) {
    if (parent) return SceneObject::Create(std::move(name), parent);
    auto owned = std::make_unique<SceneObject>(std::move(name));
    SceneObject& so = *owned;
    Runtime::AdoptRoot(std::move(owned), scene ? *scene : Runtime::ActiveScene());
    return so;
}

// The static_cast is unchecked, so `type` must be a concrete component type. BuildComponents tests
// this before it calls.
Component& SceneBuilder::AddComponentOf(const reflect::TypeInfo& type, SceneObject& so) {
    std::unique_ptr<Component> owned(static_cast<Component*>(type.Create().release()));
    Component& comp = *owned;
    if (auto* t = dynamic_cast<Transform*>(&comp)) {
        owned.release();
        so.ReplaceTransform(std::unique_ptr<Transform>(t));
    } else {
        so.AddComponent(std::move(owned));
    }
    return comp;
}

const reflect::TypeInfo* SceneBuilder::DescribedType(const SceneObject& so, const Component& component) {
    const reflect::TypeInfo* type = reflect::Of(component);
    if (!type || !type->IsConcrete()) return nullptr;
    // The plain transform's pose goes under the object's "transform" key instead. A type derived
    // from Transform differs here and is described, so a build can put it back.
    if (&component == &so.GetTransform() && type == reflect::Of<Transform>()) return nullptr;
    return type;
}

void SceneBuilder::Fail(const std::string& pointer, const std::string& expected) const {
    throw AssetError(file_, pointer, expected);
}

void SceneBuilder::Fail(const Where& at, const std::string& expected) const { Fail(at.Pointer(), expected); }

// Use one builder per document, as ids_, roots_ and pending_ are not cleared at the start. `doc`
// must outlive the call, because pending_ points into it.
std::vector<SceneObject*> SceneBuilder::Build(const json& doc, SceneObject* parent, Scene* scene) {
    const json* objects = doc.is_object() ? Member(doc, "objects") : nullptr;
    if (!objects || !objects->is_array()) Fail("/objects", "an array of objects");
    const Where list{nullptr, "objects", 0};
    try {
        for (size_t i = 0; i < objects->size(); ++i) {
            const json& o = (*objects)[i];
            const Where at = list.Index(i);
            if (!o.is_object()) Fail(at, "an object");
            if (Member(o, "template"))
                BuildInstance(o, at, parent, scene);
            else
                BuildObject(o, at, parent, scene);
        }
        // Waiting until here lets a field refer to an object listed later. A nested template has
        // set its own fields by now, inside the inner Build, so overrides queued here replace its
        // values.
        for (auto& p : pending_) p.scope->SetFields(p);
    } catch (...) {
        // Leave nothing half-built behind.
        for (auto* r : roots_) Runtime::DestroyImmediate(*r);
        roots_.clear();
        throw;
    }
    return roots_;
}

// ids_ holds just what is built so far, hence the rule that parents come first. A component's id
// fails the cast and is refused; an instance's id leads to its root object.
SceneObject* SceneBuilder::ParentOf(const json& o, const Where& at, SceneObject* fallback) {
    const json* p = Member(o, "parent");
    if (!p) return fallback;
    if (!p->is_number_integer()) Fail(at.Key("parent"), "the id of an object listed earlier, or null");
    auto it = ids_.find(p->get<long long>());
    auto* so = it == ids_.end() ? nullptr : dynamic_cast<SceneObject*>(it->second);
    if (!so) Fail(at.Key("parent"), "the id of an object listed earlier");
    return so;
}

void SceneBuilder::BuildObject(const json& o, const Where& at, SceneObject* parent, Scene* scene) {
    const json* id = Member(o, "id");
    if (!id || !id->is_number_integer()) Fail(at.Key("id"), "an integer id");
    const long long key = id->get<long long>();
    if (ids_.contains(key)) Fail(at.Key("id"), "an id not used before in this file");
    SceneObject* p = ParentOf(o, at, parent);
    std::string name = "GameObject";
    if (const json* n = Member(o, "name")) {
        if (!n->is_string()) Fail(at.Key("name"), "a string");
        name = n->get<std::string>();
    }
    SceneObject* so = &NewObject(std::move(name), p, scene);
    // Roots are objects with no parent or directly under the `parent` given to Build; others hang
    // below an object of this file.
    if (!p || p == parent) roots_.push_back(so);
    ids_.emplace(key, so);
    // Components come before properties: one of them may replace the transform, and the pose must
    // land on the one that stays.
    if (const json* comps = Member(o, "components")) BuildComponents(*so, *comps, at.Key("components"), at.index);
    ApplyObjectProps(*so, o, at);
}

void SceneBuilder::BuildComponents(SceneObject& so, const json& list, const Where& at, size_t object) {
    if (!list.is_array()) Fail(at, "an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        const Where cat = at.Index(i);
        const json* type = c.is_object() ? Member(c, "type") : nullptr;
        if (!type || !type->is_string()) Fail(cat.Key("type"), "the name of a component type");
        const std::string& typeName = type->get_ref<const std::string&>();
        const reflect::TypeInfo* info = reflect::Find(typeName);
        if (!info || !info->isComponent || !info->IsConcrete())
            Fail(cat.Key("type"), "a registered component type (got \"" + typeName + "\")");
        Component* comp = &AddComponentOf(*info, so);
        if (const json* id = Member(c, "id")) {
            // emplace tests and records in one step: second is false if an object or earlier
            // component already has the id.
            if (!id->is_number_integer() || !ids_.emplace(id->get<long long>(), comp).second)
                Fail(cat.Key("id"), "an integer id not used before in this file");
        }
        if (const json* en = Member(c, "enabled")) {
            if (!en->is_boolean()) Fail(cat.Key("enabled"), "a boolean");
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(en->get<bool>());
        }
        if (const json* fields = Member(c, "fields")) {
            if (!fields->is_object()) Fail(cat.Key("fields"), "an object");
            // `i` is the place in the JSON list, so messages read like
            // /objects/2/components/1/fields for object 2, component 1.
            pending_.push_back({comp, fields, object, i, false, this});
        }
    }
}

// Leaves `out` alone when the key is absent, so callers pass in the current value as the default.
// The reader's pointer is relative to the value it reads and is therefore appended to the path of
// `key`.
template <class T>
void SceneBuilder::ReadPart(const json& parent, const char* key, T& out, const Where& at) const {
    const json* v = Member(parent, key);
    if (!v) return;
    reflect::LoadContext ctx;
    try {
        reflect::ReadValue(*v, out, ctx);
    } catch (reflect::DataError& e) {
        Fail(at.Key(key).Pointer() + e.pointer, e.expected);
    }
}

// Serves new objects, instance roots and overridden objects inside a template. Absent keys change
// nothing, so an instance keeps what its template set.
void SceneBuilder::ApplyObjectProps(SceneObject& so, const json& o, const Where& at) {
    if (const json* n = Member(o, "name")) so.SetName(n->get<std::string>());
    if (const json* t = Member(o, "tag")) {
        if (!t->is_string()) Fail(at.Key("tag"), "a string");
        so.SetTag(t->get<std::string>());
    }
    if (const json* l = Member(o, "layer")) {
        if (!l->is_number_integer() || l->get<int>() < 0 || l->get<int>() > 31) Fail(at.Key("layer"), "a layer 0-31");
        so.SetLayer(l->get<int>());
    }
    if (const json* h = Member(o, "hideFlags")) {
        if (!h->is_number_integer()) Fail(at.Key("hideFlags"), "an integer");
        so.SetHideFlags(h->get<int>());
    }
    if (const json* t = Member(o, "transform")) {
        const Where tat = at.Key("transform");
        if (!t->is_object()) Fail(tat, "an object");
        Transform& tr = so.GetTransform();
        Vector3 position = tr.LocalPosition(), scale = tr.LocalScale();
        Quaternion rotation = tr.LocalRotation();
        ReadPart(*t, "position", position, tat);
        ReadPart(*t, "rotation", rotation, tat);
        ReadPart(*t, "scale", scale, tat);
        tr.SetLocalPosition(position);
        tr.SetLocalRotation(rotation);
        tr.SetLocalScale(scale);
    }
    if (const json* a = Member(o, "active")) {
        if (!a->is_boolean()) Fail(at.Key("active"), "a boolean");
        so.SetActive(a->get<bool>());
    }
}

// The template's own builder gives it a separate id space: id 3 there and id 3 here do not clash.
// The instance's id names the template's root object.
void SceneBuilder::BuildInstance(const json& o, const Where& at, SceneObject* parent, Scene* scene) {
    const json* id = Member(o, "id");
    if (!id || !id->is_number_integer() || ids_.contains(id->get<long long>()))
        Fail(at.Key("id"), "an integer id not used before in this file");
    const json* path = Member(o, "template");
    if (!path->is_string()) Fail(at.Key("template"), "a template path");
    const std::string& templatePath = path->get_ref<const std::string&>();
    Template* tmpl = nullptr;
    try {
        tmpl = dynamic_cast<Template*>(Resources::LoadAsset(templatePath, reflect::Of<Template>()));
    } catch (const reflect::DataError& e) {  // the path itself was refused
        Fail(at.Key("template"), e.expected);
    }
    if (!tmpl) Fail(at.Key("template"), "an existing template (\"" + templatePath + "\")");
    // A template that contains itself would recurse here without end. The depth is per thread
    // because nested builders share no state; the outermost instance sees 0, and one that sees 32
    // is refused.
    if (templateDepth >= kMaxTemplateDepth) Fail(at.Key("template"), "templates nested less than 32 deep (a cycle?)");
    SceneObject* p = ParentOf(o, at, parent);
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
    if (made.size() != 1) Fail(at.Key("template"), "a template with exactly one root object");
    SceneObject& root = *made[0];
    if (!p || p == parent) roots_.push_back(&root);
    ids_[id->get<long long>()] = &root;
    ApplyObjectProps(root, o, at);
    if (const json* overrides = Member(o, "overrides")) {
        const Where list = at.Key("overrides");
        if (!overrides->is_array()) Fail(list, "an array");
        for (size_t i = 0; i < overrides->size(); ++i) {
            const json& ov = (*overrides)[i];
            const Where oat = list.Index(i);
            const json* target = ov.is_object() ? Member(ov, "id") : nullptr;
            if (!target || !target->is_number_integer()) Fail(oat.Key("id"), "the id of a component in the template");
            // This table has the template's own ids. Of a template nested further down it knows
            // the root object, not the parts inside.
            auto it = inner->ids_.find(target->get<long long>());
            auto* comp = it == inner->ids_.end() ? nullptr : dynamic_cast<Component*>(it->second);
            auto* obj = it == inner->ids_.end() ? nullptr : dynamic_cast<SceneObject*>(it->second);
            if (obj) {
                // Object properties are set at once; a component's fields wait in pending_, as
                // they may refer to objects not built yet.
                ApplyObjectProps(*obj, ov, oat);
                continue;
            }
            if (!comp) Fail(oat.Key("id"), "the id of an object or component in the template");
            // The scope is this builder, not the inner one: references in an override use the ids
            // of the file that wrote it, and reach into the template as [instance, id].
            if (const json* fields = Member(ov, "fields")) pending_.push_back({comp, fields, at.index, i, true, this});
        }
    }
    instances_[id->get<long long>()] = std::move(inner);
}

// Pairs step down one builder at a time: [5, [7, 3]] asks instance 5 for [7, 3], which asks its
// instance 7 for 3. An unknown id or another form of reference gives null.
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

// Members come sorted, as FieldsByName lists the fields: one walk pairs them up.
void SceneBuilder::SetFields(const PendingFields& p) {
    const reflect::TypeInfo* type = reflect::Of(*p.component);
    reflect::LoadContext ctx;
    ctx.resolveRef = [this](const json& ref) -> Object* { return ResolveRef(ref); };
    ctx.resolveAsset = [](const std::string& path, const reflect::TypeInfo* t) -> Object* {
        return Resources::LoadAsset(path, t);
    };
    static const std::vector<const reflect::FieldInfo*> none;
    const auto& fields = type ? type->FieldsByName() : none;
    // `next` moves forward and never back. With fields "mass" and "speed", the key "name" skips
    // "mass", stops at "speed" and is refused. After a read it stays put; the following key is
    // larger and moves it on.
    auto next = fields.begin();
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const std::string& key = it.key();
        while (next != fields.end() && (*next)->name < key) ++next;
        if (next == fields.end() || (*next)->name != key)
            Fail(p.Pointer() + "/" + key, "a field of " + (type ? type->fullName : std::string("this type")));
        try {
            (*next)->read(*p.component, it.value(), ctx);
        } catch (reflect::DataError& e) {
            Fail(p.Pointer() + e.pointer, e.expected);
        }
    }
}

// ---- describing live objects -----------------------------------------------------------

namespace {

json Numbers(std::initializer_list<float> values) {
    json out = json::array();
    for (float v : values) out.push_back(v);
    return out;
}

// Number must cover the tree before Write starts: Write looks ids up with at(), and RefFor would
// take an unnumbered part for an outside object.
struct Describer {
    std::map<const Object*, long long> ids;
    long long next = 1;
    json objects = json::array();

    // An object with two components gets 1, they get 2 and 3, and its first child gets 4.
    // Components that Write leaves out use up a number too, so ids can have gaps; SceneCopier
    // counts the same way.
    void Number(const SceneObject& o) {
        ids[&o] = next++;
        for (auto& c : o.Components()) ids[c.get()] = next++;
        for (size_t i = 0; i < o.ChildCount(); ++i) Number(*o.Child(i));
    }

    // Something outside the tree has no id in the description, so its slot and generation are
    // written instead. Null stays null.
    json RefFor(const Object* target) const {
        if (!target) return nullptr;
        if (auto it = ids.find(target); it != ids.end()) return json{{"ref", it->second}};
        return json{{"live", {target->Slot(), target->Generation()}}};
    }

    // Built member by member and moved into place: an initializer list copies every
    // nested value once more, and a clone describes each object it copies.
    void Write(const SceneObject& o, const SceneObject* parent) {
        const Transform& t = o.GetTransform();
        json j = json::object();
        j["id"] = ids.at(&o);
        j["name"] = o.Name();
        j["tag"] = o.Tag();
        j["layer"] = o.Layer();
        j["hideFlags"] = o.HideFlags();
        j["active"] = o.ActiveSelf();
        // The root gets null even if it has a live parent, so that Build puts it under the parent
        // it is given.
        j["parent"] = parent ? json(ids.at(parent)) : json(nullptr);
        json& pose = j["transform"];
        pose["position"] = Numbers({t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z});
        pose["rotation"] = Numbers({t.LocalRotation().x, t.LocalRotation().y, t.LocalRotation().z, t.LocalRotation().w});
        pose["scale"] = Numbers({t.LocalScale().x, t.LocalScale().y, t.LocalScale().z});
        json& comps = j["components"] = json::array();
        reflect::SaveContext ctx;
        ctx.refFor = [this](const Object* target) { return RefFor(target); };
        for (auto& c : o.Components()) {
            const reflect::TypeInfo* type = SceneBuilder::DescribedType(o, *c);
            if (!type) continue;
            json cj = json::object();
            cj["type"] = type->fullName;
            cj["id"] = ids.at(c.get());
            json& fields = cj["fields"] = json::object();
            for (auto* f : type->AllFields()) fields[f->name] = f->write(*c, ctx);
            if (c->IsBehaviour()) cj["enabled"] = c->IsEnabled();
            comps.push_back(std::move(cj));
        }
        // Parents go into the list before their children, as ParentOf requires.
        objects.push_back(std::move(j));
        for (size_t i = 0; i < o.ChildCount(); ++i) Write(*o.Child(i), &o);
    }
};

}  // namespace

json SceneBuilder::Describe(const SceneObject& root) {
    Describer d;
    d.Number(root);
    d.Write(root, nullptr);
    json out = json::object();
    out["objects"] = std::move(d.objects);
    return out;
}

}  // namespace engine
