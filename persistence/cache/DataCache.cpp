/*
 * Keeps a key-value cache over engine::Prefs in two halves: typed values, with their state in
 * TypedState, and envelopes, with theirs in EnvelopeState. Typed setters write to Prefs at once,
 * record the key and leave the commit to Save, which also runs on focus loss. Envelope writes
 * change a memory table first; a step on the main thread then writes the text and the logout list
 * and saves. Reads of longs, objects and envelopes try memory before the store. OnGameStart loads
 * the typed key list, while the logout list loads on the first envelope call that needs it.
 */
#include "persistence/cache/DataCache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/cache/EnvelopeKeyList.h"
#include "persistence/logging/SecretMask.h"

namespace Velkor::Services {
namespace json = Velkor::Libs::JSON;
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

namespace {

// State of the typed half. The mutex guards the mirror alone; the key list, its index and the
// flags are used without a lock, so typed writes must not overlap between threads.
struct TypedState {
    bool initialized = false;
    // Raised when the list in memory differs from the stored one. Save rewrites the list only
    // while this is set.
    bool updatedKeysList = false;
    std::optional<std::vector<std::string>> keys;  // absent until start-up (or first use)
    // The same keys, so that recording one costs the same however many are listed.
    std::unordered_set<std::string> keyIndex;
    // Holds longs, objects and dictionaries in their own types, since their stored form is text
    // that would have to be parsed on each read. Ints, floats, bools and strings go straight to
    // Prefs.
    std::map<std::string, std::any> mirror;
    std::mutex mirrorMutex;
    // Zero means that no focus handler is registered.
    int focusHandler = 0;
};

struct EnvelopeState {
    // One lock for the memory table and the logout list: writes may come from any thread.
    std::recursive_mutex mutex;
    std::map<std::string, Velkor::Libs::JSON::JSONPtr<CachedData>> cacheData;  // by store key
    // Absent until Initialize has loaded it, which is also how Initialize knows that its work is
    // done.
    std::optional<EnvelopeKeyList> keysToRemove;
};

// A local static is built on first use, so code that runs during static initialisation can reach
// the state whatever the order of the source files.
TypedState& T() {
    static TypedState s;
    return s;
}

EnvelopeState& E() {
    static EnvelopeState s;
    return s;
}

engine::StaticReset cacheReset([] { DataCache::Reset(); });

// The constant exists for the side effect of its initialiser, which registers the start-up step
// before main runs or, at the latest, when this unit's statics are set up.
const bool startHook = [] {
    engine::Application::AfterFirstSceneLoad([] { DataCache::OnGameStart(); });
    return true;
}();

// Replaces the list and the index together, because AddCacheKey trusts the index to match the
// list. A stored list may name a key twice: a, b, a gives three list entries and an index of two.
void LoadKeys() {
    auto& t = T();
    t.keys = DataCache::GetObject<std::vector<std::string>>(DataCache::CacheKeysKey, {});
    t.keyIndex = std::unordered_set<std::string>(t.keys->begin(), t.keys->end());
}

std::vector<std::string>& Keys() {
    // A typed write before start-up loads (or creates) the key list on first use.
    if (!T().keys) LoadKeys();
    return *T().keys;
}

// Accepts a text only if the whole of it is a number that fits. "12" gives 12, "12a" throws
// because the parser stops before the end, and "9223372036854775808" throws because it is one
// above the 64-bit maximum.
int64_t ParseLong(const std::string& text) {
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size())
        throw std::invalid_argument("DataCache: \"" + text + "\" is not a 64-bit integer");
    return value;
}

// The store logs a failed save itself and keeps its changes for the next one: the cache has
// nothing to add.
void SaveStore() { static_cast<void>(engine::Prefs::Save()); }

}  // namespace

// ---- start-up --------------------------------------------------------------------------

bool DataCache::IsInitialized() { return T().initialized; }

