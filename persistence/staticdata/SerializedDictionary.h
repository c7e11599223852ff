#pragma once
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

template <class V>
struct Codec<Velkor::Services::SerializedDictionary<V>> {
    static void Read(const Json& j, Velkor::Services::SerializedDictionary<V>& out, LoadContext& ctx) {
        Velkor::Services::SerializedDictionary<V> items;
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) items.Set(it.key(), ReadOne(it.value(), "/" + it.key(), ctx));
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) {
                const std::string at = "/" + std::to_string(i);
                const Json& pair = j[i];
                if (!pair.is_object() || !pair.contains("key") || !pair["key"].is_string())
                    throw DataError(at, "a {\"key\": text, \"value\": ...} pair");
                items.Set(pair["key"].get<std::string>(),
                          pair.contains("value") ? ReadOne(pair["value"], at + "/value", ctx) : V{});
            }
        } else if (!j.is_null()) {
            Fail("a list of key and value pairs");
        }
        out = std::move(items);
    }
    static Json Write(const Velkor::Services::SerializedDictionary<V>& map, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& [k, v] : map) out.push_back(Json{{"key", k}, {"value", WriteValue(v, ctx)}});
        return out;
    }

private:
    static V ReadOne(const Json& j, const std::string& at, LoadContext& ctx) {
        V value{};
        try {
            ReadValue(j, value, ctx);
        } catch (DataError& e) {
            throw DataError(at + e.pointer, e.expected);
        }
        return value;
    }
};

}  // namespace engine::reflect
