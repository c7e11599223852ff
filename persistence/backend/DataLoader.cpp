/*
 * Answers reads from the back end. A request must first pass the gate; FetchData then flushes the
 * pooled requests if asked to, posts through RequestHandler and hands on the reply's data, from
 * which the network readers take the part under dataKey. GetJSONArray puts the cache and the baked
 * data in front of that path and can answer from a local copy while the network read goes on in
 * the background. The pool of failed requests is one shared object, created on first use and
 * dropped by Reset.
 */
#include "persistence/backend/DataLoader.h"

#include <stdexcept>

#include "engine/core/Statics.h"
#include "framework/logging/ShellLog.h"
#include "persistence/backend/RequestHandler.h"
#include "persistence/cache/DataCache.h"
#include "persistence/staticdata/ShellStaticData.h"

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

namespace {

// A function-local static exists from its first use, whatever order the files' statics are
// initialised in.
std::unique_ptr<RequestsPool>& Pool() {
    static std::unique_ptr<RequestsPool> pool;
    return pool;
}

engine::StaticReset reset([] { DataLoader::Reset(); });

// Going through text gives a copy that shares no nodes with the original, so fields added to one
// do not show up in the other. Null parameters become an empty object.
json::JSONObjectPtr Copy(const json::JSONObjectPtr& parameters) {
    if (parameters.IsNullLike()) return json::JSONObject::Make();
    return json::JSON::Parse(parameters.ToString()).AsObject();
}

// The whole message has to match: the same words with a host name after them would not count, and
// the request would not be pooled.
bool IsUnresolvedHost(std::exception_ptr error) { return engine::ExceptionMessage(error) == DataLoader::kUnresolvedHost; }

// Without a key the whole data is the answer. With the key "user", {"user":{"id":1}} gives the
// inner object, while {"user":5} or a missing member gives null.
json::JSONObjectPtr DataMember(const json::JSONObjectPtr& data, const std::optional<std::string>& dataKey) {
    if (!dataKey) return data;
    return data.IsAbsent() ? json::JSONObjectPtr() : data->Find(*dataKey, std::nothrow).Cast<json::JSONObject>();
}

}  // namespace

// The reference is good only until the next Reset, which destroys the pool; fetch it again instead
// of keeping it.
RequestsPool& DataLoader::REQUESTS_POOL() {
    if (!Pool()) Pool() = std::make_unique<RequestsPool>();
    return *Pool();
}

void DataLoader::Reset() { Pool().reset(); }

engine::Promise<bool> DataLoader::FlushRequestsPool(bool isSDKInit) { return REQUESTS_POOL().Flush(isSDKInit); }

// The word may stand anywhere in the route, not just at its start. Both network readers ask this
// before FetchData, so a refused request is neither posted nor pooled.
bool DataLoader::PassesGate(const DataRequest& request) {
    return request.adminUse || request.route.find("public") != std::string::npos;
}

// Flush, post, and pool the request when the host could not be resolved. The pooled copy
// of the parameters is taken before the handler adds its own fields to them.
engine::Promise<DataLoader::JSONObjectPtr> DataLoader::FetchData(const DataRequest& request) {
    json::JSONObjectPtr pooled = request.poolRequest ? Copy(request.parameters) : json::JSONObjectPtr();
    // The flush's answer is dropped on purpose: a flush that reports false does not hold back this
    // request.
    auto ready = request.poolRequest ? FlushRequestsPool(false).Then([](bool) {}) : engine::Promise<void>::Resolved();
    return ready
        .Then([request] {
            // Only the administrative post takes serverUrl and the slug flags; the other one
            // leaves them to RequestHandler's defaults. The false here keeps the check for an open
            // member session switched on.
            return request.adminUse ? RequestHandler::PostAsAdmin(request.route, request.serverUrl, request.parameters,
                                                                  request.useOrgSlug, request.useAppSlug, false,
                                                                  request.file, std::nullopt)
                                    : RequestHandler::Post(request.route, request.parameters,
                                                           request.needSDKInitialized, request.file);
        })
        .Then([](const RequestHandler::Response& response) { return response->Data; },
              [request, pooled](std::exception_ptr error) -> json::JSONObjectPtr {
                  if (request.poolRequest && IsUnresolvedHost(error))
                      REQUESTS_POOL().AddRequest(Velkor::Libs::JSON::MakeNode<APIRequest>(request.route, pooled, request.useAppSlug));
                  // Pooling does not turn the failure into an answer: the caller still gets the
                  // error, even though the request may be sent again later.
                  std::rethrow_exception(error);
              });
}

