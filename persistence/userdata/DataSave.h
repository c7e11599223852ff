#pragma once
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/reflect/Reflect.h"
#include "persistence/backend/APIResponse.h"

namespace Velkor::Services {

// A read of a key that is neither in memory nor in the cache.
class UndefinedKeyException : public std::runtime_error {
public:
    explicit UndefinedKeyException(const std::string& key)
        : std::runtime_error("YOU ARE TRYING TO ACCESS A KEY THAT DOESN'T EXIST THE SHAMEFUL KEY IS \u2192 " + key),
          Key(key) {}
    std::string Key;
};

// Small per-key user values kept as JSON text in memory and in the key-value cache
// ("user_data_" + key), pushed to the back end every few writes or seconds.
class DataSave {
public:
    static inline const std::string CACHE_KEY = "data_save_key";
    static inline const std::string CACHE_USER_KEY = "user_data";
    static inline const std::string PUSH_URL = "/custom_user_data/send";
    static inline const std::string PULL_URL = "/custom_user_data/get";
    static constexpr int DEFAULT_MAX_TIME_PUSH = 30;
    static constexpr int DEFAULT_MAX_SET_PUSH = 10;

    template <class T>
    static T Set(const std::string& key, const T& data) {
        engine::reflect::SaveContext ctx;
        Store(key, engine::reflect::WriteValue(data, ctx).dump());
        return data;
    }
    // Stores JSON null: the key then reads as undefined.
    static void SetNull(const std::string& key) { Store(key, "null"); }

    template <class T>
    static T Get(const std::string& key) {
        std::string text = Text(key);
        T out{};
        engine::reflect::LoadContext ctx;
        engine::reflect::ReadValue(nlohmann::json::parse(text), out, ctx);
        return out;
    }
    // The default for an unknown key, and for one set to null.
    template <class T>
    static T Get(const std::string& key, const T& defaultValue) {
        if (!Exist(key)) return defaultValue;
        try {
            return Get<T>(key);
        } catch (const UndefinedKeyException&) {
            return defaultValue;
        }
    }

    static bool Exist(const std::string& key);
    static bool ExistInRam(const std::string& key);
    static bool ExistInCache(const std::string& key);
    static std::string RetrieveFromCache(const std::string& key);
    static std::string DataCacheKey(const std::string& key) { return CACHE_USER_KEY + "_" + key; }
    static void Clear(const std::string& key);
    static void ClearCache();
    static engine::Promise<Velkor::Libs::JSON::JSONPtr<APIResponse>> Push();
    static engine::Promise<Velkor::Libs::JSON::JSONPtr<APIResponse>> Pull();

    static void SetMaxTimePush(int seconds);
    static void SetMaxSetPush(int count);
    static void DisableTimePush();
    static void DisableSetPush();
    static bool TimePushEnabled();
    static bool SetPushEnabled();
    static int MaxTimePush();
    static int MaxSetPush();
    // Writes since the last push (a push sets it back to 0).
    static int CurrentNbSet();

    static void Reset();

private:
    static void Store(const std::string& key, const std::string& text);
    static std::string Text(const std::string& key);
};

}  // namespace Velkor::Services
