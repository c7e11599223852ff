/*
 * Runs the client's start-up once and shares its outcome through a single static State. Init
 * stores a promise there first, then lets BuildChain settle it, and later calls look at the stored
 * promise and the failure flag to decide whether to reuse or rebuild. InitServices tries Init with
 * account creation, then without. Ping goes straight to the web layer and leaves the State alone.
 */
#include "persistence/backend/SDK.h"

#include <optional>

#include "engine/core/Statics.h"
#include "framework/logging/ShellLog.h"
#include "framework/web/WebRequest.h"
#include "persistence/backend/DataLoader.h"
#include "persistence/settings/ApplicationSettings.h"
#include "persistence/settings/WorkspaceSettings.h"

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;
using Velkor::Tools::ShellLog;

namespace {

struct State {
    std::optional<engine::Promise<SDK::Login>> initPromise;
    // Needed beside initPromise because a rejected promise stays stored; only this flag makes the
    // next Init build a new chain.
    bool hasFailed = false;
};

State& Current() {
    static State state;
    return state;
}

engine::StaticReset reset([] { SDK::Reset(); });

engine::Promise<SDK::Login> Valid() { return engine::Promise<SDK::Login>::Resolved(LoginResponse::ValidResponse()); }

}  // namespace

engine::Promise<SDK::Login> SDK::Init(bool autoCreateAccount, bool isAdmin, bool isSDKInit) {
    State& state = Current();
    // Requests sent as part of start-up itself pass here at once; waiting for the chain would make
    // it wait for itself.
    if (isSDKInit) return Valid();
    // With a chain in place that has not failed, callers without account creation get a valid
    // response straight away, even while it is still running; the others share its outcome.
    if (state.initPromise && !state.hasFailed) return autoCreateAccount ? *state.initPromise : Valid();
    // Stored before the chain runs: the requests its flush sends ask for no account
    // creation and must find this chain, not start another.
    engine::Promise<Login> stored;
    state.initPromise = stored;
    // Cleared before the chain is built, so that a failure reported by the callbacks below is not
    // wiped out.
    state.hasFailed = false;
    BuildChain(autoCreateAccount, isAdmin)
        .Done([stored](const Login& login) { stored.Resolve(login); },
              [stored](std::exception_ptr error) {
                  ShellLog::Log(engine::ExceptionMessage(error));
                  Current().hasFailed = true;
                  stored.Reject(error);
              });
    return stored;
}

engine::Promise<SDK::Login> SDK::BuildChain(bool autoCreateAccount, bool isAdmin) {
    try {
        ApplicationController::Init(isAdmin);
    } catch (...) {
        // A throw becomes a rejection so that Init's error callback runs; if it escaped, the
        // promise already stored would never settle.
        return engine::Promise<Login>::Rejected(std::current_exception());
    }
    auto started = engine::Promise<void>::All({});
    if (!autoCreateAccount) return started.Then([] { return LoginResponse::ValidResponse(); });
    return started.Then([] {
        // A failed flush is logged and turned into a valid response, so requests that cannot be
        // sent yet do not block start-up.
        return DataLoader::FlushRequestsPool(true).Then(
            [](bool) { return LoginResponse::ValidResponse(); },
            [](std::exception_ptr error) {
                ShellLog::Log("Failed to flush the requests queue");
                ShellLog::Log(engine::ExceptionMessage(error));
                return LoginResponse::ValidResponse();
            });
    });
}

engine::Promise<bool> SDK::InitServices() {
    return Init(true, false, false)
        .Then([](const Login&) {}, [](std::exception_ptr error) {
            ShellLog::Log("Failed to init the SDK with account creation");
            ShellLog::LogError(engine::ExceptionMessage(error));
        })
        .Then([] {
            // After a failed first try, hasFailed is set and this call builds a new chain; after a
            // good one it gets the ready-made valid response.
            return Init(false, false, false).Then([](const Login& login) { return login; }, [](std::exception_ptr error) {
                ShellLog::Log("Failed to init the SDK without account creation");
                ShellLog::LogError(engine::ExceptionMessage(error));
                return LoginResponse::InvalidResponse();
            });
        })
        .Then([](const Login&) {
            (void)ApplicationController::GetSelectedApplication();
            // True means that the sequence has ended, even when both tries failed; HasFailed tells
            // the two apart.
            return true;
        });
}

engine::Promise<json::JSONNodePtr> SDK::Ping() {
    return Velkor::Tools::WebRequest::PostRequest(WorkspaceSettings::Get().GetUrl(ENVIRONMENT::PRODUCTION),
                                                  json::JSONObject::Make(), kPingTimeoutSeconds);
}

bool SDK::HasFailed() { return Current().hasFailed; }

void SDK::Reset() { Current() = State{}; }

}  // namespace Velkor::Services
