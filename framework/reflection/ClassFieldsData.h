#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/reflection/ValueType.h"

namespace Velkor::Tools {

// One field captured by name: its type's stored name and its value, in the slot of its
// kind, so that values can be kept in an asset and written into another object later.
class ClassFieldsData {
public:
    ClassFieldsData() = default;
    ClassFieldsData(std::string name, std::any value, const ValueType& type);

    std::string name;
    int32_t _int = 0;
    float _float = 0.f;
    double _double = 0.0;
    int64_t _long = 0;
    uint32_t _uint = 0;
    std::string _string;
    bool _bool = false;
    engine::Ref<engine::Object> _engineObject;
    engine::Vector2 _vector2{0.f, 0.f};
    engine::Vector3 _vector3{0.f, 0.f, 0.f};
    int64_t _enum = 0;
    // Every value ever set, whatever its kind; the value itself for lists and other types.
    // Not stored with the asset.
    std::any _otherTypes;
    std::string _type;

    // Throws InvalidCastError when a number, boolean or vector type gets a value of
    // another type (or none).
    void SetValue(const std::any& value);
    std::any GetValue() const;
    // The value as T when the stored type is T or related to it; otherwise logs a
    // type-mismatch error and returns T's empty value.
    template <class T>
    T GetValue() const;

    // The stored type, looked up by its name; null when no type has that name.
    const ValueType* type() const;
    void setType(const ValueType& t) { _type = t.fullName; }

    std::string ToString() const;
    static bool IsList(const ValueType& t) { return t.IsList(); }

    template <class D>
    static void Describe(D& d) {
        d.Field("name", &ClassFieldsData::name);
        d.Field("_int", &ClassFieldsData::_int);
        d.Field("_float", &ClassFieldsData::_float);
        d.Field("_double", &ClassFieldsData::_double);
        d.Field("_long", &ClassFieldsData::_long);
        d.Field("_uint", &ClassFieldsData::_uint);
        d.Field("_string", &ClassFieldsData::_string);
        d.Field("_bool", &ClassFieldsData::_bool);
        d.Field("_engineObject", &ClassFieldsData::_engineObject);
        d.Field("_vector2", &ClassFieldsData::_vector2);
        d.Field("_vector3", &ClassFieldsData::_vector3);
        d.Field("_enum", &ClassFieldsData::_enum);
        d.Field("_type", &ClassFieldsData::_type);
    }

private:
    static void LogMismatch(const ValueType* stored, const ValueType& requested);
    // A string set as absent prints as "null" and reads back as absent.
    bool stringIsNull_ = false;
};

template <class T>
T ClassFieldsData::GetValue() const {
    const ValueType& requested = ValueTypeOf<T>();
    const ValueType* stored = type();
    if (!stored || !stored->IsRelatedTo(requested)) {
        LogMismatch(stored, requested);
        return T{};
    }
    if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(_enum);
    } else if constexpr (detail::IsObjectPointer<T>) {
        return dynamic_cast<T>(_engineObject.Get());
    } else if constexpr (detail::RefOf<T>::value) {
        return T::FromObject(_engineObject.Get());
    } else {
        const std::any value = GetValue();
        const T* typed = std::any_cast<T>(&value);
        return typed ? *typed : T{};
    }
}

}  // namespace Velkor::Tools
