/*
 * Reads, writes and lists the fields and methods of engine objects by name, and finds value types
 * by full name. Each registered field becomes a FieldDescription: FromTyped serves it when
 * FieldTypes knows its C++ type, otherwise FromData goes through JSON and infers the type from the
 * current value. Field lookups build these descriptions afresh on each call, from the object's own
 * type towards its bases. Type names go through one shared cache, locked while a name is resolved.
 */
#include "framework/reflection/IntrospectionExtensions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "framework/reflection/FieldTypes.h"

namespace Velkor::Tools {

namespace {

using engine::reflect::FieldInfo;
using engine::reflect::Json;
using engine::reflect::TypeInfo;

// Both bits are required: INSTANCE | PUBLIC is 4 | 16 = 20 and passes, while DEFAULT or PUBLIC
// alone selects nothing. The method lookups use the same test.
bool SelectsFields(BindingFlags flags) { return HasFlag(flags, BindingFlags::INSTANCE) && HasFlag(flags, BindingFlags::PUBLIC); }

bool Ignored(const std::vector<std::string>& ignore, const std::string& name) {
    return std::find(ignore.begin(), ignore.end(), name) != ignore.end();
}

// ---- fields known only by their data form ------------------------------------------------

Json DataOf(const FieldInfo& field, const engine::Object& obj) {
    // An object reference is written as its slot and generation under "live", the form ValueOfData
    // turns back into a pointer; a null reference becomes JSON null.
    engine::reflect::SaveContext ctx;
    ctx.refFor = [](const engine::Object* target) -> Json {
        return target ? Json{{"live", {target->Slot(), target->Generation()}}} : Json();
    };
    return field.write(obj, ctx);
}

bool IsNumberArray(const Json& j, size_t n) {
    return j.is_array() && j.size() == n && std::all_of(j.begin(), j.end(), [](const Json& x) { return x.is_number(); });
}

// The type follows the value held now, so one field can report different types over time: 7 reads
// as int32_t, 3000000000 as int64_t because it exceeds INT32_MAX. Null counts as an object
// reference, since DataOf writes an empty reference that way.
const ValueType& TypeOfData(const Json& j) {
    if (j.is_boolean()) return ValueTypeOf<bool>();
    if (j.is_number_float()) return ValueTypeOf<float>();
    if (j.is_number_integer() || j.is_number_unsigned()) {
        const bool fits = j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
        return fits ? ValueTypeOf<int32_t>() : ValueTypeOf<int64_t>();
    }
    if (j.is_string()) return ValueTypeOf<std::string>();
    if (IsNumberArray(j, 2)) return ValueTypeOf<engine::Vector2>();
    if (IsNumberArray(j, 3)) return ValueTypeOf<engine::Vector3>();
    if (j.is_null() || (j.is_object() && j.contains("live"))) return ValueTypeOf<engine::Object*>();
    return ValueTypeOf<Json>();
}

// Switches on TypeOfData so that the std::any holds the same C++ type that is reported for this
// data.
std::any ValueOfData(const Json& j) {
    switch (TypeOfData(j).kind) {
    case ValueKind::BOOL: return j.get<bool>();
    case ValueKind::FLOAT: return j.get<float>();
    case ValueKind::INT: return j.get<int32_t>();
    case ValueKind::LONG: return j.get<int64_t>();
    case ValueKind::STRING: return j.get<std::string>();
    case ValueKind::VECTOR2: return engine::Vector2(j[0].get<float>(), j[1].get<float>());
    case ValueKind::VECTOR3: return engine::Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    case ValueKind::ENGINE_OBJECT:
        return j.is_null() ? static_cast<engine::Object*>(nullptr)
                           : engine::Object::Find(j["live"][0].get<uint32_t>(), j["live"][1].get<uint32_t>());
    default: return j;
    }
}

// The new value in the data form of the field's current kind, converted on the way.
Json DataFor(const ValueType& kindNow, const std::any& v) {
    switch (kindNow.kind) {
    case ValueKind::BOOL: return ConvertTo<bool>(v);
    case ValueKind::FLOAT: return ConvertTo<double>(v);
    case ValueKind::INT:
    // INT converts as 64-bit too: the kind only reflects the present value, so a field holding 7
    // can still be handed 3000000000 here.
    case ValueKind::LONG: return ConvertTo<int64_t>(v);
    case ValueKind::STRING: return ConvertTo<std::string>(v);
    case ValueKind::VECTOR2: {
        const auto p = ConvertTo<engine::Vector2>(v);
        return Json::array({p.x, p.y});
    }
    case ValueKind::VECTOR3: {
        const auto p = ConvertTo<engine::Vector3>(v);
        return Json::array({p.x, p.y, p.z});
    }
    case ValueKind::ENGINE_OBJECT: {
        const auto* o = ConvertTo<engine::Object*>(v);
        return o ? Json{{"live", {o->Slot(), o->Generation()}}} : Json();
    }
    default: return ConvertTo<Json>(v);
    }
}

// The lambdas refer to the registry's own field entry, which must outlive the description. The
// type needs an object because it is read off that object's value.
FieldDescription FromData(const TypeInfo& declaring, const FieldInfo& field) {
    FieldDescription d;
    d.name = field.name;
    d.declaringType = &declaring;
    d.type = [&field](const engine::Object& o) -> const ValueType& { return TypeOfData(DataOf(field, o)); };
    d.get = [&field](const engine::Object& o) { return ValueOfData(DataOf(field, o)); };
    d.set = [&field](engine::Object& o, const std::any& v) {
        engine::reflect::LoadContext ctx;
        // DataFor runs before read is entered, so a value that cannot be converted throws and
        // leaves the field as it was. The current value is written out first because it decides
        // which kind to convert to.
        field.read(o, DataFor(TypeOfData(DataOf(field, o)), v), ctx);
    };
    return d;
}

// Holding typed by reference relies on FieldTypes storing fields in a deque and never removing
// them. The object is ignored because the C++ type is fixed.
FieldDescription FromTyped(const TypeInfo& declaring, const TypedField& typed) {
    FieldDescription d;
    d.name = typed.name;
    d.declaringType = &declaring;
    d.type = [&typed](const engine::Object&) -> const ValueType& { return typed.type(); };
    d.get = typed.get;
    d.set = typed.set;
    return d;
}

FieldDescription Describe(const TypeInfo& declaring, const FieldInfo& field) {
    // Looks under the declaring type, not the object's own, because ReflectedType files a field
    // under the class that declares it; inherited fields would otherwise lose their typed
    // description.
    if (const TypedField* typed = FieldTypes::Find(declaring.type, field.name)) return FromTyped(declaring, *typed);
    return FromData(declaring, field);
}

// The fields a type shows: its own, then those it inherits.
std::vector<FieldDescription> FieldsSeenBy(const TypeInfo& type) {
    // Nearest level first, so a search that stops at the first match finds a derived field before
    // a base field of the same name.
    std::vector<FieldDescription> out;
    for (const TypeInfo* level = &type; level; level = level->Base())
        for (const FieldInfo& f : level->fields) out.push_back(Describe(*level, f));
    return out;
}

const TypeInfo* TypeOf(const engine::Object& obj) { return engine::reflect::Of(obj); }

// ---- type names --------------------------------------------------------------------------

struct TypeCache {
    // Guards both containers below; a name that resolved to nothing is kept in byName as null.
    std::mutex lock;
    std::map<std::string, const ValueType*> byName;
    std::deque<ValueType> classes;  // descriptions made for registered types; addresses stay
};

TypeCache& Cache() {
    static TypeCache cache;
    return cache;
}

// Call with cache.lock held, since this may append to classes. Built-in types win over types named
// by described fields, and those over registered classes.
const ValueType* Resolve(const std::string& name, TypeCache& cache) {
    static const std::vector<const ValueType& (*)()> builtins = {
        &ValueTypeOf<int32_t>, &ValueTypeOf<float>, &ValueTypeOf<double>, &ValueTypeOf<int64_t>,
        &ValueTypeOf<uint32_t>, &ValueTypeOf<std::string>, &ValueTypeOf<bool>, &ValueTypeOf<engine::Vector2>,
        &ValueTypeOf<engine::Vector3>, &ValueTypeOf<engine::Vector4>, &ValueTypeOf<engine::Color>,
        &ValueTypeOf<engine::Object*>, &ValueTypeOf<Json>};
    for (auto getter : builtins)
        if (getter().fullName == name) return &getter();
    for (auto getter : FieldTypes::KnownTypes())
        if (getter().fullName == name) return &getter();
    const TypeInfo* info = engine::reflect::Find(name);
    if (!info || info->fullName != name) return nullptr;
    // Each class gets the kind and type id of engine::Object*, so objectId has to record which
    // class it is. Later additions to the deque leave this entry's address valid.
    ValueType& t = cache.classes.emplace_back(detail::Builtin(info->fullName, ValueKind::ENGINE_OBJECT, typeid(engine::Object*)));
    t.objectId = info->type;
    return &t;
}

}  // namespace

std::vector<ClassFieldsData> IntrospectionExtensions::GetPublicFields(const engine::Object* atype, BindingFlags flags,
                                                                      const std::vector<std::string>& fieldsToIgnore) {
    return GetAllFields(atype, flags, fieldsToIgnore);
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetAllFields(const engine::Object* atype, BindingFlags flags,
                                                                   const std::vector<std::string>& fieldsToIgnore) {
    std::vector<ClassFieldsData> out;
    if (!atype || !SelectsFields(flags)) return out;
    // With field a on the type and b on its base, the result is a, b, b, because the base level
    // lists b again. A data-form field is written out twice per record, once for its value and
    // once for its type.
    for (const TypeInfo* level = TypeOf(*atype); level; level = level->Base())
        for (const FieldDescription& f : FieldsSeenBy(*level))
            if (!Ignored(fieldsToIgnore, f.name)) out.emplace_back(f.name, f.get(*atype), f.type(*atype));
    return out;
}

std::optional<FieldDescription> IntrospectionExtensions::GetSpecificField(const engine::Object& obj,
                                                                          const std::string& name, BindingFlags flags) {
    if (!SelectsFields(flags)) return std::nullopt;
    for (const TypeInfo* level = TypeOf(obj); level; level = level->Base())
        for (FieldDescription& f : FieldsSeenBy(*level))
            if (f.name == name) return std::move(f);
    return std::nullopt;
}

bool IntrospectionExtensions::SetFieldValue(engine::Object& obj, const std::string& name, const std::any& value,
                                            BindingFlags flags) {
    const TypeInfo* type = TypeOf(obj);
    // False also covers an unregistered type and flags that select no fields, so it does not by
    // itself mean a wrong name. A failed conversion leaves as an exception instead.
    if (!type || !SelectsFields(flags)) return false;
    for (const FieldDescription& f : FieldsSeenBy(*type))
        if (f.name == name) {
            f.set(obj, value);
            return true;
        }
    return false;
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetPublicProperties(const engine::Object* atype,
                                                                          BindingFlags flags,
                                                                          const std::vector<std::string>& ignore) {
    return GetAllProperties(atype, flags, ignore);
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetAllProperties(const engine::Object*, BindingFlags,
                                                                       const std::vector<std::string>&) {
    // Returns at once without looking at the object, so a null one gives the same empty list.
    return {};
}

std::optional<FieldDescription> IntrospectionExtensions::GetSpecificProperty(const engine::Object&, const std::string&,
                                                                             BindingFlags) {
    return std::nullopt;
}

std::vector<const engine::reflect::MethodInfo*> IntrospectionExtensions::GetPublicMethods(
    const engine::Object* atype, BindingFlags flags, const std::vector<std::string>& ignore) {
    return GetAllMethods(atype, flags, ignore);
}

std::vector<const engine::reflect::MethodInfo*> IntrospectionExtensions::GetAllMethods(
    const engine::Object* atype, BindingFlags flags, const std::vector<std::string>& ignore) {
    std::vector<const engine::reflect::MethodInfo*> out;
    if (!atype || !SelectsFields(flags)) return out;
    // Each level adds only its own methods, so unlike in GetAllFields an inherited method appears
    // once. A name registered on both a type and its base appears twice, derived first.
    for (const TypeInfo* level = TypeOf(*atype); level; level = level->Base())
        for (const auto& m : level->methods)
            if (!Ignored(ignore, m.name)) out.push_back(&m);
    return out;
}

const engine::reflect::MethodInfo* IntrospectionExtensions::GetSpecificMethod(const TypeInfo& t,
                                                                              const std::string& name,
                                                                              BindingFlags flags) {
    if (!SelectsFields(flags)) return nullptr;
    // The method nearest to t hides one of the same name further up.
    for (const TypeInfo* level = &t; level; level = level->Base())
        for (const auto& m : level->methods)
            if (m.name == name) return &m;
    return nullptr;
}

const engine::reflect::MethodInfo* IntrospectionExtensions::GetMethod(const engine::Object& obj,
                                                                      const std::string& name, BindingFlags flags) {
    const TypeInfo* t = TypeOf(obj);
    return t ? GetSpecificMethod(*t, name, flags) : nullptr;
}

const ValueType* IntrospectionExtensions::GetTypeFromString(const std::string& typeName) {
    if (typeName.empty()) return nullptr;
    TypeCache& cache = Cache();
    // Held through Resolve, so two threads asking for one new name add a single entry. The mutex
    // is not recursive: nothing reached from Resolve may call GetTypeFromString again.
    std::lock_guard guard(cache.lock);
    if (const auto it = cache.byName.find(typeName); it != cache.byName.end()) return it->second;
    const ValueType* found = Resolve(typeName, cache);
    // A null result is kept as well, so a name asked for before its type is registered stays
    // unknown for the rest of the run.
    cache.byName.emplace(typeName, found);
    return found;
}

}  // namespace Velkor::Tools
