#pragma once
#include <functional>
#include <string>
#include <utility>

#include "engine/reflect/Reflect.h"
#include "framework/containers/OrderedMap.h"

namespace Velkor::Services {

// A text-keyed dictionary that settings assets can hold. Data files list it as
// [{"key": ..., "value": ...}, ...] so the editor's order survives (a JSON object's members
// come back sorted); an object is read too, in its sorted order.
template <class V>
class SerializedDictionary : public Velkor::Tools::OrderedMap<std::string, V> {
public:
    using Velkor::Tools::OrderedMap<std::string, V>::OrderedMap;
};

}  // namespace Velkor::Services

namespace engine::reflect {

// Reading the pairs list and its errors lives out of line (Codecs of this folder), so
// a settings asset's registration needs no JSON library.
void ReadDictionaryPairs(const Json& j, const std::function<void(const std::string& key, const Json* value)>& add);

template <class V>
struct Codec<Velkor::Services::SerializedDictionary<V>> {
    static void Read(const Json& j, Velkor::Services::SerializedDictionary<V>& out, LoadContext& ctx) {
        Velkor::Services::SerializedDictionary<V> items;
        ReadDictionaryPairs(j, [&](const std::string& key, const Json* value) {
            V item{};
            if (value) ReadValue(*value, item, ctx);
            items.Set(key, std::move(item));
        });
        out = std::move(items);
    }
    static void Write(const Velkor::Services::SerializedDictionary<V>& map, Json& out, SaveContext& ctx) {
        io::MakeArray(out);
        for (const auto& [k, v] : map) {
            Json& pair = io::Append(out);
            io::MakeObject(pair);
            WriteInto(k, io::Member(pair, "key"), ctx);
            WriteInto(v, io::Member(pair, "value"), ctx);
        }
    }
};

}  // namespace engine::reflect
