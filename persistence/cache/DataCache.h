/*
 * Gives static access to one process-wide cache and holds the templates that turn C++ values into
 * stored text and back. Setting an object or map copies it into the mirror, writes its text
 * through the engine's codecs and lists its key; reading takes the mirrored copy or parses the
 * text. The envelope templates build a JSON array, hand it to CacheJSONArray, and on reading
 * convert the elements inside the cached entry. The mirror and the envelope table have locks, but
 * the typed key list has none, so typed writes must come from one thread at a time.
 */
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "framework/extensions/DictionnaryExtensions.h"
#include "framework/containers/OrderedMap.h"
#include "framework/extensions/JSONExtensions.h"
#include "persistence/cache/CachedData.h"
#include "persistence/cache/TimeUnit.h"
#include "persistence/settings/WorkspaceSettings.h"

namespace Velkor::Services {

// The framework's key-value cache over the engine's stored settings, with two families:
//  - typed values: one value of a fixed type per store key, optional expiry in a "_date"
//    companion, a list of the keys it wrote ("DataCache_Keys") and a memory mirror of the
//    values it stores as text;
//  - envelopes: JSON arrays with a lifetime, an environment prefix on the store key and a
//    keep-on-logout flag; writes reach the store on the main thread, each with its place in
//    the logout list ("key_for_keys", see EnvelopeKeyList) in the same save.
class DataCache {
public:
    using JSONNodePtr = Velkor::Libs::JSON::JSONNodePtr;
    using JSONArrayPtr = Velkor::Libs::JSON::JSONArrayPtr;
    using JSONObjectPtr = Velkor::Libs::JSON::JSONObjectPtr;
    using Env = std::optional<ENVIRONMENT>;
    template <class T>
    using ListedRecordMap =
        Velkor::Tools::OrderedMap<std::string, std::vector<Velkor::Libs::JSON::JSONPtr<T>>>;

    // Adds the start-up and focus-loss messages. The envelope log lines do not depend on it, and
    // Reset turns it off.
    static inline bool IsDebugging = false;
    // Part of the stored format: with another suffix, expiries already stored would not be found
    // and their values would count as expired. A key "a_date" set directly shares its entry with
    // the expiry of "a".
    static inline const std::string TemporaryKeySuffix = "_date";
    // Reserved for the list of typed keys. Save overwrites whatever is stored under it.
    static inline const std::string CacheKeysKey = "DataCache_Keys";
    static inline const std::string KEY_FOR_KEYS = "key_for_keys";

