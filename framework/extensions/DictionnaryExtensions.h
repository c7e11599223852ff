/*
 * Combines, prints and empties ordered maps, and turns string-keyed maps into JSON objects.
 * Pointer and reference overloads share one body, so absence is handled in a single place: adding
 * throws, text gives nullopt and JSON gives an empty handle. No state is kept here; results are
 * built fresh, except where a map taken by non-const reference is changed in place.
 */
#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/containers/OrderedMap.h"
#include "framework/extensions/TextOf.h"
#include "framework/json/JSON.h"
#include "framework/json/JSONFromObject.h"

// Map helpers and maps to JSON. The name is spelled so.
namespace Velkor::Tools::Extensions {

class DictionnaryExtensions {
public:
    template <class K, class V>
    using Map = Velkor::Tools::OrderedMap<K, V>;

    // Every key of every map in order of first appearance, with the first map's value.
    template <class K, class V>
    static Map<K, V> Fuse(const std::vector<Map<K, V>>& maps) {
        Map<K, V> out;
        for (const auto& m : maps) {
            for (const auto& [k, v] : m) {
                if (!out.ContainsKey(k)) out.Add(k, v);
            }
        }
        return out;
    }

    // Adds other's pairs to dict in other's order. With dict {a:1} and other {a:5, b:2}, the
    // result is {a:1, b:2} without replace and {a:5, b:2} with it. An absent other throws before
    // dict is touched.
    template <class K, class V>
    static void Add(Map<K, V>& dict, const Map<K, V>* other, bool replace) {
        if (!other) throw std::invalid_argument("DictionnaryExtensions.Add: other is absent");
        for (const auto& [k, v] : *other) {
            if (!dict.ContainsKey(k)) {
                dict.Add(k, v);
            } else if (replace) {
                dict.Set(k, v);
            }
        }
    }
    template <class K, class V>
    static void Add(Map<K, V>& dict, const Map<K, V>& other, bool replace) {
        Add(dict, &other, replace);
    }

    template <class K, class V>
    static std::string GetString(const Map<K, V>& dir) {
        // An empty map gives this header alone. Each pair then starts with its own line break, so
        // the text never ends in one.
        std::string s = "Directory<" + TypeName<K>() + ", " + TypeName<V>() + "> :";
        for (const auto& [k, v] : dir) s += "\nKey : " + TextOf(k) + " - Value : " + TextOf(v);
        return s;
    }
    template <class K, class V>
    static std::optional<std::string> GetString(const Map<K, V>* dir) {
        return dir ? std::optional<std::string>(GetString(*dir)) : std::nullopt;
    }

    template <class K, class T>
    static void DeepClear(Map<K, std::vector<T>>& dir) {
        // The keys stay, each with an empty list, so code that looks a key up afterwards still
        // finds it.
        for (auto& [k, list] : dir) list.clear();
    }

    // Each value through JSONNode.FromObject; null-like nodes (unsupported types, absent
    // values) are skipped and the object's Add drops empty texts.
    template <class V>
    static Velkor::Libs::JSON::JSONObjectPtr ConvertToJSON(const Map<std::string, V>* dictionary) {
        namespace json = Velkor::Libs::JSON;
        // An absent map gives an empty handle, while a map with no pairs gives an object with no
        // members; callers can tell the two apart.
        if (!dictionary) return {};
        auto obj = json::JSONObject::Make();
        for (const auto& [k, v] : *dictionary) {
            json::JSONNodePtr node = json::FromObject(v);
            if (!node.IsNullLike()) obj->Add(k, node);
        }
        return obj;
    }
    template <class V>
    static Velkor::Libs::JSON::JSONObjectPtr ConvertToJSON(const Map<std::string, V>& dictionary) {
        return ConvertToJSON(&dictionary);
    }

    // Lists of records: one array of ToJSON() per key (an empty list gives an empty array).
    template <class T>
    static Velkor::Libs::JSON::JSONObjectPtr ConvertToJSON(const Map<std::string, std::vector<Velkor::Libs::JSON::JSONPtr<T>>>& dictionary) {
        namespace json = Velkor::Libs::JSON;
        auto obj = json::JSONObject::Make();
        for (const auto& [k, list] : dictionary) {
            auto array = json::JSONArray::Make();
            for (const auto& record : list) {
                // One null record abandons the whole conversion: the exception leaves before obj
                // is returned, so no partial object reaches the caller.
                if (!record) throw std::invalid_argument("DictionnaryExtensions.ConvertToJSON: absent record");
                array->Add(json::JSONNodePtr(record->ToJSON()));
            }
            obj->Add(k, array);
        }
        return obj;
    }
};

}  // namespace Velkor::Tools::Extensions