void DataCache::OnGameStart() {
    auto& t = T();
    {
        // The mirror must be emptied before LoadKeys, which reads through GetObject: a mirrored
        // list would be returned in place of the stored one.
        std::lock_guard lock(t.mirrorMutex);
        t.mirror.clear();
    }
    bool debugging = IsDebugging;
    IsDebugging = false;
    LoadKeys();
    IsDebugging = debugging;
    // The check keeps a second start from registering the handler twice, which would save twice on
    // each focus loss.
    if (!t.focusHandler)
        t.focusHandler = engine::Application::OnFocusChanged([](bool hasFocus) {
            if (!hasFocus) SaveOnUnfocus();
        });
    t.initialized = true;
    if (IsDebugging) engine::Debug::Log("DataCache Initialized!");
}

// ---- typed values ----------------------------------------------------------------------

void DataCache::SetInt(const std::string& key, int value) {
    engine::Prefs::SetInt(key, value);
    AddCacheKey(key);
}
void DataCache::SetFloat(const std::string& key, float value) {
    engine::Prefs::SetFloat(key, value);
    AddCacheKey(key);
}
void DataCache::SetString(const std::string& key, const std::string& value) {
    engine::Prefs::SetString(key, value);
    AddCacheKey(key);
}
void DataCache::SetBool(const std::string& key, bool value) {
    engine::Prefs::SetInt(key, value ? 1 : 0);
    AddCacheKey(key);
}
// A 64-bit value is kept as decimal text, so 5000000000, too big for a 32-bit int, survives. The
// mirror entry is what GetLong returns for as long as it is there.
void DataCache::SetLong(const std::string& key, int64_t value) {
    Mirror(key, value);
    engine::Prefs::SetString(key, std::to_string(value));
    AddCacheKey(key);
}

int DataCache::GetInt(const std::string& key, int defaultValue) { return engine::Prefs::GetInt(key, defaultValue); }
float DataCache::GetFloat(const std::string& key, float defaultValue) {
    return engine::Prefs::GetFloat(key, defaultValue);
}
std::string DataCache::GetString(const std::string& key, const std::string& defaultValue) {
    return engine::Prefs::GetString(key, defaultValue);
}
// Any stored number other than 0 reads as true, though SetBool writes just 0 and 1.
bool DataCache::GetBool(const std::string& key, bool defaultValue) {
    return engine::Prefs::GetInt(key, defaultValue ? 1 : 0) != 0;
}

// Takes the mirrored value if there is one, otherwise parses the stored text. An empty text counts
// as 0, and IsLive relies on this for keys without an expiry. A mirror entry of another type
// throws std::bad_any_cast.
int64_t DataCache::GetLong(const std::string& key) {
    if (auto entry = MirrorEntry(key)) return std::any_cast<int64_t>(*entry);
    std::string text = engine::Prefs::GetString(key);
    return text.empty() ? 0 : ParseLong(text);
}

int64_t DataCache::GetLong(const std::string& key, int64_t defaultValue) {
    if (auto entry = MirrorEntry(key)) return std::any_cast<int64_t>(*entry);
    return ParseLong(engine::Prefs::GetString(key, std::to_string(defaultValue)));
}

// Stores the instant of expiry, not the duration: 5 units of 1000 ms set at time 20000 store
// 25000. The companion is written with SetLong, so it is mirrored and listed as a key in its own
// right, and DeleteDataCache removes it too.
void DataCache::SetExpiry(const std::string& key, int duration, TIME_UNIT unit) {
    SetLong(key + TemporaryKeySuffix, GetTimeStamp(duration, unit));
    AddCacheKey(key);
}

void DataCache::SetInt(const std::string& key, int value, int duration, TIME_UNIT unit) {
    SetInt(key, value);
    SetExpiry(key, duration, unit);
}
void DataCache::SetLong(const std::string& key, int64_t value, int duration, TIME_UNIT unit) {
    SetLong(key, value);
    SetExpiry(key, duration, unit);
}
void DataCache::SetFloat(const std::string& key, float value, int duration, TIME_UNIT unit) {
    SetFloat(key, value);
    SetExpiry(key, duration, unit);
}
void DataCache::SetString(const std::string& key, const std::string& value, int duration, TIME_UNIT unit) {
    SetString(key, value);
    SetExpiry(key, duration, unit);
}
void DataCache::SetBool(const std::string& key, bool value, int duration, TIME_UNIT unit) {
    SetBool(key, value);
    SetExpiry(key, duration, unit);
}

