/*
 * Moves records between JSON containers and C++ lists or maps. The ConvertInto family builds a new
 * record from each JSON object through Init, or writes records out through ToJSON. The SetInto
 * family works with nodes that already are records: it casts them out of a container, or stores
 * the records themselves in one. Merging and texture conversion are defined in the source file.
 */
#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/containers/OrderedMap.h"
#include "framework/json/JSON.h"
#include "framework/json/JSONBasedClass.h"

// Record lists and maps to and from JSON, merging and fusing. An absent
// list is std::nullopt; list arguments that may be absent are taken by pointer.
namespace engine {
// Only declared here, so code that receives the unique_ptr from ConvertToTexture2D must include
// the full texture header to be able to destroy it.
class Texture2D;
}

namespace Velkor::Tools::Extensions {

namespace json = Velkor::Libs::JSON;

template <class T>
using RecordList = std::vector<json::JSONPtr<T>>;
template <class T>
using RecordMap = Velkor::Tools::OrderedMap<std::string, json::JSONPtr<T>>;

class JSONExtensions {
public:
    // Always returns a record: when the JSON is null-like, Init is skipped and the record stays as
    // MakeNode built it. The id goes to Init unchanged; list conversions pass nullopt and
    // ConvertIntoDictionary passes the member's key.
    template <class T>
    static json::JSONPtr<T> ConvertInto(const json::JSONObjectPtr& jsonObject, const std::optional<std::string>& id) {
        auto record = json::MakeNode<T>();
        if (!jsonObject.IsNullLike()) {
            record->Init(jsonObject, id);
        }
        return record;
    }

    // A null record becomes an empty object, so the result can be used without a null test.
    template <class T>
    static json::JSONObjectPtr ToJSONSecure(const json::JSONPtr<T>& obj) {
        return obj ? obj->ToJSON() : json::JSONObject::Make();
    }

    // Writes each record back into the array in place of its element.
    template <class T>
    static std::optional<RecordList<T>> ConvertIntoList(const json::JSONArrayPtr& array) {
        if (array.IsAbsent()) {
            return std::nullopt;
        }
        RecordList<T> list;
        for (int i = 0; i < array.Count(); ++i) {
            auto record = ConvertInto<T>(array->Get(i).AsObject(), std::nullopt);
            // Must come before the move below, which leaves record empty. Array and list then
            // refer to the same record, so a later SetIntoList on this array can cast it back out.
            array->Set(i, json::JSONNodePtr(record));
            list.push_back(std::move(record));
        }
        return list;
    }

    template <class T>
    static RecordList<T> SetIntoList(const json::JSONArrayPtr& array) {
        Require(array, "SetIntoList: array");
        RecordList<T> list;
        for (const auto& child : array) {
            // Elements that are not a T are skipped, so the list can be shorter than the array and
            // its positions need not match.
            if (auto r = child.template Cast<T>()) list.push_back(std::move(r));
        }
        return list;
    }

    // Both an absent list and an empty one give an empty array. Null items are left out, so
    // positions can shift: {r1, null, r2} gives two elements.
    template <class T>
    static json::JSONArrayPtr ConvertIntoJSONArray(const RecordList<T>* list) {
        auto array = json::JSONArray::Make();
        if (list) {
            for (const auto& item : *list) {
                if (item) array->Add(json::JSONNodePtr(ToJSONSecure(item)));
            }
        }
        return array;
    }
    template <class T>
    static json::JSONArrayPtr ConvertIntoJSONArray(const RecordList<T>& list) {
        return ConvertIntoJSONArray(&list);
    }

    // Unlike ConvertIntoJSONArray, this keeps an absent list absent by returning an empty handle,
    // stores the records rather than their ToJSON output, and does not filter null items.
    template <class T>
    static json::JSONArrayPtr SetIntoJSONArray(const RecordList<T>* list) {
        if (!list) {
            return {};
        }
        auto array = json::JSONArray::Make();
        for (const auto& item : *list) array->Add(json::JSONNodePtr(item));
        return array;
    }
    template <class T>
    static json::JSONArrayPtr SetIntoJSONArray(const RecordList<T>& list) {
        return SetIntoJSONArray(&list);
    }

