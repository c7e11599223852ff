#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Promise.h"
#include "framework/extensions/JSONExtensions.h"
#include "framework/json/JSON.h"
#include "framework/web/FormFile.h"
#include "persistence/backend/RequestsPool.h"
#include "persistence/cache/DataCache.h"
#include "persistence/cache/TimeUnit.h"
#include "persistence/settings/WorkspaceSettings.h"

namespace Velkor::Services {

// What a back-end read needs; callers name the members they set
// (DataLoader::GetJSONArray({.route = "/public/x", .dataKey = "items"})).
struct DataRequest {
    std::string route{};
    std::optional<std::string> dataKey{};
    std::optional<std::string> serverUrl{};
    Velkor::Libs::JSON::JSONObjectPtr parameters{};
    std::optional<std::string> cacheKey{};
    bool useOrgSlug = true;
    bool useAppSlug = true;
    // Key of a baked JSON text in ShellStaticData, the typed loaders' fallback.
    std::optional<std::string> pathInStreamingAssets{};
    bool adminUse = false;
    bool poolRequest = false;
    bool forceReset = false;
    bool needSDKInitialized = true;
    std::shared_ptr<const Velkor::Tools::FormFile> file{};
    // Lifetime of what the read caches: 3 hours unless the caller says otherwise.
    int nbCacheTime = 3;
    TIME_UNIT timeUnit = TIME_UNIT::Hours;
    std::optional<ENVIRONMENT> env{};
};

// The front of back-end reads: the cache while its copy is valid, else the network. On
// the device every request that is neither administrative nor to a public route is
// refused here (the offline gate). Failed requests can be pooled for a later send.
class DataLoader {
public:
    using JSONArrayPtr = Velkor::Libs::JSON::JSONArrayPtr;
    using JSONObjectPtr = Velkor::Libs::JSON::JSONObjectPtr;

    static inline const std::string kOfflineArray = "OFFLINE SELECTED";
    static inline const std::string kOfflineObject = "SETUP NO INTERNET";
    static inline const std::string kNoDataKey = "dataKey should be defined";
    static inline const std::string kUnresolvedHost = "Cannot resolve destination host";

    // Cached copy while valid; an expired one answers at once while the network read
    // refreshes it; then the baked array; else the network's array (isList: data[dataKey],
    // else [data]).
    static engine::Promise<JSONArrayPtr> GetJSONArray(const DataRequest& request, bool isList = true);
    static engine::Promise<JSONArrayPtr> GetInternetArray(const DataRequest& request, bool isList);
    static engine::Promise<JSONObjectPtr> GetInternetObject(const DataRequest& request);
    static engine::Promise<bool> FlushRequestsPool(bool isSDKInit);

    template <class T>
    using Records = std::vector<Velkor::Libs::JSON::JSONPtr<T>>;
    template <class T>
    using RecordMap = Velkor::Tools::Extensions::RecordMap<T>;

    // Records, preferring a valid cached list, then an expired one, then the baked array,
    // then the network. An expired or baked answer does not wait: the network read goes on
    // and refreshes the cache, merging into the cached records those that are the same.
    template <class T>
    static engine::Promise<Records<T>> GetData(const DataRequest& request, bool isList) {
        auto ctx = std::make_shared<ListContext<T>>(ListContext<T>{request});
        Velkor::Libs::JSON::JSONPtr<CachedData> envelope;
        if (request.cacheKey && !SkipsLocalCopies(request)) {
            auto cached = DataCache::GetList<T>(*request.cacheKey, envelope, false, request.env);
            if (envelope && envelope->IsValid()) return engine::Promise<Records<T>>::Resolved(cached.value_or(Records<T>{}));
        }
        auto network = GetInternetArray(request, isList).Then([ctx](const JSONArrayPtr& array) {
            StoreNetworkList(*ctx, array);
            return array;
        });
        if (envelope) {
            DropInBackground(network, *request.cacheKey);
            return engine::Promise<Records<T>>::Resolved(envelope->ConvertToList<T>().value_or(Records<T>{}));
        }
        JSONArrayPtr baked = SkipsLocalCopies(request) ? JSONArrayPtr() : BakedArray(request.pathInStreamingAssets);
        if (baked.IsAbsent()) return network.Then([ctx](const JSONArrayPtr& array) { return ListStep(*ctx, array); });
        DropInBackground(network, request.route);
        return engine::Promise<Records<T>>::Resolved(ListStep(*ctx, baked));
    }
    template <class T>
    static engine::Promise<Records<T>> GetList(const DataRequest& request) {
        return GetData<T>(request, true);
    }
    // The first record, or null for an empty list.
    template <class T>
    static engine::Promise<Velkor::Libs::JSON::JSONPtr<T>> GetOne(const DataRequest& request) {
        return GetData<T>(request, false).Then([](const Records<T>& list) {
            return list.empty() ? Velkor::Libs::JSON::JSONPtr<T>() : list.front();
        });
    }
    // Records by key: a valid cached map, else the baked object, else the network's; never
    // an expired copy. The request's file is not sent.
    template <class T>
    static engine::Promise<RecordMap<T>> GetMap(const DataRequest& request) {
        DataRequest sent = request;
        sent.file.reset();
        if (sent.cacheKey && !SkipsLocalCopies(sent))
            if (auto cached = DataCache::GetDictionaryEnvelope<T>(*sent.cacheKey, false, sent.env))
                return engine::Promise<RecordMap<T>>::Resolved(*cached);
        auto ctx = std::make_shared<MapContext<T>>(MapContext<T>{sent});
        auto network = GetInternetObject(sent).Then([ctx](const JSONObjectPtr& object) {
            StoreNetworkMap(*ctx, object);
            return object;
        });
        JSONObjectPtr baked = SkipsLocalCopies(sent) ? JSONObjectPtr() : BakedObject(sent.pathInStreamingAssets);
        if (baked.IsAbsent()) return network.Then([ctx](const JSONObjectPtr& object) { return MapStep(*ctx, object); });
        DropInBackground(network, sent.route);
        return engine::Promise<RecordMap<T>>::Resolved(MapStep(*ctx, baked));
    }

