#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "framework/reflection/ValueType.h"

namespace Velkor::Tools {

// A data field seen with its C++ type: the engine's registry knows fields only as data, so
// types whose fields are copied by name (shop items) describe them here as well.
struct TypedField {
    std::string name;
    // Called on use, not at description: descriptions are made during static
    // initialisation, when the registry may not hold every type yet.
    const ValueType& (*type)() = nullptr;
    std::function<std::any(const engine::Object&)> get;
    // Converts the value first (ConvertTo), so it may throw InvalidCastError.
    std::function<void(engine::Object&, const std::any&)> set;
};

class FieldTypes {
public:
    static void Describe(std::type_index owner, TypedField field);
    static const TypedField* Find(std::type_index owner, std::string_view name);
    // Every value type a description names, for looking types up by name.
    static std::vector<const ValueType& (*)()> KnownTypes();

    template <class T, class M>
    static TypedField Make(std::string name, M T::*member) {
        TypedField f;
        f.name = std::move(name);
        f.type = &ValueTypeOf<M>;
        f.get = [member](const engine::Object& o) -> std::any {
            const M& value = static_cast<const T&>(o).*member;
            if constexpr (detail::RefOf<M>::value) return static_cast<engine::Object*>(value.Get());
            else return value;
        };
        f.set = [member](engine::Object& o, const std::any& v) { static_cast<T&>(o).*member = ConvertTo<M>(v); };
        return f;
    }
};

// Registers a type with the engine's registry and describes each field's C++ type beside
// it, in one statement:
//   const auto reg = Velkor::Tools::ReflectedType<Item, ShopItem>("Velkor.Shop.Item").Field("price", &Item::price);
template <class T, class Base>
class ReflectedType {
public:
    explicit ReflectedType(std::string fullName) : registrar_(engine::reflect::Register<T, Base>(std::move(fullName))) {}

    template <class M>
    ReflectedType& Field(std::string name, M T::*member) {
        registrar_.Field(name, member);
        FieldTypes::Describe(typeid(T), FieldTypes::Make(std::move(name), member));
        return *this;
    }
    // Methods and the rest go straight to the engine's registrar.
    engine::reflect::Registrar<T>& Engine() { return registrar_; }

private:
    engine::reflect::Registrar<T> registrar_;
};

}  // namespace Velkor::Tools
