/*
 * Keeps user values as JSON text in a memory map backed by the cache, and sends them to the back
 * end in batches. A write goes to the map, the cache and the key index, then may start a push; a
 * read tries the map first and falls back on the cache. Pull writes the server's values into the
 * same places without counting them as writes. All state sits in one lazily created Instance,
 * which Reset drops.
 */
#include "persistence/userdata/DataSave.h"

#include <algorithm>

#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "framework/extensions/DictionnaryExtensions.h"
#include "persistence/backend/DataLoader.h"
#include "persistence/backend/RequestHandler.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::Services {
namespace json = Velkor::Libs::JSON;

namespace {

struct Instance {
    std::map<std::string, std::string> cachedData;
    std::vector<std::string> cachedKey;
    bool timePushEnabled = true;
    bool setPushEnabled = true;
    int maxTimePush = DataSave::DEFAULT_MAX_TIME_PUSH;
    int maxSetPush = DataSave::DEFAULT_MAX_SET_PUSH;
    int currentNbSet = 0;
    // The clock starts when the instance is created, so the first time-based push is measured from
    // first use.
    int64_t lastPushMs = engine::Time::UtcNowMs();
};

std::unique_ptr<Instance>& Slot() {
    static std::unique_ptr<Instance> instance;
    return instance;
}

// Created on first use. The key index is read back then, so keys written in earlier
// runs stay listed when this run adds its own.
Instance& I() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<Instance>();
        for (const auto& k : DataCache::GetJSONArray(DataSave::CACHE_KEY)) slot->cachedKey.push_back(k.Value());
    }
    return *slot;
}

engine::StaticReset reset([] { DataSave::Reset(); });

json::JSONArrayPtr KeysArray() {
    auto array = json::JSONArray::Make();
    for (const auto& k : I().cachedKey) array->Add(json::JSONNodePtr(k));
    return array;
}

void Remember(const std::string& key, bool keepOnLogout) {
    auto& keys = I().cachedKey;
    // A known key leaves the index untouched, so keepOnLogout matters only when a key is new; it
    // is then passed along with the whole list.
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    keys.push_back(key);
    DataCache::CacheJSONArray(DataSave::CACHE_KEY, KeysArray(), -1, TIME_UNIT::Milliseconds, keepOnLogout);
}

// Either limit is enough. With the defaults, the tenth counted write is due, and so is a write 30
// seconds after the last push. Only Store asks, so no push starts by time alone while nothing is
// written.
bool PushDue() {
    auto& i = I();
    double seconds = static_cast<double>(engine::Time::UtcNowMs() - i.lastPushMs) / 1000.0;
    return (i.setPushEnabled && i.currentNbSet >= i.maxSetPush) || (i.timePushEnabled && seconds >= i.maxTimePush);
}

}  // namespace

void DataSave::Store(const std::string& key, const std::string& text) {
    auto& i = I();
    i.cachedData[key] = text;
    DataCache::CacheValue(DataCacheKey(key), json::JSONNodePtr(text), -1, TIME_UNIT::Milliseconds, false);
    Remember(key, true);
    ++i.currentNbSet;
    if (PushDue()) {
        Push();  // not awaited: a refused push keeps the values here and in the cache
        // The count and the clock restart here and not in Push, so a direct call to Push, or one
        // made by Clear, leaves both running.
        i.currentNbSet = 0;
        i.lastPushMs = engine::Time::UtcNowMs();
    }
}

std::string DataSave::Text(const std::string& key) {
    // A key set to null counts as missing in memory, so its cached text is fetched; if that is
    // "null" too, the second check still fails and the read throws.
    if (!ExistInRam(key) && ExistInCache(key)) RetrieveFromCache(key);
    if (!ExistInRam(key)) throw UndefinedKeyException(key);
    return I().cachedData[key];
}

bool DataSave::Exist(const std::string& key) { return ExistInRam(key) || ExistInCache(key); }

