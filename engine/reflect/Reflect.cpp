#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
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

void AddField(TypeInfo& info, std::string name, FieldReader read, FieldWriter write) {
    FieldInfo f;
    f.name = name;
    f.read = [read = std::move(read), name](Object& o, const Json& j, LoadContext& ctx) {
        try {
            read(o, j, ctx);
        } catch (DataError& e) {
            Prefix(e, name);
            throw;
        }
    };
    f.write = [write = std::move(write)](const Object& o, SaveContext& ctx) {
        Json out;
        write(o, out, ctx);
        return out;
    };
    info.fields.push_back(std::move(f));
}

int IntArgument(const Json& a) { return a.is_number() ? a.get<int>() : 0; }
float FloatArgument(const Json& a) { return a.is_number() ? a.get<float>() : 0.f; }
bool BoolArgument(const Json& a) { return a.is_boolean() ? a.get<bool>() : false; }
std::string TextArgument(const Json& a) { return a.is_string() ? a.get<std::string>() : (a.is_null() ? "" : a.dump()); }

bool Invoke(Object& object, std::string_view method) { return Invoke(object, method, Json()); }

}  // namespace engine::reflect