    // ---- stored containers ----------------------------------------------------------------
    // The forms in which the typed interface stores objects and maps, written and read by
    // the engine's value codecs: {"value": ...}, {"keys": [...], "values": [...]} and
    // {"date": ..., "value": ...}.
    template <class T>
    struct Cache {
        // Value-initialised, so a text without a usable "value" field can still yield a defined T.
        T value{};
        Cache() = default;
        explicit Cache(T v) : value(std::move(v)) {}
        template <class D>
        static void Describe(D& d) {
            // The name is part of the stored text. ConvertListKey writes the same name by hand, so
            // the two must change together.
            d.Field("value", &Cache::value);
        }
    };
    // Splits a map into two parallel arrays: {a:1, b:2} becomes keys [a,b] and values [1,2]. This
    // lets keys that are not strings be stored, which a JSON object would not allow.
    template <class K, class V>
    struct DictionaryCache {
        std::vector<K> keys;
        std::vector<V> values;
        DictionaryCache() = default;
        // Pair i of the map's enumeration goes to position i of both arrays.
        template <class Map>
        explicit DictionaryCache(const Map& map) {
            keys.reserve(map.size());
            values.reserve(map.size());
            for (const auto& [k, v] : map) {
                keys.push_back(k);
                values.push_back(v);
            }
        }
        // Over the positions both arrays have; a repeated key keeps its last value.
        template <class Map = Velkor::Tools::OrderedMap<K, V>>
        Map dict() const {
            Map out;
            // With keys [a,b,a] and values [1,2,3] the result is a=3, b=2. With keys [a,b] and
            // values [1] it is just a=1, so arrays of unequal length do not read past the shorter
            // one.
            for (size_t i = 0; i < keys.size() && i < values.size(); ++i) out[keys[i]] = values[i];
            return out;
        }
        template <class D>
        static void Describe(D& d) {
            d.Field("keys", &DictionaryCache::keys);
            d.Field("values", &DictionaryCache::values);
        }
    };
    template <class T>
    struct TempCache {
        int64_t date = 0;
        T value{};
        TempCache() = default;
        // The value comes first here, although the date is the first field. For an integer T a
        // swapped pair of arguments would still compile.
        TempCache(T v, int64_t d) : date(d), value(std::move(v)) {}
        template <class D>
        static void Describe(D& d) {
            d.Field("date", &TempCache::date);
            d.Field("value", &TempCache::value);
        }
    };
    // Takes the key and value types from the map's own iterator, so it fits any map whose elements
    // have first and second. The qualifiers must go because a std::map element has a const key,
    // which a vector cannot hold.
    template <class Map>
    using DictionaryCacheOf = DictionaryCache<std::remove_cvref_t<decltype(std::declval<const Map&>().begin()->first)>,
                                              std::remove_cvref_t<decltype(std::declval<const Map&>().begin()->second)>>;

    // Whether the typed object form can store a T: engine objects, and whatever the engine's
    // value codecs write (lists are judged by their elements).
    template <class T>
    static constexpr bool isSupportedType() {
        // Recurses through nested lists, so a vector of vectors of int is supported exactly if int
        // is.
        if constexpr (IsList<T>::value) {
            return isSupportedType<typename T::value_type>();
        } else {
            // A codec counts if it has either form of Write, the one that fills an output argument
            // or the one without it. The test is made at compile time and no value is written.
            return std::is_base_of_v<engine::Object, T> ||
                   requires(const T& v, engine::reflect::Json& out, engine::reflect::SaveContext& ctx) {
                       engine::reflect::Codec<T>::Write(v, out, ctx);
                   } || requires(const T& v, engine::reflect::SaveContext& ctx) { engine::reflect::Codec<T>::Write(v, ctx); };
        }
    }

    // True from the end of OnGameStart until Reset. Typed values can be used earlier, because the
    // key list is loaded on first need.
    static bool IsInitialized();
    // Runs once after the first scene has loaded (registered as a process hook).
    static void OnGameStart();

