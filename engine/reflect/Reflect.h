#pragma once
// The registration API: every component's registration file includes this header, so it names
// the JSON type without the JSON library (its forward declaration only). Reading and writing
// values goes through the codecs of Codecs.h, whose leaves are compiled once in Codecs.cpp.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Component;
class Asset;
}  // namespace engine

namespace engine::reflect {

using Json = nlohmann::json;
struct TypeInfo;

// A value in a data file did not have the expected form. `pointer` is the JSON pointer
// of the bad value relative to where reading started; readers prepend as they unwind.
struct DataError : std::runtime_error {
    DataError(std::string pointer_, std::string expected_)
        : std::runtime_error("expected " + expected_), pointer(std::move(pointer_)), expected(std::move(expected_)) {}
    std::string pointer;
    std::string expected;
};

// What a reader needs to turn {"ref": id} and {"asset": "path"} into objects.
struct LoadContext {
    std::function<Object*(const Json& ref)> resolveRef;
    std::function<Object*(const std::string& path, const TypeInfo* expected)> resolveAsset;
};

// What a writer needs to turn object pointers back into references.
struct SaveContext {
    std::function<Json(const Object* target)> refFor;
};

// What copying a value from one live object to another needs: where a reference leads in the
// copy (the target itself when it lies outside what is copied; a reference the copy cannot
// keep throws DataError), and the contexts for values that copy through their data form.
struct CopyContext {
    std::function<Object*(Object* target)> counterpart;
    SaveContext save;
    LoadContext load;
};

struct FieldInfo {
    std::string name;
    std::function<void(Object&, const Json&, LoadContext&)> read;
    std::function<Json(const Object&, SaveContext&)> write;
    // Sets the field of `to` to what writing it from `from` and reading that back would give.
    std::function<void(const Object& from, Object& to, CopyContext&)> copy;
};

struct MethodInfo {
    std::string name;
    // The argument is null for methods without one.
    std::function<void(Object&, const Json& argument)> invoke;
};

struct TypeInfo {
    std::string fullName;
    std::string simpleName;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Object>()> factory;  // empty for abstract types
    bool isComponent = false;
    bool isAsset = false;
    std::vector<FieldInfo> fields;    // own fields, in declaration order
    std::vector<MethodInfo> methods;  // own methods

    const TypeInfo* Base() const;
    bool IsSubclassOf(const TypeInfo& other) const;  // true for the type itself
    // Kept until the registry changes: copies and descriptions ask for these per object.
    const std::vector<const FieldInfo*>& AllFields() const;  // base fields first
    // One field per name (the one FindField gives), in the order a data form's members come.
    const std::vector<const FieldInfo*>& FieldsByName() const;
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    bool IsConcrete() const { return static_cast<bool>(factory); }
    std::unique_ptr<Object> Create() const { return factory ? factory() : nullptr; }

