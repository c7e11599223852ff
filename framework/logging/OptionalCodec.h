#pragma once
#include <optional>

#include "engine/reflect/Reflect.h"

namespace engine::reflect {

// A field that may be absent from the data: JSON null (or no key) leaves it empty.
template <class T>
struct Codec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& out, LoadContext& ctx) {
        if (io::IsNull(j)) {
            out.reset();
            return;
        }
        T value{};
        ReadValue(j, value, ctx);
        out = std::move(value);
    }
    static void Write(const std::optional<T>& v, Json& out, SaveContext& ctx) {
        if (v) WriteInto(*v, out, ctx);
        else io::SetNull(out);
    }
};

}  // namespace engine::reflect
