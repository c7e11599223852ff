#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "framework/reflection/ValueType.h"

namespace Velkor::Tools {

// Scans of the engine's registry. Every scan walks all registered types on each call and
// caches nothing: they serve set-up code, not frames.
//
// The registry knows single inheritance and no interfaces. A class template's instances
// take part as generic types when they are registered under a name with its arguments in
// angle brackets ("Velkor.Tools.Pool<Ball>"); the part before "<" is their generic definition.
class TypesGetter {
public:
    using TypeList = std::vector<const engine::reflect::TypeInfo*>;

    // In registration order.
    static TypeList GetAllTypes();
    // Concrete types that are `type` or derive from it.
    static TypeList GetTypesThatImplementsInterface(const engine::reflect::TypeInfo& type);
    template <class T>
    static TypeList GetTypesThatImplementsInterface() {
        const auto* t = engine::reflect::Of<T>();
        return t ? GetTypesThatImplementsInterface(*t) : TypeList{};
    }
    template <class T>
    static TypeList GetTypesThatInheritFrom() {
        return GetTypesThatImplementsInterface<T>();
    }
    // Types whose direct base is an instance of the generic definition.
    static TypeList GetTypesThatImplementsGenericClass(const std::string& genericDefinition);
    // Types that pass through one of their interfaces; with no interfaces in the registry
    // this is always empty.
    static TypeList GetAllTypesImplementingOpenGenericInterface(const std::string& openGenericType);

    // One new instance of each type found, in order. Every type found must be creatable.
    template <class T>
    static std::vector<std::unique_ptr<T>> GetClassesThatImplementsInterface() {
        return CreateAll<T>(GetTypesThatImplementsInterface<T>());
    }
    template <class T>
    static std::vector<std::unique_ptr<T>> GetClassesThatInheritFrom() {
        return GetClassesThatImplementsInterface<T>();
    }
    template <class T>
    static std::vector<std::unique_ptr<T>> GetClassesThatImplementsGenericClass(const std::string& genericDefinition) {
        return CreateAll<T>(GetTypesThatImplementsGenericClass(genericDefinition));
    }

    // "Velkor.Shop.ShopItem" reads ShopItem, a nested "A.B+C" reads C, a list of Foo.Bar
    // reads List<Bar>.
    static std::string GetSimpleName(const engine::reflect::TypeInfo& t);
    static std::string GetSimpleName(const ValueType& t);
    static std::string GetSimpleName(const std::string& fullName, bool isList);

    // The part of a full name before its generic arguments; empty for a plain type.
    static std::string GenericDefinition(const std::string& fullName);
    static bool IsSubclassOfRawGeneric(const engine::reflect::TypeInfo& toCheck, const std::string& generic);

private:
    template <class T>
    static std::vector<std::unique_ptr<T>> CreateAll(const TypeList& types) {
        std::vector<std::unique_ptr<T>> out;
        for (const auto* t : types) {
            std::unique_ptr<engine::Object> made = t->Create();
            if (auto* typed = dynamic_cast<T*>(made.get())) {
                made.release();
                out.emplace_back(typed);
            }
        }
        return out;
    }
};

}  // namespace Velkor::Tools
