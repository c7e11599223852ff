#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Promise.h"
#include "framework/json/JSON.h"
#include "framework/web/FormFile.h"
#include "persistence/backend/APIResponse.h"
#include "persistence/settings/WorkspaceSettings.h"

namespace Velkor::Services {

// The one place back-end requests are built, sent and answered: a route and parameters
// become a form POST to the back end; the reply becomes a resolved APIResponse or a
// rejection (a VelkorError for back-end errors, a plain error for transport failures).
// The handler adds its fields to the caller's parameter object.
class RequestHandler {
public:
    using Context = std::map<std::string, std::string>;
    using Response = Velkor::Libs::JSON::JSONPtr<APIResponse>;
    using JSONObjectPtr = Velkor::Libs::JSON::JSONObjectPtr;
    using FilePtr = std::shared_ptr<const Velkor::Tools::FormFile>;

    static engine::Promise<Context> Init(bool autoCreateAccount, const std::optional<std::string>& serverUrl = std::nullopt,
                                         bool isAdmin = false, bool useOrgSlug = true, bool useAppSlug = true,
                                         std::optional<ENVIRONMENT> environment = std::nullopt);
    static engine::Promise<Response> Post(const std::string& route, JSONObjectPtr parameters = nullptr,
                                          bool needSDKInitialized = true, FilePtr file = nullptr);
    static engine::Promise<Response> PostAsAdmin(const std::string& route,
                                                 const std::optional<std::string>& serverUrl = std::nullopt,
                                                 JSONObjectPtr parameters = nullptr, bool useOrgSlug = true,
                                                 bool useAppSlug = true, bool noCredentials = false,
                                                 FilePtr file = nullptr,
                                                 std::optional<ENVIRONMENT> environment = std::nullopt);

    static std::string GetURL(const std::string& route, const std::string& prodServerURL,
                              const std::optional<std::string>& orgSlug = std::nullopt,
                              const std::optional<std::string>& appSlug = std::nullopt);
    static JSONObjectPtr AddParameters(JSONObjectPtr parameters, const std::optional<std::string>& versionNumber);
    static JSONObjectPtr AddAdminParameters(JSONObjectPtr parameters, std::optional<ENVIRONMENT> environment = std::nullopt);
    // Settles the request's promise from the parsed reply; throws when the reply cannot be
    // read as an envelope or is a failure without errors.
    static void ResolvePromise(const std::string& url, const Velkor::Libs::JSON::JSONNodePtr& reply,
                               const engine::Promise<Response>& promise, bool isAdmin = false);
    // The stored time-out is in milliseconds; the web layer counts whole seconds.
    static int TimeoutSeconds(const std::string& milliseconds);
    // The device language's code in the back end's table ("fr", else "en").
    static std::string BackendLanguage();

    static inline const std::string kNotLoggedIn = "You are not logged in.";
    static inline const std::string kFailureWithoutError = "The server reported a failure without any error";

private:
    static void Send(const std::string& route, const JSONObjectPtr& parameters, const Context& context, bool isAdmin,
                     const FilePtr& file, const engine::Promise<Response>& promise);
};

}  // namespace Velkor::Services