    // ---- typed values ---------------------------------------------------------------
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void SetBool(const std::string& key, bool value);
    static void SetLong(const std::string& key, int64_t value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool GetBool(const std::string& key, bool defaultValue = false);
    // A stored text that is not a decimal integer throws std::invalid_argument.
    static int64_t GetLong(const std::string& key);
    // The default goes through the same text parser as a stored value, so any 64-bit default comes
    // back unchanged.
    static int64_t GetLong(const std::string& key, int64_t defaultValue);

    // Objects are stored as {"value": ...} through the engine's value codecs; the mirror
    // keeps the object itself. A mirror entry of another type throws std::bad_any_cast.
    template <class T>
    static void SetObject(const std::string& key, const T& value) {
        // GetObject returns a copy of this entry without parsing. Code that changes the stored
        // text by another route has to drop the entry, as ConvertListKey does, or reads keep
        // returning the old object.
        Mirror(key, value);
        engine::Prefs::SetString(key, ObjectText(value));
        AddCacheKey(key);
    }
    template <class T>
    static T GetObject(const std::string& key, const T& defaultValue = T{}) {
        // The cast needs exactly the type that was set: a mirrored std::vector<int> cannot be read
        // as a std::vector<int64_t>. A value read from the store below is not added to the mirror,
        // so it is parsed again on each read until it is set in this run.
        if (auto entry = MirrorEntry(key)) return std::any_cast<T>(*entry);
        std::string text = engine::Prefs::GetString(key);
        // The default stands in for an empty text only. A text that parses but is no JSON object
        // gives a value-initialised T, and malformed JSON throws.
        if (text.empty()) return defaultValue;
        return ReadContainer<Cache<T>>(text).value;
    }
    // Dictionaries are stored as {"keys": [...], "values": [...]} in enumeration order.
    template <class Map>
    static void SetDictionary(const std::string& key, const Map& value) {
        // Keeps the map in its own type, so GetDictionary must be called with the same Map, not
        // merely with equal key and value types.
        Mirror(key, value);
        engine::Prefs::SetString(key, DictionaryText(value));
        AddCacheKey(key);
    }
    template <class Map>
    static Map GetDictionary(const std::string& key, const Map& defaultValue = Map{}) {
        if (auto entry = MirrorEntry(key)) return std::any_cast<Map>(*entry);
        std::string text = engine::Prefs::GetString(key);
        if (text.empty()) return defaultValue;
        // The text does not record the map type, so once the mirror is empty the pairs can be read
        // into another map with the same key and value types.
        return ReadContainer<DictionaryCacheOf<Map>>(text).template dict<Map>();
    }

    // Expiring forms: the value plus an expiry instant under key + "_date".
    static void SetInt(const std::string& key, int value, int duration, TIME_UNIT unit);
    static void SetLong(const std::string& key, int64_t value, int duration, TIME_UNIT unit);
    static void SetFloat(const std::string& key, float value, int duration, TIME_UNIT unit);
    static void SetString(const std::string& key, const std::string& value, int duration, TIME_UNIT unit);
    static void SetBool(const std::string& key, bool value, int duration, TIME_UNIT unit);
    // The value and its expiry are two store entries, both written here and committed by a later
    // save. Setting the key again without a duration leaves the earlier expiry in force.
    template <class T>
    static void SetObject(const std::string& key, const T& value, int duration, TIME_UNIT unit) {
        SetObject(key, value);
        SetExpiry(key, duration, unit);
    }
    template <class Map>
    static void SetDictionary(const std::string& key, const Map& value, int duration, TIME_UNIT unit) {
        SetDictionary(key, value);
        SetExpiry(key, duration, unit);
    }
    // The temporary getters return the default once the expiry has passed, and also for a key that
    // was set without one. They do not delete anything.
    static int GetTemporaryInt(const std::string& key, int defaultValue = 0);
    static int64_t GetTemporaryLong(const std::string& key, int64_t defaultValue = 0);
    static float GetTemporaryFloat(const std::string& key, float defaultValue = 0.f);
    static std::optional<std::string> GetTemporaryString(const std::string& key);
    static std::string GetTemporaryString(const std::string& key, const std::string& defaultValue);
    static bool GetTemporaryBool(const std::string& key, bool defaultValue = false);
    template <class T>
    static T GetTemporaryObject(const std::string& key, const T& defaultValue = T{}) {
        return IsLive(key) ? GetObject<T>(key, defaultValue) : defaultValue;
    }
    template <class Map>
    static Map GetTemporaryDictionary(const std::string& key, const Map& defaultValue = Map{}) {
        return IsLive(key) ? GetDictionary<Map>(key, defaultValue) : defaultValue;
    }

    // Each typed setter calls this, so that DeleteDataCache can find what was written. A key
    // already listed is not added again.
    static void AddCacheKey(const std::string& key);
    static const std::vector<std::string>& GetSavedKeys();
    static void DeleteKey(const std::string& key);
    static void DeleteDataCache();
    // Commits the stored settings, first rewriting the key list if it has changed. Typed setters
    // do not save by themselves.
    static void Save();
    static void SaveOnUnfocus();

    static int64_t GetTimeStamp();
    // Gives the instant that lies duration units after now; a negative duration gives one in the
    // past. The unit's numeric value is its length in milliseconds.
    static int64_t GetTimeStamp(int duration, TIME_UNIT unit);
    static int64_t GetTimeStamp(int64_t offsetMs);
    [[deprecated("use GetTimeStamp")]] static double GetOldTimeStamp();

    // ---- envelopes --------------------------------------------------------------------
    static std::string GetCacheKey(const std::string& key, Env env = std::nullopt);
    // True for the keys that use one shared store entry in all environments. GetCacheKey gives
    // them no prefix.
    static bool NeedProdKey(const std::string& key);

    // With the defaults the envelope does not expire but is listed for RemoveAll. A time of 5 with
    // a unit of 1000 ms gives a lifetime of 5000, counted from this call and not from the later
    // store write.
    static void CacheJSONArray(const std::string& key, const JSONArrayPtr& array, int64_t time = -1,
                               TIME_UNIT unit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                               Env env = std::nullopt);
    static void CacheJSONObject(const std::string& key, const JSONObjectPtr& object, int64_t time = -1,
                                TIME_UNIT unit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                                Env env = std::nullopt);
    static void CacheValue(const std::string& key, const JSONNodePtr& value, int64_t time = -1,
                           TIME_UNIT unit = TIME_UNIT::Milliseconds, bool keepOnLogout = false, Env env = std::nullopt);
    // A null list and an empty one differ: null removes the entry, so GetList gives nullopt, while
    // an empty list is cached and gives an empty vector.
    template <class T>
    static void CacheList(const std::string& key, const std::vector<Velkor::Libs::JSON::JSONPtr<T>>* list, int64_t time = -1,
                          TIME_UNIT unit = TIME_UNIT::Milliseconds, bool keepOnLogout = false, Env env = std::nullopt) {
        CheckIfInitialized();
        if (!list) {
            RemoveOne(key, env);
            return;
        }
        auto array = Velkor::Libs::JSON::JSONArray::Make();
        for (auto& r : *list)
            if (r) array->Add(JSONNodePtr(r));
        CacheJSONArray(key, array, time, unit, keepOnLogout, env);
    }
    // Goes through a list of one. A null record is skipped there, so an empty array is cached
    // instead of the entry being removed, and GetOne returns null for it.
    template <class T>
    static void CacheOne(const std::string& key, const Velkor::Libs::JSON::JSONPtr<T>& record, int64_t time = -1,
                         TIME_UNIT unit = TIME_UNIT::Milliseconds, bool keepOnLogout = false, Env env = std::nullopt) {
        std::vector<Velkor::Libs::JSON::JSONPtr<T>> list{record};
        CacheList(key, &list, time, unit, keepOnLogout, env);
    }
    // The whole map becomes one JSON object, the single element of the envelope's array. It is
    // read back with GetDictionaryEnvelope.
    template <class Map>
    static void CacheDictionaryEnvelope(const std::string& key, const Map& dictionary, int64_t time = -1,
                                        TIME_UNIT unit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                                        Env env = std::nullopt) {
        CacheJSONObject(key, Velkor::Tools::Extensions::DictionnaryExtensions::ConvertToJSON(dictionary), time, unit,
                        keepOnLogout, env);
    }
    // Lists of records per key: one JSON object of arrays, the records' ToJSON() in order.
    template <class T>
    static void CacheListedDictionary(const std::string& key, const ListedRecordMap<T>& dictionary, int64_t time = -1,
                                      TIME_UNIT unit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                                      Env env = std::nullopt) {
        CacheJSONObject(key, Velkor::Tools::Extensions::DictionnaryExtensions::ConvertToJSON(dictionary), time, unit,
                        keepOnLogout, env);
    }

    static JSONArrayPtr GetJSONArray(const std::string& key, Velkor::Libs::JSON::JSONPtr<CachedData>& cachedData,
                                     bool forceReset = false, Env env = std::nullopt);
    static JSONArrayPtr GetJSONArray(const std::string& key, bool forceReset = false, Env env = std::nullopt);
    static JSONObjectPtr GetJSONObject(const std::string& key, Velkor::Libs::JSON::JSONPtr<CachedData>& cachedData,
                                       bool forceReset = false, Env env = std::nullopt);
    static JSONObjectPtr GetJSONObject(const std::string& key, bool forceReset = false, Env env = std::nullopt);
    static JSONNodePtr GetValue(const std::string& key, const JSONNodePtr& defaultValue = {}, bool forceReset = false,
                                Env env = std::nullopt);
    template <class T>
    static std::optional<std::vector<Velkor::Libs::JSON::JSONPtr<T>>> GetList(const std::string& key,
                                                                   Velkor::Libs::JSON::JSONPtr<CachedData>& cachedData,
                                                                   bool forceReset = false, Env env = std::nullopt) {
        // Called to fill cachedData; the array it returns is dropped. The conversion has to work
        // on the cached entry itself, or the records would be built anew on each read.
        GetJSONArray(key, cachedData, forceReset, env);
        // Needed even after the call above, which also fills cachedData for an envelope that has
        // expired.
        if (!cachedData || !cachedData->IsValid()) return std::nullopt;
        return cachedData->ConvertToList<T>();
    }
    template <class T>
    static std::optional<std::vector<Velkor::Libs::JSON::JSONPtr<T>>> GetList(const std::string& key, bool forceReset = false,
                                                                   Env env = std::nullopt) {
        Velkor::Libs::JSON::JSONPtr<CachedData> unused;
        return GetList<T>(key, unused, forceReset, env);
    }
    template <class T>
    static Velkor::Libs::JSON::JSONPtr<T> GetOne(const std::string& key, Velkor::Libs::JSON::JSONPtr<CachedData>& cachedData,
                                     bool forceReset = false, Env env = std::nullopt) {
        // Converts the whole list first, so Extract normally finds element 0 already a T and
        // returns that same record. An empty array or a null first element gives nullptr.
        GetList<T>(key, cachedData, forceReset, env);
        if (!cachedData || !cachedData->IsValid()) return nullptr;
        return cachedData->Extract<T>(std::nullopt);
    }
    template <class T>
    static Velkor::Libs::JSON::JSONPtr<T> GetOne(const std::string& key, bool forceReset = false, Env env = std::nullopt) {
        Velkor::Libs::JSON::JSONPtr<CachedData> unused;
        return GetOne<T>(key, unused, forceReset, env);
    }
    template <class T>
    static std::optional<Velkor::Tools::Extensions::RecordMap<T>> GetDictionaryEnvelope(const std::string& key,
                                                                                        bool forceReset = false,
                                                                                        Env env = std::nullopt) {
        JSONObjectPtr obj = GetJSONObject(key, forceReset, env);
        // Tells a missing or expired envelope, which gives nullopt, from a cached map without
        // entries.
        if (obj.IsNullLike()) return std::nullopt;
        return Velkor::Tools::Extensions::JSONExtensions::ConvertIntoDictionary<T>(obj);
    }
    // Keys whose array is empty or not an array are left out; null while no valid envelope.
    template <class T>
    static std::optional<ListedRecordMap<T>> GetListedDictionary(const std::string& key, bool forceReset = false,
                                                                 Env env = std::nullopt) {
        JSONObjectPtr obj = GetJSONObject(key, forceReset, env);
        if (obj.IsNullLike()) return std::nullopt;
        return Velkor::Tools::Extensions::JSONExtensions::ConvertIntoListedDictionary<T>(obj);
    }

    static bool HasDataKey(const std::string& key, Env env = std::nullopt);
    // Returns the raw stored text, with no check of its lifetime or form. It gives nullopt if the
    // key is absent, so an empty stored text can be told apart.
    static std::optional<std::string> GetData(const std::string& key, Env env = std::nullopt);
    // Writes and saves the text as it is, without touching the memory table or the logout list.
    // While the table holds an entry for the key, GetJSONArray goes on answering from that.
    static void StoreData(const std::string& key, const std::string& text, Env env = std::nullopt);
    // Deletes from the store alone, whereas RemoveOne also clears the memory entry and the place
    // in the logout list.
    static void OldDeleteKey(const std::string& key, Env env = std::nullopt);
    static void RemoveOne(const std::string& key, Env env = std::nullopt);
    // Removes the envelopes that are in the logout list, last one first. A failure is logged and
    // the rest still go.
    static void RemoveAll(Env env = std::nullopt);
    static void ClearLists();
    static void ExecuteOnMainThread(std::function<void()> action);
    static void Initialize();
    // The caching and removing functions call this first, because they use the logout list without
    // checking that it is there.
    static void CheckIfInitialized();

    // Migrations of an envelope entry to the typed form under the same key.
    static void ConvertIntKey(const std::string& key);
    static void ConvertFloatKey(const std::string& key);
    static void ConvertLongKey(const std::string& key);
    static void ConvertStringKey(const std::string& key);
    static void ConvertBoolKey(const std::string& key);
    static void ConvertListKey(const std::string& key);
    static void ConvertArrayKey(const std::string& key);
    static void ConvertSerializableTypeKey(const std::string& key);
    // Unlike the other conversions, this one leaves the key as it is when there is no valid
    // envelope.
    static void ConvertDictionaryKey(const std::string& key);

    // Back to the state of a fresh process (the store itself is untouched).
    static void Reset();

private:
    // Recognises std::vector with any allocator. It can stand below isSupportedType, since member
    // function bodies are compiled as if the whole class were already known.
    template <class T>
    struct IsList : std::false_type {};
    template <class T, class A>
    struct IsList<std::vector<T, A>> : std::true_type {};

    // Copies the value into a std::any, so T must be copyable. An entry of another type under the
    // key is simply replaced.
    template <class T>
    static void Mirror(const std::string& key, const T& value) {
        std::lock_guard lock(MirrorMutex());
        MirrorTable()[key] = value;
    }
    static std::optional<std::any> MirrorEntry(const std::string& key);
    static void DropMirror(const std::string& key);
    // Returns the table itself without locking it, so the caller has to hold MirrorMutex for as
    // long as it uses the reference.
    static std::map<std::string, std::any>& MirrorTable();
    static std::mutex& MirrorMutex();
    static void SetExpiry(const std::string& key, int duration, TIME_UNIT unit);
    static bool IsLive(const std::string& key);

    // Wraps the value in Cache so that the text is a JSON object whatever T is; ReadContainer
    // takes nothing else. The list [1,2] gives {"value":[1,2]}.
    template <class T>
    static std::string ObjectText(const T& value) {
        engine::reflect::SaveContext ctx;
        return engine::reflect::WriteValue(Cache<T>(value), ctx).dump();
    }
    template <class Map>
    static std::string DictionaryText(const Map& map) {
        engine::reflect::SaveContext ctx;
        return engine::reflect::WriteValue(DictionaryCacheOf<Map>(map), ctx).dump();
    }
    // A stored text that is not an object reads as an empty container.
    template <class Container>
    static Container ReadContainer(const std::string& text) {
        // Throws a nlohmann parse error on malformed text, which passes through GetObject and
        // GetDictionary to the caller.
        nlohmann::json doc = nlohmann::json::parse(text);
        Container out;
        // A bare value such as 12 is valid JSON but has no fields to read, so the container keeps
        // its initial values.
        if (!doc.is_object()) return out;
        engine::reflect::LoadContext ctx;
        engine::reflect::ReadValue(doc, out, ctx);
        return out;
    }
};

}  // namespace Velkor::Services
