#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Promise.h"
#include "framework/extensions/JSONExtensions.h"
#include "framework/json/JSON.h"
#include "framework/web/FormFile.h"
#include "persistence/backend/RequestsPool.h"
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
    bool adminUse = false;
    bool poolRequest = false;
    bool forceReset = false;
    bool needSDKInitialized = true;
    std::shared_ptr<const Velkor::Tools::FormFile> file{};
    int nbCacheTime = -1;
    TIME_UNIT timeUnit = TIME_UNIT::Milliseconds;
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
    // refreshes it; else the network's array (isList: data[dataKey], else [data]).
    static engine::Promise<JSONArrayPtr> GetJSONArray(const DataRequest& request, bool isList = true);
    static engine::Promise<JSONArrayPtr> GetInternetArray(const DataRequest& request, bool isList);
    static engine::Promise<JSONObjectPtr> GetInternetObject(const DataRequest& request);
    static engine::Promise<bool> FlushRequestsPool(bool isSDKInit);

    template <class T>
    using Records = std::vector<std::shared_ptr<T>>;

    // The array loader's result as records.
    template <class T>
    static engine::Promise<Records<T>> GetData(const DataRequest& request, bool isList) {
        return GetJSONArray(request, isList).Then([](const JSONArrayPtr& array) {
            return Velkor::Tools::Extensions::JSONExtensions::ConvertIntoList<T>(array).value_or(Records<T>{});
        });
    }
    template <class T>
    static engine::Promise<Records<T>> GetList(const DataRequest& request) {
        return GetData<T>(request, true);
    }
    // The first record, or null for an empty list.
    template <class T>
    static engine::Promise<std::shared_ptr<T>> GetOne(const DataRequest& request) {
        return GetData<T>(request, false).Then([](const Records<T>& list) {
            return list.empty() ? std::shared_ptr<T>() : list.front();
        });
    }

    // Loaded from the cache when first used.
    static RequestsPool& REQUESTS_POOL();
    // Drops the pool in memory (a process restart reloads it from the store).
    static void Reset();

private:
    static bool PassesGate(const DataRequest& request);
    static engine::Promise<JSONObjectPtr> FetchData(const DataRequest& request);
};

}  // namespace Velkor::Services