// The comparison is strict, so a value is already expired at its expiry instant. A companion that
// reads as 0 lies in the past, which makes a value without an expiry count as expired for the
// temporary getters. Nothing is deleted here; the plain getters still return the value.
bool DataCache::IsLive(const std::string& key) { return GetTimeStamp() < GetLong(key + TemporaryKeySuffix); }

int DataCache::GetTemporaryInt(const std::string& key, int defaultValue) {
    return IsLive(key) ? GetInt(key, defaultValue) : defaultValue;
}
int64_t DataCache::GetTemporaryLong(const std::string& key, int64_t defaultValue) {
    return IsLive(key) ? GetLong(key, defaultValue) : defaultValue;
}
float DataCache::GetTemporaryFloat(const std::string& key, float defaultValue) {
    return IsLive(key) ? GetFloat(key, defaultValue) : defaultValue;
}
// An expired value gives nullopt, so the caller can tell it from a live value that is an empty
// string.
std::optional<std::string> DataCache::GetTemporaryString(const std::string& key) {
    if (!IsLive(key)) return std::nullopt;
    return GetString(key);
}
std::string DataCache::GetTemporaryString(const std::string& key, const std::string& defaultValue) {
    return IsLive(key) ? GetString(key, defaultValue) : defaultValue;
}
bool DataCache::GetTemporaryBool(const std::string& key, bool defaultValue) {
    return IsLive(key) ? GetBool(key, defaultValue) : defaultValue;
}

void DataCache::AddCacheKey(const std::string& key) {
    // Keys() has to run before the index is touched: on first use it loads the list and replaces
    // the index, and a key inserted earlier would be lost from it.
    auto& keys = Keys();
    if (!T().keyIndex.insert(key).second) return;
    keys.push_back(key);
    T().updatedKeysList = true;
}

// Hands out the live list, not a copy. Setting or deleting a key can move its strings, so a caller
// that does either while walking the list must copy it first.
const std::vector<std::string>& DataCache::GetSavedKeys() { return Keys(); }

// Removes one list entry, the mirrored value and the stored value, without saving. An expiry
// companion is a separate key and is not touched.
void DataCache::DeleteKey(const std::string& key) {
    auto& keys = Keys();
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it != keys.end()) {
        keys.erase(it);
        // A list stored with a key twice still holds the other one.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) T().keyIndex.erase(key);
        T().updatedKeysList = true;
    }
    DropMirror(key);
    engine::Prefs::DeleteKey(key);
}

// Deletes the keys that the typed setters recorded. Envelopes are not in this list, so they stay
// in the store and in memory.
void DataCache::DeleteDataCache() {
    for (const auto& key : Keys()) engine::Prefs::DeleteKey(key);
    // The list's own key is deleted by name because it need not be in the list: it is added to it
    // only by the first Save that writes it.
    engine::Prefs::DeleteKey(CacheKeysKey);
    Keys().clear();
    T().keyIndex.clear();
    {
        std::lock_guard lock(T().mirrorMutex);
        T().mirror.clear();
    }
    // With its key deleted, the empty list needs no rewrite, so the next Save must not bring the
    // entry back.
    T().updatedKeysList = false;
    SaveStore();
}

void DataCache::Save() {
    if (T().updatedKeysList) {
        // SetObject ends by recording CacheKeysKey in the live list, so it is given a copy that
        // this cannot change.
        std::vector<std::string> snapshot = Keys();
        SetObject(CacheKeysKey, snapshot);
        // Cleared after SetObject, not before, since recording CacheKeysKey raises the flag again
        // the first time.
        T().updatedKeysList = false;
    }
    SaveStore();
}

void DataCache::SaveOnUnfocus() {
    if (IsDebugging) engine::Debug::Log("DataCache: saving the stored settings on focus loss");
    Save();
}

