#pragma once
#include <optional>

#include "engine/reflect/Reflect.h"

namespace engine::reflect {

// A field that may be absent from the data: JSON null (or no key) leaves it empty.
template <class T>
struct Codec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        T value{};
        ReadValue(j, value, ctx);
        out = std::move(value);
    }
    static Json Write(const std::optional<T>& v, SaveContext& ctx) { return v ? WriteValue(*v, ctx) : Json(); }
};

}  // namespace engine::reflect
