#pragma once
#include <memory>
#include <vector>

#include "engine/async/Promise.h"
#include "persistence/backend/APIRequest.h"

namespace Velkor::Services {

// Requests that failed for lack of a network, oldest first, kept in the cache under
// "POOLED_REQUESTS" (never expires, dropped at logout) to be sent again later.
class RequestsPool {
public:
    static inline const std::string kCacheKey = "POOLED_REQUESTS";

    // Loads the stored list.
    RequestsPool();

    void AddRequest(Velkor::Libs::JSON::JSONPtr<APIRequest> request);
    // Sends the head until the pool is empty (true); a failure other than the codes that
    // mean "already done" rejects and leaves the head in place.
    engine::Promise<bool> Flush(bool isSDKInit);
    const std::vector<Velkor::Libs::JSON::JSONPtr<APIRequest>>& Requests() const { return pooledRequests; }

private:
    void Store();
    void Remove(const Velkor::Libs::JSON::JSONPtr<APIRequest>& request);
    static bool CountsAsDone(std::exception_ptr error);

    std::vector<Velkor::Libs::JSON::JSONPtr<APIRequest>> pooledRequests;
};

}  // namespace Velkor::Services