// Returns a copy made under the lock, so the caller can cast it after the lock is gone even if
// another thread replaces the entry.
std::optional<std::any> DataCache::MirrorEntry(const std::string& key) {
    std::lock_guard lock(T().mirrorMutex);
    auto it = T().mirror.find(key);
    if (it == T().mirror.end()) return std::nullopt;
    return it->second;
}

void DataCache::DropMirror(const std::string& key) {
    std::lock_guard lock(T().mirrorMutex);
    T().mirror.erase(key);
}

std::map<std::string, std::any>& DataCache::MirrorTable() { return T().mirror; }
std::mutex& DataCache::MirrorMutex() { return T().mirrorMutex; }

int64_t DataCache::GetTimeStamp() { return engine::Time::UtcNowMs(); }
int64_t DataCache::GetTimeStamp(int duration, TIME_UNIT unit) {
    // Both factors are widened before the product: 30 units of 86400000 ms make 2592000000, which
    // is beyond a 32-bit int.
    return GetTimeStamp() + static_cast<int64_t>(duration) * static_cast<int64_t>(unit);
}
int64_t DataCache::GetTimeStamp(int64_t offsetMs) { return GetTimeStamp() + offsetMs; }
double DataCache::GetOldTimeStamp() { return std::trunc(static_cast<double>(GetTimeStamp())); }

// ---- envelopes -------------------------------------------------------------------------

bool DataCache::NeedProdKey(const std::string& key) { return key == "WORKSPACE_SETTINGS" || key == "SYMBOLS"; }

// Without an explicit environment the current one is used. Production and the keys named by
// NeedProdKey keep the bare key; otherwise an environment named X turns "user" into "X_user", so
// environments do not overwrite each other's entries.
std::string DataCache::GetCacheKey(const std::string& key, Env env) {
    ENVIRONMENT e = env.value_or(WorkspaceSettings::GetEnvironment());
    if (e == ENVIRONMENT::PRODUCTION || NeedProdKey(key)) return key;
    return WorkspaceSettings::EnvironmentName(e) + "_" + key;
}

// On the main thread the action has finished when this returns. From another thread it runs later,
// so the caller must not count on the store being changed yet.
void DataCache::ExecuteOnMainThread(std::function<void()> action) {
    if (engine::MainThread::IsMainThread())
        action();
    else
        Velkor::Tools::MainThreadExecutor::ExecuteInUpdate(std::move(action));
}

void DataCache::Initialize() {
    auto& e = E();
    std::lock_guard lock(e.mutex);
    if (e.keysToRemove) return;
    // The list is filled in a local and moved in at the end, so a load that throws leaves
    // keysToRemove absent and the next call tries again. The lock is held throughout, which keeps
    // two threads from both loading.
    EnvelopeKeyList list;
    list.Load([](const std::string& name) { return GetData(name); });
    e.keysToRemove = std::move(list);
}

void DataCache::CheckIfInitialized() { Initialize(); }

namespace {

// The store writes of one envelope write or removal, without the save: the caller saves
// once, so the envelope and its place in the logout list reach the file in one commit and a
// crash can never keep one without the other.
void PutData(const std::string& key, const std::string& text, DataCache::Env env) {
    std::string storeKey = DataCache::GetCacheKey(key, env);
    // The log gets the text through SecretMask, while the store gets it in full.
    ShellLog::Log(LogSource::Shell, "Store Key : " + storeKey + " - Value : " + SecretMask::Mask(text));
    engine::Prefs::SetString(storeKey, text);
}

void DropData(const std::string& key, DataCache::Env env) {
    std::string storeKey = DataCache::GetCacheKey(key, env);
    ShellLog::Log(LogSource::Shell, "Delete Key : " + storeKey);
    engine::Prefs::DeleteKey(storeKey);
}

// Initialize must have run, since the list is used without a check. The changes are taken under
// the lock and written by the caller after it is released.
EnvelopeKeyList::Changes TakeListChanges() {
    std::lock_guard lock(E().mutex);
    return E().keysToRemove->TakeChanges();
}

void PutListChanges(const EnvelopeKeyList::Changes& changes, DataCache::Env env) {
    // Deletes go first, so a name that is in both sets ends up written.
    for (const auto& name : changes.deletes) DropData(name, env);
    for (const auto& [name, text] : changes.writes) PutData(name, text, env);
}

}  // namespace