bool DataSave::ExistInRam(const std::string& key) {
    auto& data = I().cachedData;
    auto it = data.find(key);
    // This is the bare JSON null. A string holding the word null is written by Set with its quotes
    // and so counts as a value.
    return it != data.end() && it->second != "null";
}

bool DataSave::ExistInCache(const std::string& key) { return DataCache::HasDataKey(DataCacheKey(key)); }

std::string DataSave::RetrieveFromCache(const std::string& key) {
    std::string text = DataCache::GetValue(DataCacheKey(key)).Value();
    I().cachedData[key] = text;
    return text;
}

void DataSave::Clear(const std::string& key) {
    // The key leaves the map and the cache but stays in the index, so it is still listed for Pull.
    I().cachedData.erase(key);
    DataCache::RemoveOne(DataCacheKey(key));
    Push();
}

void DataSave::ClearCache() {
    // The map is emptied before the loop, so the push made by each Clear does not send values of
    // keys still waiting their turn.
    I().cachedData.clear();
    auto keys = I().cachedKey;
    for (const auto& key : keys) Clear(key);
}

engine::Promise<Velkor::Libs::JSON::JSONPtr<APIResponse>> DataSave::Push() {
    auto values = json::JSONObject::Make();
    // Each value travels as a string of JSON text, not as nested JSON. Only keys in memory are
    // sent; one that exists only in the cache joins after it has been read.
    for (const auto& [key, text] : I().cachedData) values[key] = text;
    auto body = json::JSONObject::Make();
    body["custom_user_data"] = values;
    DataRequest request;
    request.route = PUSH_URL;
    request.parameters = body;
    request.nbCacheTime = 3;
    request.timeUnit = TIME_UNIT::Hours;
    return DataLoader::GetOne<APIResponse>(request);
}

engine::Promise<Velkor::Libs::JSON::JSONPtr<APIResponse>> DataSave::Pull() {
    auto parameters = json::JSONObject::Make();
    // The index tells the back end which keys are wanted; when none is cached the parameter is
    // left out.
    if (auto list = DataCache::GetJSONArray(CACHE_KEY); !list.IsAbsent()) parameters["containers_id"] = list;
    return RequestHandler::Post(PULL_URL, parameters, true).Then([](Velkor::Libs::JSON::JSONPtr<APIResponse> reply) {
        // A reply without usable data is passed on unchanged and the local values stay as they
        // are.
        if (!reply || reply->Data.IsNullLike()) return reply;
        json::JSONNodePtr values = reply->Data["custom_user_data"].Resolve();
        if (!values.IsObject()) return reply;
        for (const auto& name : values.Keys()) {
            Remember(name, false);
            std::string text = values[name].Resolve().ToString();
            // The server's value replaces the local one, including a write not yet pushed.
            I().cachedData[name] = text;
            DataCache::CacheValue(DataCacheKey(name), json::JSONNodePtr(text), -1, TIME_UNIT::Milliseconds, false);
        }
        return reply;
    });
}

void DataSave::SetMaxTimePush(int seconds) {
    // INT_MAX switches this limit off; another number switches it on again, even after
    // DisableTimePush. SetMaxSetPush follows the same rule.
    I().timePushEnabled = seconds != INT_MAX;
    I().maxTimePush = seconds;
}
void DataSave::SetMaxSetPush(int count) {
    I().setPushEnabled = count != INT_MAX;
    I().maxSetPush = count;
}
void DataSave::DisableTimePush() { I().timePushEnabled = false; }
void DataSave::DisableSetPush() { I().setPushEnabled = false; }
bool DataSave::TimePushEnabled() { return I().timePushEnabled; }
bool DataSave::SetPushEnabled() { return I().setPushEnabled; }
int DataSave::MaxTimePush() { return I().maxTimePush; }
int DataSave::MaxSetPush() { return I().maxSetPush; }
int DataSave::CurrentNbSet() { return I().currentNbSet; }

void DataSave::Reset() { Slot().reset(); }

}  // namespace Velkor::Services
