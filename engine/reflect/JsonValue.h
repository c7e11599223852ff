#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/reflect/Reflect.h"

namespace engine::reflect {

// A JSON value kept as written, such as a bound call's argument. It sits behind a shared,
// immutable handle so that the headers of types holding one need only the JSON declaration.
class JsonValue {
public:
    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(const Json& value);
    JsonValue(const char* text);
    JsonValue(std::string text);

    const Json& Get() const;  // null when empty

private:
    std::shared_ptr<const Json> value_;
};

template <>
struct Codec<JsonValue> {
    static void Read(const Json& j, JsonValue& out, LoadContext&);
    static void Write(const JsonValue& v, Json& out, SaveContext&);
    static void Copy(const JsonValue& from, JsonValue& to, CopyContext&);
};

// Any JSON value, kept as written.
template <>
struct Codec<Json> {
    static void Read(const Json& j, Json& out, LoadContext&);
    static void Write(const Json& v, Json& out, SaveContext&);
    static void Copy(const Json& from, Json& to, CopyContext&);
};

}  // namespace engine::reflect