void DataCache::CacheJSONArray(const std::string& key, const JSONArrayPtr& array, int64_t time, TIME_UNIT unit,
                               bool keepOnLogout, Env env) {
    CheckIfInitialized();
    std::string storeKey = GetCacheKey(key, env);
    // A negative time stays negative after the product, so the default of -1 means no expiry in
    // any unit: -1 of 1000 ms gives -1000.
    auto entry = Velkor::Libs::JSON::MakeNode<CachedData>(array, time * static_cast<int64_t>(unit),
                                              static_cast<double>(GetTimeStamp()));
    {
        std::lock_guard lock(E().mutex);
        // The memory entry is in place before the store is, so a read on any thread sees the new
        // value even while the write waits for the main thread.
        E().cacheData[storeKey] = entry;
    }
    ExecuteOnMainThread([key, storeKey, keepOnLogout, env] {
        std::string text;
        {
            std::lock_guard lock(E().mutex);
            auto it = E().cacheData.find(storeKey);
            // Removed before this step ran: nothing left to write.
            if (it == E().cacheData.end() || !it->second) return;
            // The text comes from the entry now in the table, not from the one this call made. If
            // two writes of a key are queued, both steps therefore write the newer value.
            text = it->second->ToJSON().ToString();
            // The list takes the bare key, because RemoveAll passes its names to RemoveOne, which
            // adds the environment prefix itself.
            if (!keepOnLogout) E().keysToRemove->Add(key);
        }
        PutData(key, text, env);
        PutListChanges(TakeListChanges(), env);
        SaveStore();
    });
}

void DataCache::CacheJSONObject(const std::string& key, const JSONObjectPtr& object, int64_t time, TIME_UNIT unit,
                                bool keepOnLogout, Env env) {
    auto array = json::JSONArray::Make();
    array->Add(JSONNodePtr(object));
    CacheJSONArray(key, array, time, unit, keepOnLogout, env);
}

// Wraps the value twice, so 5 is cached as the array [{"value":5}]. GetValue undoes this by taking
// element 0 and then its "value" member.
void DataCache::CacheValue(const std::string& key, const JSONNodePtr& value, int64_t time, TIME_UNIT unit,
                           bool keepOnLogout, Env env) {
    auto obj = json::JSONObject::Make();
    obj["value"] = value;
    CacheJSONObject(key, obj, time, unit, keepOnLogout, env);
}

DataCache::JSONArrayPtr DataCache::GetJSONArray(const std::string& key, Velkor::Libs::JSON::JSONPtr<CachedData>& cachedData,
                                                bool /*forceReset*/, Env env) {
    CheckIfInitialized();
    cachedData = nullptr;
    std::string storeKey = GetCacheKey(key, env);
    Velkor::Libs::JSON::JSONPtr<CachedData> entry;
    bool inMemory = false;
    {
        std::lock_guard lock(E().mutex);
        auto it = E().cacheData.find(storeKey);
        if (it != E().cacheData.end()) {
            inMemory = true;
            entry = it->second;
        }
    }
    try {
        if (inMemory) {
            // Set before the validity check, so for an expired envelope the caller gets an absent
            // array but a filled cachedData. Callers that go on with cachedData must ask IsValid
            // themselves.
            cachedData = entry;
            if (!entry) {
                RemoveOne(key, env);
                return {};
            }
            if (!entry->IsValid()) return {};
            // A copy, so callers cannot change the cached value by accident.
            return json::JSON::Parse(entry->Data.ToString()).Cast<json::JSONArray>();
        }
        if (!engine::Prefs::HasKey(storeKey)) return {};
        std::optional<std::string> text = GetData(key, env);
        if (!text || text->empty()) return {};
        // The lenient parser reads a text without brackets ("bad", "12") as a bare value;
        // that is no envelope either, and is dropped like any other unreadable one.
        json::JSONNodePtr parsed = json::JSON::Parse(*text);
        if (!parsed.IsObject()) throw std::runtime_error("The stored text of " + storeKey + " is not a cache envelope");
        auto read = Velkor::Libs::JSON::MakeNode<CachedData>();
        read->Init(parsed.AsObject());
        {
            std::lock_guard lock(E().mutex);
            // Stored even if it has expired, so later reads are answered from memory without
            // parsing the text again.
            E().cacheData[storeKey] = read;
        }
        cachedData = read;
        return read->IsValid() ? read->GetJSONArray() : JSONArrayPtr();
    } catch (const std::exception& ex) {
        // A text that cannot be read is dropped from memory and store, so the next read finds no
        // entry instead of failing the same way.
        ShellLog::LogError(LogSource::Shell, std::string("Error : ") + ex.what());
        RemoveOne(key, env);
        return {};
    }
}

