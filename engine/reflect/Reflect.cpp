/*
 * Keeps one table of registered types and answers lookups by name, by C++ type and by live object.
 * A type is registered first, then gains fields and methods; searches walk from a type to its
 * bases, so the most derived member wins. One recursive mutex guards the lookups and cached lists,
 * and a version that rises with each new type or field tells a type when its field lists are
 * stale.
 */
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace engine::reflect {
namespace {

// Names are looked up as views: a scene names a type per component.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
    // Recursive because locked functions call others that lock: Of(object) calls Of(type), and
    // Lists reaches it through Fill and Base.
    std::recursive_mutex mutex;
    // Held by pointer, so a TypeInfo keeps its address when the vector grows; the maps store raw
    // pointers to it.
    std::vector<std::unique_ptr<TypeInfo>> types;  // registration order
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName;
    // What byType answered, by the type_info's address: a type_index hashes the type's name.
    std::unordered_map<const std::type_info*, const TypeInfo*> byInfo;
    // Starts above the 0 of a fresh TypeInfo, so its first list request builds the lists.
    unsigned long long version = 1;
};

// Built on first use, since static registrars in other files may run before this file's own
// statics.
Registry& R() {
    static Registry r;
    return r;
}

std::string Dotted(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // Only a pair of colons becomes a dot: "A::B" gives "A.B", while "A:B" stays as it is.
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
    // The cache also remembers null for types asked about before they were registered, so a new
    // type must empty it.
    r.byInfo.clear();
    ++r.version;
}

TypeInfo& Mutable(std::type_index type) {
    std::lock_guard lock(R().mutex);
    // Throws std::out_of_range for an unregistered type, so RegisterType has to come first.
    return *R().byType.at(type);
}

const TypeInfo* Find(std::string_view name) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    auto it = name.find(':') == std::string_view::npos ? r.byName.find(name) : r.byName.find(Dotted(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* Of(std::type_index type) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const TypeInfo* Of(const Object& object) {
    const std::type_info& info = typeid(object);
    auto& r = R();
    std::lock_guard lock(r.mutex);
    if (auto it = r.byInfo.find(&info); it != r.byInfo.end()) return it->second;
    const TypeInfo* type = Of(std::type_index(info));
    r.byInfo.emplace(&info, type);
    return type;
}

// Null both for a type without a base and for a base that isn't registered; either ends the walks
// up the chain.
const TypeInfo* TypeInfo::Base() const { return baseType == typeid(void) ? nullptr : Of(baseType); }

bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

namespace {

void Fill(const TypeInfo& type, TypeInfo::FieldLists& lists) {
    lists.all.clear();
    // Collected backwards, then reversed: a base with a, b and a derived type with c give c, b, a,
    // then a, b, c.
    for (const TypeInfo* t = &type; t; t = t->Base())
        for (auto f = t->fields.rbegin(); f != t->fields.rend(); ++f) lists.all.push_back(&*f);
    std::reverse(lists.all.begin(), lists.all.end());
    // A data form keeps one member per name, sorted, and a reader finds the most derived field.
    std::vector<std::string_view> names;
    for (auto* f : lists.all) names.push_back(f->name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    lists.byName.clear();
    for (auto name : names) lists.byName.push_back(type.FindField(name));
}

const TypeInfo::FieldLists& Lists(const TypeInfo& type) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    if (type.fieldLists.version != r.version) {
        Fill(type, type.fieldLists);
        // Set after Fill, so lists left half built by an exception still count as stale.
        type.fieldLists.version = r.version;
    }
    return type.fieldLists;
}

}  // namespace

const std::vector<const FieldInfo*>& TypeInfo::AllFields() const { return Lists(*this).all; }
const std::vector<const FieldInfo*>& TypeInfo::FieldsByName() const { return Lists(*this).byName; }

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
    // False means the object's type is unregistered or no type in its chain has the method.
    if (!m) return false;
    m->invoke(object, argument);
    return true;
}

void AddField(TypeInfo& info, std::string name, FieldReader read, FieldWriter write, FieldCopier copy) {
    FieldInfo f;
    f.name = name;
    if (!copy) {
        // Takes its own copies of read and write before they are moved from below. These are the
        // unwrapped functions, so the copy wrapper adds the field's name to an error just once.
        copy = [read, write](const Object& from, Object& to, CopyContext& ctx) {
            Json data;
            write(from, data, ctx.save);
            read(to, data, ctx.load);
        };
    }
    f.read = [read = std::move(read), name](Object& o, const Json& j, LoadContext& ctx) {
        try {
            read(o, j, ctx);
        } catch (DataError& e) {
            // Nested codecs have already added their steps during unwinding, so the field's name
            // goes in front as the outer one.
            Prefix(e, name);
            throw;
        }
    };
    f.write = [write = std::move(write)](const Object& o, SaveContext& ctx) {
        Json out;
        write(o, out, ctx);
        return out;
    };
    f.copy = [copy = std::move(copy), name](const Object& from, Object& to, CopyContext& ctx) {
        try {
            copy(from, to, ctx);
        } catch (DataError& e) {
            Prefix(e, name);
            throw;
        }
    };
    info.fields.push_back(std::move(f));
    std::lock_guard lock(R().mutex);
    // The push may move the fields that cached lists point to, and derived types list them too;
    // the new version makes every type rebuild on its next request.
    ++R().version;
}

ScratchJson::ScratchJson() : value_(std::make_unique<Json>()) {}
// Defined here because deleting the value needs the complete JSON type, which the header only
// declares.
ScratchJson::~ScratchJson() = default;

// A fraction is cut, so 2.7 gives 2; true is not a number in JSON and gives 0.
int IntArgument(const Json& a) { return a.is_number() ? a.get<int>() : 0; }
float FloatArgument(const Json& a) { return a.is_number() ? a.get<float>() : 0.f; }
bool BoolArgument(const Json& a) { return a.is_boolean() ? a.get<bool>() : false; }
// Text comes out without quotes, while the number 5 becomes "5" and true becomes "true".
std::string TextArgument(const Json& a) { return a.is_string() ? a.get<std::string>() : (a.is_null() ? "" : a.dump()); }

bool Invoke(Object& object, std::string_view method) { return Invoke(object, method, Json()); }

}  // namespace engine::reflect
