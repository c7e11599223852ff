/*
 * Walks either accepted form of a dictionary and hands each key and value to the caller's
 * callback, adding the position to errors on their way out. Null input adds nothing, and other
 * kinds of value fail.
 */
#include "persistence/staticdata/SerializedDictionary.h"

#include <nlohmann/json.hpp>

namespace engine::reflect {

void ReadDictionaryPairs(const Json& j, const std::function<void(const std::string& key, const Json* value)>& add) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            try {
                add(it.key(), &it.value());
            } catch (DataError& e) {
                Prefix(e, it.key());
                throw;
            }
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            const Json& pair = j[i];
            if (!pair.is_object() || !pair.contains("key") || !pair["key"].is_string()) {
                DataError e("", "a {\"key\": text, \"value\": ...} pair");
                Prefix(e, i);
                throw e;
            }
            try {
                // A pair without "value" passes null, which the codec turns into a
                // default-constructed item.
                add(pair["key"].get<std::string>(), pair.contains("value") ? &pair["value"] : nullptr);
            } catch (DataError& e) {
                // The inner step goes on first: a bad value in the third pair gains "value", then
                // index 2.
                Prefix(e, "value");
                Prefix(e, i);
                throw;
            }
        }
    } else if (!j.is_null()) {
        Fail("a list of key and value pairs");
    }
}

}  // namespace engine::reflect
