#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace engine::reflect {
namespace {

struct Registry {
    std::recursive_mutex mutex;
    std::vector<std::unique_ptr<TypeInfo>> types;  // registration order
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::string, TypeInfo*> byName;
};

Registry& R() {
    static Registry r;
    return r;
}

std::string Dotted(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace

std::string SimpleName(std::string_view fullName) {
    std::string dotted = Dotted(fullName);
    size_t cut = dotted.find_last_of(".+");
    return cut == std::string::npos ? dotted : dotted.substr(cut + 1);
}

void RegisterType(std::unique_ptr<TypeInfo> info) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    info->fullName = Dotted(info->fullName);
    TypeInfo* raw = info.get();
    r.byType[raw->type] = raw;
    r.byName[raw->fullName] = raw;
    // A simple name maps to the first type that claims it; full names always win.
    r.byName.emplace(raw->simpleName, raw);
    r.types.push_back(std::move(info));
}

TypeInfo& Mutable(std::type_index type) {
    std::lock_guard lock(R().mutex);
    return *R().byType.at(type);
}

const TypeInfo* Find(std::string_view name) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(Dotted(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* Of(std::type_index type) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const TypeInfo* Of(const Object& object) { return Of(std::type_index(typeid(object))); }

const TypeInfo* TypeInfo::Base() const { return baseType == typeid(void) ? nullptr : Of(baseType); }

bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (auto* b = Base()) out = b->AllFields();
    for (auto& f : fields) out.push_back(&f);
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& f : t->fields)
            if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& m : t->methods)
            if (m.name == name) return &m;
    return nullptr;
}

std::vector<const TypeInfo*> SubclassesOf(const TypeInfo& base, bool concreteOnly) {
    std::vector<const TypeInfo*> out;
    std::lock_guard lock(R().mutex);
    for (auto& t : R().types)
        if (t.get() != &base && t->IsSubclassOf(base) && (!concreteOnly || t->IsConcrete())) out.push_back(t.get());
    return out;
}

bool Invoke(Object& object, std::string_view method, const Json& argument) {
    const TypeInfo* t = Of(object);
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    if (!m) return false;
    m->invoke(object, argument);
    return true;
}

// ---- codecs ----------------------------------------------------------------------------

void Fail(const std::string& expected) { throw DataError("", expected); }

Object* ResolveObject(const Json& j, LoadContext& ctx, const TypeInfo* expected) {
    if (j.is_null()) return nullptr;
    if (j.is_object()) {
        if (auto it = j.find("ref"); it != j.end()) {
            if (!ctx.resolveRef) Fail("no object reference here");
            Object* o = ctx.resolveRef(*it);
            if (!o) throw DataError("/ref", "the id of an object or component in this file");
            return o;
        }
        if (auto it = j.find("live"); it != j.end()) {
            // Written by object cloning: a reference to an object outside the copied tree.
            if (!it->is_array() || it->size() != 2) throw DataError("/live", "[slot, generation]");
            return Object::Find((*it)[0].get<uint32_t>(), (*it)[1].get<uint32_t>());
        }
        if (auto it = j.find("asset"); it != j.end()) {
            if (!it->is_string()) throw DataError("/asset", "an asset path");
            if (!ctx.resolveAsset) Fail("no asset reference here");
            Object* o = ctx.resolveAsset(it->get<std::string>(), expected);
            if (!o) throw DataError("/asset", "an existing asset (there is no \"" + it->get<std::string>() + "\")");
            return o;
        }
    }
    Fail("{\"ref\": id}, {\"asset\": \"path\"} or null");
}

void Codec<Quaternion>::Read(const Json& j, Quaternion& q, LoadContext&) {
    if (j.is_array() && j.size() == 3) {
        Vector3 e;
        ReadFloats<3>(j, &e.x, "");
        q = math::Euler(e);
    } else if (j.is_array() && j.size() == 4) {
        float v[4];
        ReadFloats<4>(j, v, "");
        q = glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
    } else {
        Fail("3 Euler angles or a quaternion [x, y, z, w]");
    }
}

Color ParseColor(const Json& j) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) throw DataError("/" + std::to_string(i), "a number");
            v[i] = j[i].get<float>();
        }
        return {v[0], v[1], v[2], v[3]};
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.f; };
            return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
        }
    }
    Fail("a colour: [r, g, b(, a)] or \"#RRGGBB(AA)\"");
}

Json WriteColor(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace engine::reflect
