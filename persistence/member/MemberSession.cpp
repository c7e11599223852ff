/*
 * Keeps one back-end session per environment in a function-local static map reached through
 * SESSIONS(). A session counts as open while it holds a token: Init fills the token and device id
 * from a JSON object, and an empty object gives a closed session. The static reset swaps in a new
 * map, so a reference obtained from Session() should be fetched again after it.
 */
#include "persistence/member/MemberSession.h"

#include "engine/core/Statics.h"
#include "engine/crypto/Guid.h"

namespace Velkor::Services {
namespace {

namespace json = Velkor::Libs::JSON;

std::map<ENVIRONMENT, Velkor::Libs::JSON::JSONPtr<MemberSession>> FreshSessions() {
    std::map<ENVIRONMENT, Velkor::Libs::JSON::JSONPtr<MemberSession>> sessions;
    for (ENVIRONMENT env : {ENVIRONMENT::PRODUCTION, ENVIRONMENT::LOCAL})
        sessions[env] = Velkor::Libs::JSON::MakeNode<MemberSession>(env);
    return sessions;
}

engine::StaticReset reset([] { MemberController::SESSIONS() = FreshSessions(); });

}  // namespace

std::string MemberSession::DefaultDeviceId() {
    // The platform offers no hardware identifier here; one random identifier per process
    // stands in for it, so administrative requests of a run share one device id.
    static const std::string id = engine::crypto::Guid::New().ToCompact();
    return "ADMIN_" + id;
}

MemberSession::MemberSession() { Init(json::JSONObject::Make()); }

MemberSession::MemberSession(ENVIRONMENT environment) : Environment(environment) { Init(json::JSONObject::Make()); }

// Environment is not part of the JSON, so it keeps the value given at construction whatever the
// source holds.
void MemberSession::Init(const json::JSONObjectPtr& source) {
    json::JSONObjectPtr o = source.IsNullLike() ? json::JSONObject::Make() : source;
    Token = o->Has("token") ? std::optional<std::string>(o["token"].AsString()) : std::nullopt;
    DeviceId = o->Has("deviceId") ? o["deviceId"].AsString() : DefaultDeviceId();
}

json::JSONObjectPtr MemberSession::ToJSON() const {
    auto o = json::JSONObject::Make();
    if (Token) o["token"] = *Token;
    o["deviceId"] = DeviceId;
    return o;
}

std::map<ENVIRONMENT, Velkor::Libs::JSON::JSONPtr<MemberSession>>& MemberController::SESSIONS() {
    static std::map<ENVIRONMENT, Velkor::Libs::JSON::JSONPtr<MemberSession>> sessions = FreshSessions();
    return sessions;
}

MemberSession& MemberController::Session(std::optional<ENVIRONMENT> environment) {
    // at() throws std::out_of_range for an environment that FreshSessions did not create; no
    // argument means PRODUCTION.
    return *SESSIONS().at(environment.value_or(ENVIRONMENT::PRODUCTION));
}

bool MemberController::IsSessionOpen(std::optional<ENVIRONMENT> environment) { return Session(environment).IsOpen(); }

void MemberController::LogOut() { Session(ENVIRONMENT::PRODUCTION).Close(); }

}  // namespace Velkor::Services
