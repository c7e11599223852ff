#pragma once
#include <any>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "framework/singletons/TypeName.h"

namespace Velkor::Tools {

// Which typed slot of a field record a value lives in.
enum class ValueKind { INT, FLOAT, DOUBLE, LONG, UINT, STRING, BOOL, LIST, ENGINE_OBJECT, VECTOR2, VECTOR3, ENUM, OTHER };

// The description of one value type as field records store it. Values travel as std::any
// holding the C++ type itself, except engine objects, which travel as engine::Object*.
struct ValueType {
    std::string fullName;
    ValueKind kind = ValueKind::OTHER;
    std::type_index id = typeid(void);
    // For engine objects: the C++ type of the object, looked up in the registry on use
    // (field descriptions are made during static initialisation, before every type is in).
    std::type_index objectId = typeid(void);

    // For enumerations: the value as an integer and back.
    int64_t (*toInteger)(const std::any&) = nullptr;
    std::any (*fromInteger)(int64_t) = nullptr;

    const engine::reflect::TypeInfo* ObjectType() const { return engine::reflect::Of(objectId); }
    // The last "." piece of the full name ("Int32", "Texture"); lists read List<Element>.
    std::string Name() const;
    bool IsList() const { return kind == ValueKind::LIST; }
    // Equal, or both engine objects with one type deriving from the other.
    bool IsRelatedTo(const ValueType& other) const;
};

// "List[Velkor.Shop.Item]" reads List<Item>.
std::string ListSimpleName(const std::string& fullName);

// A value that the target type cannot be made from.
struct InvalidCastError : std::logic_error {
    using std::logic_error::logic_error;
};

namespace detail {
template <class M>
struct VectorOf : std::false_type {};
template <class E>
struct VectorOf<std::vector<E>> : std::true_type {
    using Element = E;
};
template <class M>
struct RefOf : std::false_type {};
template <class T>
struct RefOf<engine::Ref<T>> : std::true_type {
    using Target = T;
};
// The object type a reference or an object pointer points at.
template <class M>
struct ObjectTarget {
    using type = std::remove_cv_t<std::remove_pointer_t<M>>;
};
template <class T>
struct ObjectTarget<engine::Ref<T>> {
    using type = T;
};
template <class M>
constexpr bool IsObjectPointer = std::is_pointer_v<M> && std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<M>>>;

template <class M>
ValueType Describe();
}  // namespace detail

// One description per C++ type, made on first use.
template <class M>
const ValueType& ValueTypeOf() {
    static const ValueType type = detail::Describe<M>();
    return type;
}

namespace detail {

ValueType Builtin(std::string name, ValueKind kind, std::type_index id);

template <class M>
ValueType Describe() {
    if constexpr (std::is_same_v<M, int32_t>) return Builtin("Int32", ValueKind::INT, typeid(M));
    else if constexpr (std::is_same_v<M, float>) return Builtin("Single", ValueKind::FLOAT, typeid(M));
    else if constexpr (std::is_same_v<M, double>) return Builtin("Double", ValueKind::DOUBLE, typeid(M));
    else if constexpr (std::is_same_v<M, int64_t>) return Builtin("Int64", ValueKind::LONG, typeid(M));
    else if constexpr (std::is_same_v<M, uint32_t>) return Builtin("UInt32", ValueKind::UINT, typeid(M));
    else if constexpr (std::is_same_v<M, std::string>) return Builtin("String", ValueKind::STRING, typeid(M));
    else if constexpr (std::is_same_v<M, bool>) return Builtin("Boolean", ValueKind::BOOL, typeid(M));
    else if constexpr (std::is_same_v<M, engine::Vector2>) return Builtin("engine.Vector2", ValueKind::VECTOR2, typeid(M));
    else if constexpr (std::is_same_v<M, engine::Vector3>) return Builtin("engine.Vector3", ValueKind::VECTOR3, typeid(M));
    else if constexpr (std::is_same_v<M, engine::Vector4>) return Builtin("engine.Vector4", ValueKind::OTHER, typeid(M));
    else if constexpr (std::is_same_v<M, engine::Color>) return Builtin("engine.Color", ValueKind::OTHER, typeid(M));
    else if constexpr (std::is_same_v<M, engine::reflect::Json>) return Builtin("engine.reflect.Json", ValueKind::OTHER, typeid(M));
    else if constexpr (VectorOf<M>::value)
        return Builtin("List[" + ValueTypeOf<typename VectorOf<M>::Element>().fullName + "]", ValueKind::LIST, typeid(M));
    else if constexpr (RefOf<M>::value || IsObjectPointer<M>) {
        using Target = typename ObjectTarget<M>::type;
        ValueType t = Builtin(FullTypeName(typeid(Target)), ValueKind::ENGINE_OBJECT, typeid(engine::Object*));
        t.objectId = typeid(Target);
        return t;
    } else if constexpr (std::is_base_of_v<engine::Object, M>) {
        ValueType t = Builtin(FullTypeName(typeid(M)), ValueKind::ENGINE_OBJECT, typeid(engine::Object*));
        t.objectId = typeid(M);
        return t;
    } else if constexpr (std::is_enum_v<M>) {
        ValueType t = Builtin(FullTypeName(typeid(M)), ValueKind::ENUM, typeid(M));
        t.toInteger = [](const std::any& v) { return static_cast<int64_t>(std::any_cast<M>(v)); };
        t.fromInteger = [](int64_t v) { return std::any(static_cast<M>(v)); };
        return t;
    }
    else return Builtin(FullTypeName(typeid(M)), ValueKind::OTHER, typeid(M));
}

// Any number, boolean or numeric text as a double, for conversions between them.
bool ReadNumber(const std::any& v, double& out);
std::string NumberText(double v);

}  // namespace detail

// Converts a value to M the way a field setter does: the same type as is; numbers, booleans,
// enums and their texts into one another; an engine object into a reference of its type;
// an absent value into M's empty value. Anything else is an InvalidCastError.
template <class M>
M ConvertTo(const std::any& v) {
    if (!v.has_value()) return M{};
    if (const M* same = std::any_cast<M>(&v)) return *same;
    if constexpr (detail::RefOf<M>::value || detail::IsObjectPointer<M>) {
        if (const auto* object = std::any_cast<engine::Object*>(&v)) {
            using Target = typename detail::ObjectTarget<M>::type;
            auto* typed = dynamic_cast<Target*>(*object);
            if (*object && !typed) throw InvalidCastError("the object is not a " + ValueTypeOf<M>().Name());
            return M(typed);
        }
    } else if constexpr (std::is_arithmetic_v<M> || std::is_enum_v<M>) {
        double number = 0.0;
        if (detail::ReadNumber(v, number)) {
            if constexpr (std::is_same_v<M, bool>) return number != 0.0;
            else if constexpr (std::is_floating_point_v<M>) return static_cast<M>(number);
            else return static_cast<M>(static_cast<int64_t>(std::nearbyint(number)));
        }
    } else if constexpr (std::is_same_v<M, std::string>) {
        double number = 0.0;
        if (detail::ReadNumber(v, number)) {
            if (const bool* b = std::any_cast<bool>(&v)) return *b ? "True" : "False";
            return detail::NumberText(number);
        }
    }
    throw InvalidCastError("cannot convert the value to " + ValueTypeOf<M>().Name());
}

}  // namespace Velkor::Tools