engine::Promise<DataLoader::JSONArrayPtr> DataLoader::GetInternetArray(const DataRequest& request, bool isList) {
    if (!PassesGate(request)) return engine::Promise<JSONArrayPtr>::Rejected(std::runtime_error(kOfflineArray));
    const auto dataKey = request.dataKey;
    return FetchData(request).Then([isList, dataKey](const JSONObjectPtr& data) -> JSONArrayPtr {
        if (isList) {
            // This is found out only when the reply is in, so the request has already been sent by
            // then.
            if (!dataKey) throw std::runtime_error(kNoDataKey);
            return data.IsAbsent() ? JSONArrayPtr() : data->Find(*dataKey, std::nothrow).Cast<json::JSONArray>();
        }
        // A single object is wrapped in an array of one, so one-record reads can share the list
        // path; GetOne then takes the front element.
        auto array = json::JSONArray::Make();
        array->Add(DataMember(data, dataKey));
        return array;
    });
}

engine::Promise<DataLoader::JSONObjectPtr> DataLoader::GetInternetObject(const DataRequest& request) {
    if (!PassesGate(request)) return engine::Promise<JSONObjectPtr>::Rejected(std::runtime_error(kOfflineObject));
    const auto dataKey = request.dataKey;
    return FetchData(request).Then([dataKey](const JSONObjectPtr& data) { return DataMember(data, dataKey); });
}

engine::Promise<DataLoader::JSONArrayPtr> DataLoader::GetJSONArray(const DataRequest& request, bool isList) {
    // forceReset counts only together with adminUse; on its own it changes nothing here.
    const bool useCache = request.cacheKey && !(request.adminUse && request.forceReset);
    Velkor::Libs::JSON::JSONPtr<CachedData> envelope;
    if (useCache) {
        // The envelope is filled in by the call and tells three cases apart: null means no cached
        // copy, valid means answer now, and present but not valid means an expired copy, used
        // further down.
        JSONArrayPtr cached = DataCache::GetJSONArray(*request.cacheKey, envelope, false, request.env);
        if (envelope && envelope->IsValid()) return engine::Promise<JSONArrayPtr>::Resolved(cached);
    }
    auto network = GetInternetArray(request, isList).Then([request](const JSONArrayPtr& array) {
        // This looks at cacheKey and not at useCache, so a forced reset skips reading the cache
        // but still stores the new result in it.
        if (request.cacheKey)
            DataCache::CacheJSONArray(*request.cacheKey, array, request.nbCacheTime, request.timeUnit, false, request.env);
        return array;
    });
    // This also covers a read the gate refused: the rejection only reaches the log, and the caller
    // still gets the expired copy.
    if (envelope) {
        // An expired copy answers at once; the network read goes on and refreshes the cache.
        DropInBackground(network, *request.cacheKey);
        return engine::Promise<JSONArrayPtr>::Resolved(envelope->Data.Cast<json::JSONArray>());
    }
    JSONArrayPtr baked = SkipsLocalCopies(request) ? JSONArrayPtr() : BakedArray(request.pathInStreamingAssets);
    // With no local copy left, the caller waits for the network and also receives its failure.
    if (baked.IsAbsent()) return network;
    // Baked data answers at once and is cached like network data. The network read cannot
    // have answered yet (it settles at a later frame), so its own copy, when it comes,
    // replaces this one.
    DropInBackground(network, request.route);
    if (request.cacheKey)
        DataCache::CacheJSONArray(*request.cacheKey, baked, request.nbCacheTime, request.timeUnit, false, request.env);
    return engine::Promise<JSONArrayPtr>::Resolved(baked);
}

void DataLoader::LogBackgroundFailure(const std::string& what, std::exception_ptr error) {
    ShellLog::Log(LogSource::Web, "Refresh of " + what + " failed : " + engine::ExceptionMessage(error));
}

namespace {

// A text that cannot be read is logged and treated as absent, so the loaders go on to the network
// instead of failing.
json::JSONNodePtr Baked(const std::optional<std::string>& path) {
    if (!path) return {};
    try {
        return ShellStaticData::Instance()->GetJSON(*path);
    } catch (const std::exception& ex) {
        ShellLog::LogError(LogSource::Web, "Baked data " + *path + " is unreadable : " + ex.what());
        return {};
    }
}

}  // namespace

// A text that parses but holds another kind of node counts as no baked data.
DataLoader::JSONArrayPtr DataLoader::BakedArray(const std::optional<std::string>& path) {
    json::JSONNodePtr node = Baked(path);
    return node.IsArray() ? node.Cast<json::JSONArray>() : JSONArrayPtr();
}

DataLoader::JSONObjectPtr DataLoader::BakedObject(const std::optional<std::string>& path) {
    json::JSONNodePtr node = Baked(path);
    return node.IsObject() ? node.Cast<json::JSONObject>() : JSONObjectPtr();
}

}  // namespace Velkor::Services