    // Loaded from the cache when first used.
    static RequestsPool& REQUESTS_POOL();
    // Drops the pool in memory (a process restart reloads it from the store).
    static void Reset();

private:
    template <class T>
    struct ListContext {
        DataRequest request;
        std::optional<Records<T>> loaded{};
        bool networkStored = false;
    };
    template <class T>
    struct MapContext {
        DataRequest request;
        std::optional<RecordMap<T>> loaded{};
        bool networkStored = false;
    };

    // With adminUse, forceReset means "from the network only": no cache, no baked copy.
    static bool SkipsLocalCopies(const DataRequest& request) { return request.adminUse && request.forceReset; }
    // The baked text under the key when it is an array (object); absent otherwise, also for
    // a text that does not parse.
    static JSONArrayPtr BakedArray(const std::optional<std::string>& path);
    static JSONObjectPtr BakedObject(const std::optional<std::string>& path);
    // Someone already has an answer; a failure of this read only reaches the log.
    template <class V>
    static void DropInBackground(const engine::Promise<V>& read, const std::string& what) {
        read.Done([](const V&) {}, [what](std::exception_ptr error) { LogBackgroundFailure(what, error); });
    }
    static void LogBackgroundFailure(const std::string& what, std::exception_ptr error);

    template <class T>
    static Records<T> ToRecords(const JSONArrayPtr& array) {
        return Velkor::Tools::Extensions::JSONExtensions::ConvertIntoList<T>(array).value_or(Records<T>{});
    }
    template <class T>
    static RecordMap<T> ToRecordMap(const JSONObjectPtr& object) {
        if (object.IsNullLike()) return {};
        return Velkor::Tools::Extensions::JSONExtensions::ConvertIntoDictionary<T>(object);
    }

    // The network's records take the place of the cached ones they are the same as; those
    // cached objects are updated in place, so earlier readers see the new values.
    template <class T>
    static void StoreNetworkList(ListContext<T>& ctx, const JSONArrayPtr& array) {
        Records<T> loaded = ToRecords<T>(array);
        const DataRequest& r = ctx.request;
        if (r.cacheKey) {
            Velkor::Libs::JSON::JSONPtr<CachedData> envelope;
            DataCache::GetJSONArray(*r.cacheKey, envelope, false, r.env);
            if (envelope) MergeInto(loaded, envelope->ConvertToList<T>().value_or(Records<T>{}));
            DataCache::CacheList(*r.cacheKey, &loaded, r.nbCacheTime, r.timeUnit, false, r.env);
        }
        ctx.loaded = std::move(loaded);
        ctx.networkStored = true;
    }
    template <class T>
    static void MergeInto(Records<T>& loaded, const Records<T>& cached) {
        for (auto& fresh : loaded) {
            if (!fresh) continue;
            for (const auto& old : cached) {
                if (!old || !fresh->IsSame(*old)) continue;
                old->Update(*fresh);
                fresh = old;
                break;
            }
        }
    }
    // Baked data is cached like network data, unless the network already stored its own.
    template <class T>
    static Records<T> ListStep(ListContext<T>& ctx, const JSONArrayPtr& array) {
        if (ctx.loaded) return *ctx.loaded;
        Records<T> list = ToRecords<T>(array);
        ctx.loaded = list;
        const DataRequest& r = ctx.request;
        if (r.cacheKey && !ctx.networkStored)
            DataCache::CacheList(*r.cacheKey, &list, r.nbCacheTime, r.timeUnit, false, r.env);
        return list;
    }

    template <class T>
    static void StoreNetworkMap(MapContext<T>& ctx, const JSONObjectPtr& object) {
        RecordMap<T> map = ToRecordMap<T>(object);
        const DataRequest& r = ctx.request;
        if (r.cacheKey) DataCache::CacheDictionaryEnvelope(*r.cacheKey, map, r.nbCacheTime, r.timeUnit, false, r.env);
        ctx.loaded = std::move(map);
        ctx.networkStored = true;
    }
    // The network's map answers as read, even when its cache lifetime has already run out
    // (a lifetime of 0 caches nothing usable, but the read itself succeeded).
    template <class T>
    static RecordMap<T> MapStep(MapContext<T>& ctx, const JSONObjectPtr& object) {
        if (ctx.networkStored && ctx.loaded) return *ctx.loaded;
        RecordMap<T> map = ToRecordMap<T>(object);
        const DataRequest& r = ctx.request;
        if (r.cacheKey) DataCache::CacheDictionaryEnvelope(*r.cacheKey, map, r.nbCacheTime, r.timeUnit, false, r.env);
        return map;
    }

    static bool PassesGate(const DataRequest& request);
    static engine::Promise<JSONObjectPtr> FetchData(const DataRequest& request);
};

}  // namespace Velkor::Services
