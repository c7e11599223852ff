#pragma once
#include <memory>

#include "engine/async/Promise.h"
#include "framework/json/JSON.h"
#include "persistence/backend/APIResponse.h"

namespace Velkor::Services {

// The back-end client's start-up. The first request builds the start-up chain (read the
// selected application; with account creation, flush the failed-request pool) and later
// requests reuse it; after a failure the next call starts again. No member session is
// opened here: the chain resolves with LoginResponse::ValidResponse unless a step fails.
class SDK {
public:
    using Login = Velkor::Libs::JSON::JSONPtr<LoginResponse>;

    static engine::Promise<Login> Init(bool autoCreateAccount = true, bool isAdmin = false, bool isSDKInit = false);
    static engine::Promise<bool> InitServices();
    // Posts an empty object to the production base address; 5 s time-out.
    static engine::Promise<Velkor::Libs::JSON::JSONNodePtr> Ping();
    static void ClearCache() {}
    static bool HasFailed();
    static void Reset();

    static constexpr int kPingTimeoutSeconds = 5;

private:
    static engine::Promise<Login> BuildChain(bool autoCreateAccount, bool isAdmin);
};

}  // namespace Velkor::Services
