#pragma once
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "framework/reflection/ClassFieldsData.h"
#include "framework/reflection/ValueType.h"

namespace Velkor::Tools {

// Which members a lookup selects. The registry holds public instance data fields only, so
// a lookup finds fields when it asks for both INSTANCE and PUBLIC.
enum class BindingFlags : int { DEFAULT = 0, INSTANCE = 4, STATIC = 8, PUBLIC = 16, NON_PUBLIC = 32 };
constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
    return static_cast<BindingFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(BindingFlags flags, BindingFlags flag) {
    return (static_cast<int>(flags) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A field of an object's type as the helpers see it: its type, and a typed read and write.
// Fields described with ReflectedType carry their C++ type; other registered fields are
// read through their data form, their type taken from the value they hold.
struct FieldDescription {
    std::string name;
    const engine::reflect::TypeInfo* declaringType = nullptr;
    std::function<const ValueType&(const engine::Object&)> type;
    std::function<std::any(const engine::Object&)> get;
    // Converts the value to the field's type first; throws InvalidCastError when it cannot.
    std::function<void(engine::Object&, const std::any&)> set;
};

class IntrospectionExtensions {
public:
    static std::vector<ClassFieldsData> GetPublicFields(const engine::Object* atype, BindingFlags flags,
                                                        const std::vector<std::string>& fieldsToIgnore);
    // One record per field, the object's own type first, then each base type in turn. An
    // inherited field is listed again at each level that sees it; callers get every entry.
    static std::vector<ClassFieldsData> GetAllFields(const engine::Object* atype, BindingFlags flags,
                                                     const std::vector<std::string>& fieldsToIgnore);
    static std::optional<FieldDescription> GetSpecificField(const engine::Object& obj, const std::string& name,
                                                            BindingFlags flags);
    // False when the object's type has no such field; otherwise converts and sets it.
    static bool SetFieldValue(engine::Object& obj, const std::string& name, const std::any& value,
                              BindingFlags flags);

    // The registry describes no properties: these walk the chain and find none.
    static std::vector<ClassFieldsData> GetPublicProperties(const engine::Object* atype, BindingFlags flags,
                                                            const std::vector<std::string>& propertiesToIgnore);
    static std::vector<ClassFieldsData> GetAllProperties(const engine::Object* atype, BindingFlags flags,
                                                         const std::vector<std::string>& propertiesToIgnore);
    static std::optional<FieldDescription> GetSpecificProperty(const engine::Object& obj, const std::string& name,
                                                               BindingFlags flags);

    static std::vector<const engine::reflect::MethodInfo*> GetPublicMethods(const engine::Object* atype,
                                                                           BindingFlags flags,
                                                                           const std::vector<std::string>& ignore);
    static std::vector<const engine::reflect::MethodInfo*> GetAllMethods(const engine::Object* atype,
                                                                        BindingFlags flags,
                                                                        const std::vector<std::string>& ignore);
    static const engine::reflect::MethodInfo* GetSpecificMethod(const engine::reflect::TypeInfo& t,
                                                                const std::string& name, BindingFlags flags);
    static const engine::reflect::MethodInfo* GetMethod(const engine::Object& obj, const std::string& name,
                                                        BindingFlags flags);

    // Any thread. Each name is resolved once, misses included: resolving scans every
    // described and registered type.
    static const ValueType* GetTypeFromString(const std::string& typeName);
    static bool IsList(const ValueType& type) { return type.IsList(); }
};

}  // namespace Velkor::Tools