DataCache::JSONArrayPtr DataCache::GetJSONArray(const std::string& key, bool forceReset, Env env) {
    Velkor::Libs::JSON::JSONPtr<CachedData> unused;
    return GetJSONArray(key, unused, forceReset, env);
}

DataCache::JSONObjectPtr DataCache::GetJSONObject(const std::string& key, Velkor::Libs::JSON::JSONPtr<CachedData>& cachedData,
                                                  bool forceReset, Env env) {
    // Called for cachedData alone. The object below comes from the cached entry itself, not from
    // the array returned here.
    GetJSONArray(key, cachedData, forceReset, env);
    if (!cachedData || !cachedData->IsValid()) return {};
    JSONArrayPtr array = cachedData->GetJSONArray();
    if (array.IsAbsent() || array.Count() == 0) return {};
    return array->Get(0).AsObject();
}

DataCache::JSONObjectPtr DataCache::GetJSONObject(const std::string& key, bool forceReset, Env env) {
    Velkor::Libs::JSON::JSONPtr<CachedData> unused;
    return GetJSONObject(key, unused, forceReset, env);
}

// The default covers a missing, expired or unreadable envelope. An object without a "value" member
// does not lead to it.
DataCache::JSONNodePtr DataCache::GetValue(const std::string& key, const JSONNodePtr& defaultValue, bool forceReset,
                                           Env env) {
    JSONObjectPtr obj = GetJSONObject(key, forceReset, env);
    if (obj.IsAbsent()) return defaultValue;
    return obj["value"].Resolve();
}

// Looks at the store alone: an expired envelope still counts, and one whose write is waiting for
// the main thread does not yet.
bool DataCache::HasDataKey(const std::string& key, Env env) { return engine::Prefs::HasKey(GetCacheKey(key, env)); }

std::optional<std::string> DataCache::GetData(const std::string& key, Env env) {
    std::string storeKey = GetCacheKey(key, env);
    if (!engine::Prefs::HasKey(storeKey)) return std::nullopt;
    std::string text = engine::Prefs::GetString(storeKey);
    ShellLog::Log(LogSource::Shell, "Retrieved Key : " + storeKey + " - Value : " + SecretMask::Mask(text));
    return text;
}

void DataCache::StoreData(const std::string& key, const std::string& text, Env env) {
    PutData(key, text, env);
    SaveStore();
}

void DataCache::OldDeleteKey(const std::string& key, Env env) {
    DropData(key, env);
    SaveStore();
}

// Drops the memory entry at once and the stored one on the main thread. If a first write of the
// key is still queued, the store has no key and this returns early; the queued step then finds the
// memory entry gone and writes nothing.
void DataCache::RemoveOne(const std::string& key, Env env) {
    CheckIfInitialized();
    std::string storeKey = GetCacheKey(key, env);
    {
        std::lock_guard lock(E().mutex);
        // The memory entry always goes, even when the store never had the key.
        E().cacheData.erase(storeKey);
        if (!engine::Prefs::HasKey(storeKey)) return;
        E().keysToRemove->Remove(key);
    }
    ExecuteOnMainThread([key, env] {
        DropData(key, env);
        PutListChanges(TakeListChanges(), env);
        SaveStore();
    });
}