    template <class T>
    static RecordMap<T> ConvertIntoDictionary(const json::JSONObjectPtr& jsonObject) {
        Require(jsonObject, "ConvertIntoDictionary: jsonObject");
        RecordMap<T> map;
        // The member's key doubles as the record's id.
        for (const auto& [key, value] : jsonObject) map.Set(key, ConvertInto<T>(value.AsObject(), key));
        return map;
    }

    template <class T>
    static RecordMap<T> SetIntoDictionary(const json::JSONObjectPtr& jsonObject) {
        Require(jsonObject, "SetIntoDictionary: jsonObject");
        RecordMap<T> map;
        for (const auto& [key, value] : jsonObject) {
            // A member that is not a T gets no entry, so a missing key in the result does not mean
            // the JSON lacked it.
            if (auto r = value.template Cast<T>()) map.Set(key, std::move(r));
        }
        return map;
    }

    // From {"a":[{},{}],"b":[],"c":3} only "a" survives, with two records: "c" is not an array,
    // and "b" yields an empty list, which is not stored. The source arrays are left as they are,
    // whereas ConvertIntoList writes its records back.
    template <class T>
    static Velkor::Tools::OrderedMap<std::string, RecordList<T>> ConvertIntoListedDictionary(const json::JSONObjectPtr& jsonObject) {
        Require(jsonObject, "ConvertIntoListedDictionary: jsonObject");
        Velkor::Tools::OrderedMap<std::string, RecordList<T>> map;
        for (const auto& [key, value] : jsonObject) {
            if (!value.IsArray()) continue;
            RecordList<T> list;
            for (const auto& child : value.Children()) list.push_back(ConvertInto<T>(child.AsObject(), std::nullopt));
            if (!list.empty()) map.Set(key, std::move(list));
        }
        return map;
    }

    template <class T>
    static Velkor::Tools::OrderedMap<std::string, RecordList<T>> SetIntoListedDictionary(const json::JSONObjectPtr& jsonObject) {
        Require(jsonObject, "SetIntoListedDictionary: jsonObject");
        Velkor::Tools::OrderedMap<std::string, RecordList<T>> map;
        for (const auto& [key, value] : jsonObject) {
            if (!value.IsArray()) continue;
            RecordList<T> list;
            for (const auto& child : value.Children()) {
                if (auto r = child.template Cast<T>()) list.push_back(std::move(r));
            }
            // A key is also dropped when its array has elements but none of them is a T.
            if (!list.empty()) map.Set(key, std::move(list));
        }
        return map;
    }

    // Merges newObject into baseObject in place and returns baseObject.
    static json::JSONObjectPtr Merge(const json::JSONObjectPtr& baseObject, const json::JSONObjectPtr& newObject, bool replace);
    // Works by index: a pair of objects is merged, otherwise the new value overwrites that index
    // with replace or is appended without it. Changes and returns baseArray.
    static json::JSONArrayPtr Merge(const json::JSONArrayPtr& baseArray, const json::JSONArrayPtr& newArray, bool replace);
    // A new object with every pair of the objects in order, added with Add.
    static json::JSONObjectPtr Fuse(const std::vector<json::JSONObjectPtr>& objects);

    // {"width", "height", "texture": PNG bytes as standard base64}.
    static json::JSONObjectPtr ConvertToJSON(const engine::Texture2D& texture);
    // Absent when the image does not load (or the json is absent).
    static std::unique_ptr<engine::Texture2D> ConvertToTexture2D(const json::JSONObjectPtr& json);

private:
    // The message names the method and argument, as in "Merge: baseObject is absent". It tests
    // absence alone, not the wider IsNullLike that ConvertInto uses.
    template <class P>
    static void Require(const P& p, const char* what) {
        if (p.IsAbsent()) throw std::invalid_argument(std::string(what) + " is absent");
    }
};

}  // namespace Velkor::Tools::Extensions