    // What AllFields and FieldsByName hand out, and the registry version it was made at.
    struct FieldLists {
        std::vector<const FieldInfo*> all, byName;
        unsigned long long version = 0;
    };
    mutable FieldLists fieldLists;
};

// By full name ("Velkor.Services.X" or "Velkor::Services::X") or by simple name.
const TypeInfo* Find(std::string_view name);
const TypeInfo* Of(std::type_index type);
const TypeInfo* Of(const Object& object);
template <class T>
const TypeInfo* Of() {
    return Of(std::type_index(typeid(T)));
}
// Every registered subclass of `base` (itself excluded), in registration order.
std::vector<const TypeInfo*> SubclassesOf(const TypeInfo& base, bool concreteOnly = true);
// Calls a data-callable method by name on the object's type or its bases.
bool Invoke(Object& object, std::string_view method, const Json& argument);
bool Invoke(Object& object, std::string_view method);  // with a null argument

// The simple name of a full name: the last segment after '.', "::" or '+'.
std::string SimpleName(std::string_view fullName);

void RegisterType(std::unique_ptr<TypeInfo> info);
TypeInfo& Mutable(std::type_index type);

// ---- value codecs ----------------------------------------------------------------------
// Codec<T> reads and writes one value type. Modules specialise it for their value types with
//   static void Read(const Json& j, T& out, LoadContext& ctx);
//   static void Write(const T& v, Json& out, SaveContext& ctx);   // `out` arrives null
// An older codec whose Write returns its Json still works where the JSON library is included.
template <class T, class Enable = void>
struct Codec;

template <class T>
void ReadValue(const Json& j, T& out, LoadContext& ctx) {
    Codec<T>::Read(j, out, ctx);
}
template <class T>
void WriteInto(const T& v, Json& out, SaveContext& ctx) {
    if constexpr (requires { Codec<T>::Write(v, out, ctx); }) Codec<T>::Write(v, out, ctx);
    else out = Codec<T>::Write(v, ctx);
}
// `J` only defers the need for the complete JSON type to the files that call this.
template <class T, class J = Json>
J WriteValue(const T& v, SaveContext& ctx) {
    J out;
    WriteInto(v, out, ctx);
    return out;
}

// A JSON value on the heap, so that header code can hold one without the JSON library.
class ScratchJson {
public:
    ScratchJson();
    ~ScratchJson();
    ScratchJson(const ScratchJson&) = delete;
    ScratchJson& operator=(const ScratchJson&) = delete;
    Json& Value() { return *value_; }

private:
    std::unique_ptr<Json> value_;
};

// Codecs may give `static void Copy(const T& from, T& to, CopyContext& ctx)`, which must leave
// `to` as reading the written `from` would; the others copy through the data form itself.
template <class T>
void CopyValue(const T& from, T& to, CopyContext& ctx) {
    if constexpr (requires { Codec<T>::Copy(from, to, ctx); }) {
        Codec<T>::Copy(from, to, ctx);
    } else {
        ScratchJson data;
        WriteInto(from, data.Value(), ctx.save);
        ReadValue(data.Value(), to, ctx.load);
    }
}

using FieldReader = std::function<void(Object&, const Json&, LoadContext&)>;
using FieldWriter = std::function<void(const Object&, Json& out, SaveContext&)>;
using FieldCopier = std::function<void(const Object& from, Object& to, CopyContext&)>;
// Adds a field to `info`; data errors come out with the field's name in front of their pointer.
// Without a copier the field copies by writing and reading back.
void AddField(TypeInfo& info, std::string name, FieldReader read, FieldWriter write, FieldCopier copy = nullptr);
// A method's argument as the typed methods take it: the wrong kind reads as 0, "" or false.
int IntArgument(const Json& a);
float FloatArgument(const Json& a);
bool BoolArgument(const Json& a);
std::string TextArgument(const Json& a);  // a non-text value as its JSON text, null as ""

// ---- registration ----------------------------------------------------------------------

template <class T>
class Registrar {
public:
    Registrar(std::string fullName, std::type_index base) {
        auto info = std::make_unique<TypeInfo>();
        info->fullName = std::move(fullName);
        info->simpleName = SimpleName(info->fullName);
        info->type = typeid(T);
        info->baseType = base;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->factory = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        info->isComponent = std::is_base_of_v<Component, T>;
        info->isAsset = std::is_base_of_v<Asset, T>;
        RegisterType(std::move(info));
    }

    template <class M>
    Registrar& Field(std::string name, M T::*member) {
        AddField(
            Info(), std::move(name),
            [member](Object& o, const Json& j, LoadContext& ctx) { ReadValue(j, static_cast<T&>(o).*member, ctx); },
            [member](const Object& o, Json& out, SaveContext& ctx) {
                WriteInto(static_cast<const T&>(o).*member, out, ctx);
            },
            [member](const Object& from, Object& to, CopyContext& ctx) {
                CopyValue(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, ctx);
            });
        return *this;
    }

    // Data-callable methods: no argument, or one string, int, float or bool argument.
    Registrar& Method(std::string name, void (T::*fn)()) {
        return Add(std::move(name), [fn](T& t, const Json&) { (t.*fn)(); });
    }
    Registrar& Method(std::string name, void (T::*fn)(std::string)) {
        return Add(std::move(name), [fn](T& t, const Json& a) { (t.*fn)(TextArgument(a)); });
    }
    Registrar& Method(std::string name, void (T::*fn)(const std::string&)) {
        return Add(std::move(name), [fn](T& t, const Json& a) { (t.*fn)(TextArgument(a)); });
    }
    Registrar& Method(std::string name, void (T::*fn)(int)) {
        return Add(std::move(name), [fn](T& t, const Json& a) { (t.*fn)(IntArgument(a)); });
    }
    Registrar& Method(std::string name, void (T::*fn)(float)) {
        return Add(std::move(name), [fn](T& t, const Json& a) { (t.*fn)(FloatArgument(a)); });
    }
    Registrar& Method(std::string name, void (T::*fn)(bool)) {
        return Add(std::move(name), [fn](T& t, const Json& a) { (t.*fn)(BoolArgument(a)); });
    }
    Registrar& Invokable(std::string name, std::function<void(T&, const Json&)> fn) {
        return Add(std::move(name), std::move(fn));
    }

private:
    Registrar& Add(std::string name, std::function<void(T&, const Json&)> fn) {
        Info().methods.push_back({std::move(name), [fn](Object& o, const Json& a) { fn(static_cast<T&>(o), a); }});
        return *this;
    }
    static TypeInfo& Info() { return Mutable(typeid(T)); }
};

// In a .cpp: static const auto reg = engine::reflect::Register<Ball, engine::Behaviour>("Ball").Field(...);
template <class T, class Base>
Registrar<T> Register(std::string fullName) {
    static_assert(std::is_base_of_v<Base, T>);
    static_assert(std::is_base_of_v<Object, T>);
    return Registrar<T>(std::move(fullName), typeid(Base));
}

}  // namespace engine::reflect

#include "engine/reflect/Codecs.h"