void DataCache::RemoveAll(Env env) {
    CheckIfInitialized();
    std::vector<std::string> keys;
    {
        std::lock_guard lock(E().mutex);
        // Works on a copy, since each RemoveOne takes its key out of the list.
        keys = E().keysToRemove->Keys();
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        try {
            RemoveOne(*it, env);
        } catch (const std::exception& ex) {
            ShellLog::LogError(LogSource::Shell, ex.what());
        }
    }
}

// Empties the memory table only. The store and the logout list keep their entries, and the next
// read loads the envelope from its text.
void DataCache::ClearLists() {
    CheckIfInitialized();
    std::lock_guard lock(E().mutex);
    E().cacheData.clear();
}

// ---- migrations ------------------------------------------------------------------------

namespace {

std::string ValueText(const DataCache::JSONNodePtr& value) { return value.IsAbsent() ? "null" : value.ToString(); }

}  // namespace

// The envelope is read before the setter writes. That order matters in production, where both
// forms use the same store key and the write replaces the envelope.
void DataCache::ConvertIntKey(const std::string& key) { SetInt(key, GetValue(key).AsInt()); }
void DataCache::ConvertFloatKey(const std::string& key) { SetFloat(key, GetValue(key).AsFloat()); }
void DataCache::ConvertLongKey(const std::string& key) { SetLong(key, GetValue(key).AsLong()); }
void DataCache::ConvertStringKey(const std::string& key) { SetString(key, GetValue(key).Value()); }
void DataCache::ConvertBoolKey(const std::string& key) { SetBool(key, GetValue(key).AsBool()); }

void DataCache::ConvertListKey(const std::string& key) {
    // Builds by hand the text that GetObject expects, so the field name must match the one in
    // Cache. A cached list [1,2] becomes {"value":[1,2]}, and a missing one {"value":null}.
    SetString(key, "{\"value\":" + ValueText(GetValue(key)) + "}");
    // SetString leaves the mirror alone, so an older mirrored object would otherwise hide the
    // converted text from GetObject.
    DropMirror(key);
}
void DataCache::ConvertArrayKey(const std::string& key) { ConvertListKey(key); }
void DataCache::ConvertSerializableTypeKey(const std::string& key) { ConvertListKey(key); }

void DataCache::ConvertDictionaryKey(const std::string& key) {
    JSONNodePtr obj = GetJSONObject(key);
    if (obj.IsAbsent()) return;
    // Accepts both shapes: a map cached directly as the object, and one wrapped by CacheValue
    // under "value".
    if (!obj["value"].IsNullLike()) obj = obj["value"].Resolve();
    std::string keys, values;
    for (const auto& name : obj.Keys()) {
        // Each name adds at least one character, as even an empty one is written as two quotes, so
        // a non-empty text means that a pair came before. The map {"a":1,"2":3} ends up as keys
        // ["a",2] and values [1,3].
        if (!keys.empty()) {
            keys += ",";
            values += ",";
        }
        // Numeric names stay bare (the typed reader takes them as numbers); others are
        // written as JSON strings so the typed reader can read them back.
        bool numeric = !name.empty() && name.find_first_not_of("-0123456789.") == std::string::npos;
        keys += numeric ? name : nlohmann::json(name).dump();
        values += ValueText(obj[name].Resolve());
    }
    SetString(key, "{\"keys\":[" + keys + "],\"values\":[" + values + "]}");
    DropMirror(key);
}

void DataCache::Reset() {
    auto& t = T();
    if (t.focusHandler) engine::Application::RemoveHandler(t.focusHandler);
    t.focusHandler = 0;
    t.initialized = false;
    t.updatedKeysList = false;
    // An absent list, unlike an empty one, makes Keys() load it again from the store.
    t.keys.reset();
    t.keyIndex.clear();
    {
        std::lock_guard lock(t.mirrorMutex);
        t.mirror.clear();
    }
    std::lock_guard lock(E().mutex);
    E().cacheData.clear();
    E().keysToRemove.reset();
    IsDebugging = false;
}

}  // namespace Velkor::Services
