#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Promise.h"
#include "framework/json/JSONBasedClass.h"
#include "persistence/backend/APIResponse.h"
#include "persistence/member/MemberProfile.h"
#include "persistence/settings/WorkspaceSettings.h"

namespace Velkor::Services {

// A member's back-end session in one environment. Never stored: each run starts closed.
class MemberSession : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::string DeviceId;
    std::optional<std::string> Token;
    ENVIRONMENT Environment = ENVIRONMENT::PRODUCTION;

    MemberSession();
    explicit MemberSession(ENVIRONMENT environment);

    bool IsOpen() const { return Token.has_value(); }

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
    void Open(const Velkor::Libs::JSON::JSONObjectPtr& json) { Init(json); }
    void Close() { Token.reset(); }
    void Save() {}

    // "ADMIN_" + this device's identifier.
    static std::string DefaultDeviceId();
};

class MemberController {
public:
    // One session per environment, PRODUCTION and LOCAL.
    static std::map<ENVIRONMENT, Velkor::Libs::JSON::JSONPtr<MemberSession>>& SESSIONS();
    static MemberSession& Session(std::optional<ENVIRONMENT> environment = std::nullopt);
    static bool IsSessionOpen(std::optional<ENVIRONMENT> environment = std::nullopt);
    // Closes the PRODUCTION session only.
    static void LogOut();

    // Signs in on PRODUCTION; resolves with no response (and sends nothing) while that
    // session is open. A rejected request leaves the session as it was.
    static engine::Promise<Velkor::Libs::JSON::JSONPtr<APIResponse>> Login(const std::string& mail,
                                                                           const std::string& password);
    // An administrative read: refused with NOT_LOGGED_IN without a session.
    static engine::Promise<Velkor::Libs::JSON::JSONPtr<MemberProfile>> GetProfile();
    // The profile, after storing every application of it that is not archived.
    static engine::Promise<Velkor::Libs::JSON::JSONPtr<MemberProfile>> GetProfileAndAddInCache();
};

}  // namespace Velkor::Services
