/*
 * Holds one named value whose type is known only at run time. The type is kept as a string and
 * resolved again on each access; SetValue and GetValue switch on its kind to choose the member
 * that stores the value. Kinds without a member of their own, and types that do not resolve, use
 * the raw std::any in _otherTypes. ToString and LogMismatch put the content or a type conflict
 * into words.
 */
#include "framework/reflection/ClassFieldsData.h"

#include <charconv>

#include "engine/core/Object.h"
#include "framework/logging/ShellLog.h"
#include "framework/reflection/IntrospectionExtensions.h"

namespace Velkor::Tools {

namespace {

// any_cast accepts only the identical type and converts nothing: an int32_t 3 for a float field
// throws instead of becoming 3.0, and so does an empty value.
template <class T>
T Exactly(const std::any& v, const ValueType& type) {
    const T* typed = std::any_cast<T>(&v);
    if (!typed) throw InvalidCastError("a " + type.Name() + " field needs a " + type.Name() + " value");
    return *typed;
}

template <class F>
std::string Shortest(F v) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// The value's own C++ type decides the text; the declared type is consulted only when none of the
// known ones match, giving an enum's number or else the type's full name.
std::string TextOfValue(const std::any& v, const ValueType* type) {
    if (!v.has_value()) return "null";
    if (const auto* i = std::any_cast<int32_t>(&v)) return std::to_string(*i);
    if (const auto* l = std::any_cast<int64_t>(&v)) return std::to_string(*l);
    if (const auto* u = std::any_cast<uint32_t>(&v)) return std::to_string(*u);
    if (const auto* f = std::any_cast<float>(&v)) return Shortest(*f);
    if (const auto* d = std::any_cast<double>(&v)) return Shortest(*d);
    if (const auto* b = std::any_cast<bool>(&v)) return *b ? "True" : "False";
    if (const auto* s = std::any_cast<std::string>(&v)) return *s;
    if (const auto* v2 = std::any_cast<engine::Vector2>(&v)) return "(" + Shortest(v2->x) + ", " + Shortest(v2->y) + ")";
    if (const auto* v3 = std::any_cast<engine::Vector3>(&v))
        return "(" + Shortest(v3->x) + ", " + Shortest(v3->y) + ", " + Shortest(v3->z) + ")";
    if (const auto* o = std::any_cast<engine::Object*>(&v)) return *o ? (*o)->Name() : "null";
    if (type && type->kind == ValueKind::ENUM && type->toInteger) return std::to_string(type->toInteger(v));
    return type ? type->fullName : "null";
}

}  // namespace

ClassFieldsData::ClassFieldsData(std::string name_, std::any value, const ValueType& type) : name(std::move(name_)) {
    // SetValue picks the member to fill through type(), so the type must be set first.
    setType(type);
    SetValue(value);
}

// Null when the stored name does not resolve; callers here check for that.
const ValueType* ClassFieldsData::type() const { return IntrospectionExtensions::GetTypeFromString(_type); }

void ClassFieldsData::SetValue(const std::any& v) {
    // Stored before any cast, as this is the only copy for an unresolved type, a list or another
    // kind. If a cast below throws, the typed member that GetValue reads keeps its former value.
    _otherTypes = v;
    const ValueType* t = type();
    if (!t) return;
    switch (t->kind) {
    case ValueKind::INT: _int = Exactly<int32_t>(v, *t); break;
    case ValueKind::FLOAT: _float = Exactly<float>(v, *t); break;
    case ValueKind::DOUBLE: _double = Exactly<double>(v, *t); break;
    case ValueKind::LONG: _long = Exactly<int64_t>(v, *t); break;
    case ValueKind::UINT: _uint = Exactly<uint32_t>(v, *t); break;
    case ValueKind::STRING:
        // The flag tells a null string from an empty one: null comes back as an empty std::any, ""
        // as a string.
        stringIsNull_ = !v.has_value();
        _string = stringIsNull_ ? std::string() : Exactly<std::string>(v, *t);
        break;
    case ValueKind::BOOL: _bool = Exactly<bool>(v, *t); break;
    // No value means a null object. Otherwise the value must hold exactly engine::Object*; a
    // pointer to a derived class throws.
    case ValueKind::ENGINE_OBJECT: _engineObject = v.has_value() ? Exactly<engine::Object*>(v, *t) : nullptr; break;
    case ValueKind::VECTOR2: _vector2 = Exactly<engine::Vector2>(v, *t); break;
    case ValueKind::VECTOR3: _vector3 = Exactly<engine::Vector3>(v, *t); break;
    case ValueKind::ENUM:
        // Unlike the kinds above, an empty value or one of another type is ignored without an
        // error and the former number stays.
        if (v.has_value() && t->toInteger && v.type() == t->id) _enum = t->toInteger(v);
        break;
    case ValueKind::LIST:
    case ValueKind::OTHER: break;
    }
}

std::any ClassFieldsData::GetValue() const {
    const ValueType* t = type();
    if (!t) return _otherTypes;
    switch (t->kind) {
    case ValueKind::INT: return _int;
    case ValueKind::FLOAT: return _float;
    case ValueKind::DOUBLE: return _double;
    case ValueKind::LONG: return _long;
    case ValueKind::UINT: return _uint;
    case ValueKind::BOOL: return _bool;
    case ValueKind::VECTOR2: return _vector2;
    case ValueKind::VECTOR3: return _vector3;
    case ValueKind::STRING: return stringIsNull_ ? std::any() : std::any(_string);
    case ValueKind::ENGINE_OBJECT: return _engineObject.Get();
    // Without a converter the caller receives the bare number rather than the enum type.
    case ValueKind::ENUM: return t->fromInteger ? t->fromInteger(_enum) : std::any(_enum);
    case ValueKind::LIST:
    case ValueKind::OTHER: break;
    }
    return _otherTypes;
}

std::string ClassFieldsData::ToString() const {
    const ValueType* t = type();
    // An unresolved type is shown by the part after its last dot, so "Game.Items.Sword" reads
    // "Sword"; a name without a dot is shown whole.
    const std::string typeName = t ? t->Name() : (_type.rfind('.') == std::string::npos ? _type : _type.substr(_type.rfind('.') + 1));
    return typeName + " " + name + " = " + TextOfValue(GetValue(), t);
}

// Only writes the line, which as an error ignores the Shop switch; what to return is left to the
// caller.
void ClassFieldsData::LogMismatch(const ValueType* stored, const ValueType& requested) {
    const std::string storedName = stored ? stored->Name() : "null";
    ShellLog::LogError(LogSource::Shop, "Data is of type \"" + storedName + "\" and the requested type is \"" +
                                            requested.Name() + "\"... returning default(" + storedName + ")");
}

}  // namespace Velkor::Tools
