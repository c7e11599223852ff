/*
 * Holds each JSON value behind a shared immutable handle: copying a JsonValue shares it, while the
 * constructors and codecs that take JSON make their own copy.
 */
#include "engine/reflect/JsonValue.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace engine::reflect {

JsonValue::JsonValue(const Json& value) : value_(std::make_shared<const Json>(value)) {}
// Text becomes a JSON string and is not parsed, so "5" stays the text "5".
JsonValue::JsonValue(const char* text) : value_(std::make_shared<const Json>(text)) {}
JsonValue::JsonValue(std::string text) : value_(std::make_shared<const Json>(std::move(text))) {}

const Json& JsonValue::Get() const {
    // Static, so the reference returned for an empty handle outlives the call.
    static const Json null;
    return value_ ? *value_ : null;
}

void Codec<JsonValue>::Read(const Json& j, JsonValue& out, LoadContext&) { out = JsonValue(j); }
void Codec<JsonValue>::Write(const JsonValue& v, Json& out, SaveContext&) { out = v.Get(); }
void Codec<JsonValue>::Copy(const JsonValue& from, JsonValue& to, CopyContext&) { to = JsonValue(from.Get()); }

void Codec<Json>::Read(const Json& j, Json& out, LoadContext&) { out = j; }
void Codec<Json>::Write(const Json& v, Json& out, SaveContext&) { out = v; }
void Codec<Json>::Copy(const Json& from, Json& to, CopyContext&) { to = from; }

}  // namespace engine::reflect
