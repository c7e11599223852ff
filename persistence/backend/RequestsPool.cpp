/*
 * Keeps failed requests in a list that mirrors a cache entry and replays them in order. The
 * constructor loads the entry, and each later change to the list must be followed by Store, or the
 * cache falls behind. Flush sends the head, removes it once it counts as done, stores the shorter
 * list and calls itself for the next one, so one request is on its way at a time within a flush.
 */
#include "persistence/backend/RequestsPool.h"

#include <algorithm>

#include "persistence/backend/RequestHandler.h"
#include "persistence/backend/VelkorError.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;

namespace {

// Each send gets its own copy: the handler adds its fields (the member's token among
// them) to the object it is given, and those must never reach the stored pool.
json::JSONObjectPtr Copy(const json::JSONObjectPtr& parameters) {
    // Printing and parsing again yields a tree that shares no node with the stored parameters.
    if (parameters.IsNullLike()) return json::JSONObject::Make();
    return json::JSON::Parse(parameters.ToString()).AsObject();
}

}  // namespace

RequestsPool::RequestsPool() {
    auto stored = DataCache::GetList<APIRequest>(kCacheKey);
    if (stored) pooledRequests = *stored;
}

void RequestsPool::AddRequest(Velkor::Libs::JSON::JSONPtr<APIRequest> request) {
    pooledRequests.push_back(std::move(request));
    Store();
}

void RequestsPool::Store() {
    DataCache::CacheList(kCacheKey, &pooledRequests, -1, TIME_UNIT::Milliseconds, false);
}

// Changes only the list in memory; the caller has to call Store afterwards. A request that is no
// longer in the list is ignored.
void RequestsPool::Remove(const Velkor::Libs::JSON::JSONPtr<APIRequest>& request) {
    auto it = std::find(pooledRequests.begin(), pooledRequests.end(), request);
    if (it != pooledRequests.end()) pooledRequests.erase(it);
}

// Rethrowing is the way to get at the type behind an exception_ptr. Errors other than VelkorError,
// such as transport failures, give false, so the request stays pooled.
bool RequestsPool::CountsAsDone(std::exception_ptr error) {
    static const ERROR_STATUS kDone[] = {ERROR_STATUS::ALREADY_OPERATED, ERROR_STATUS::UNGIVEN_X,
                                         ERROR_STATUS::USER_NOT_FOUND, ERROR_STATUS::WRONG_TOKEN,
                                         ERROR_STATUS::NOT_LOGGED_IN};
    try {
        std::rethrow_exception(error);
    } catch (const VelkorError& e) {
        return std::find(std::begin(kDone), std::end(kDone), e.Code) != std::end(kDone);
    } catch (...) {
        return false;
    }
}

engine::Promise<bool> RequestsPool::Flush(bool isSDKInit) {
    if (pooledRequests.empty()) return engine::Promise<bool>::Resolved(true);
    Velkor::Libs::JSON::JSONPtr<APIRequest> head = pooledRequests.front();
    // A non-administrative head is sent as a plain post rather than dropped unsent.
    auto sent = head->UseAdmin()
                    ? RequestHandler::PostAsAdmin(head->Route, std::nullopt, Copy(head->Parameters), true,
                                                  head->UseAppSlug, false, nullptr, std::nullopt)
                    : RequestHandler::Post(head->Route, Copy(head->Parameters), !isSDKInit, nullptr);
    return sent
        .Then([](const RequestHandler::Response&) { return true; },
              [](std::exception_ptr error) {
                  // Rethrowing rejects the chain, which skips the removal below and ends the flush
                  // with this head and those behind it still pooled.
                  if (!CountsAsDone(error)) std::rethrow_exception(error);
                  return true;
              })
        .Then([this, head, isSDKInit](bool) {
            Remove(head);
            Store();
            return Flush(isSDKInit);
        });
}

}  // namespace Velkor::Services
