/*
 * Posts requests to the back end and turns each reply into a settled promise. Post and PostAsAdmin
 * wait for the SDK's start-up through Init, which collects the server address, slugs, version and
 * timeout in a map of strings; each then adds its own fields to the parameters and calls Send.
 * Send builds the address, posts, and passes the reply to ResolvePromise, which resolves on a
 * success status and otherwise rejects with the first error. The caller holds the promise from the
 * start, so failures along the way have to be routed to it.
 */
#include "persistence/backend/RequestHandler.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "framework/logging/ShellLog.h"
#include "framework/web/WebRequest.h"
#include "persistence/backend/SDK.h"
#include "persistence/cache/DataCache.h"
#include "persistence/localization/LanguageConverter.h"
#include "persistence/logging/SecretMask.h"
#include "persistence/member/MemberSession.h"
#include "persistence/settings/ApplicationSettings.h"

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Keeps a missing key apart from an empty value: a selected application without a version gives
// "", no selected application gives nullopt.
std::optional<std::string> Lookup(const RequestHandler::Context& context, const char* key) {
    auto it = context.find(key);
    if (it == context.end()) return std::nullopt;
    return it->second;
}

RequestHandler::Context BuildContext(const std::optional<std::string>& serverUrl, bool useOrgSlug, bool useAppSlug,
                                     std::optional<ENVIRONMENT> environment) {
    const WorkspaceSettings& settings = WorkspaceSettings::Get();
    RequestHandler::Context context;
    context["ProdServerURL"] = serverUrl ? *serverUrl : settings.GetUrl(environment);
    context["RequestTimeout"] = std::to_string(settings.RequestTimeout);
    auto app = (useOrgSlug || useAppSlug) ? ApplicationController::GetSelectedApplication() : nullptr;
    // Without a selected application the context holds only the address and the timeout, and
    // GetURL falls back to "api".
    if (!app) return context;
    if (useAppSlug) {
        context["AppSlug"] = app->Slug.value_or("");
        context["VersionNumber"] = app->VersionNumber.value_or("");
    }
    context["OrgSlug"] = app->OrgSlug;
    return context;
}

std::string ErrorText(std::exception_ptr error) { return engine::ExceptionMessage(error); }

}  // namespace

engine::Promise<RequestHandler::Context> RequestHandler::Init(bool autoCreateAccount,
                                                              const std::optional<std::string>& serverUrl, bool isAdmin,
                                                              bool useOrgSlug, bool useAppSlug,
                                                              std::optional<ENVIRONMENT> environment) {
    // Only the end of the start-up matters here, not its login reply. The context is built after
    // it, so it sees the application selected by then. The capture is by value because serverUrl
    // is a reference that may be gone when this runs.
    return SDK::Init(autoCreateAccount, isAdmin, false).Then([=](const Velkor::Libs::JSON::JSONPtr<LoginResponse>&) {
        return BuildContext(serverUrl, useOrgSlug, useAppSlug, environment);
    });
}

engine::Promise<RequestHandler::Response> RequestHandler::Post(const std::string& route, JSONObjectPtr parameters,
                                                               bool needSDKInitialized, FilePtr file) {
    engine::Promise<Response> promise;
    // A public route never asks for an account, even with needSDKInitialized set. The SDK's
    // start-up is still awaited in either case; the flag only decides about creating the account.
    const bool createAccount = needSDKInitialized && !Contains(route, "public");
    Init(createAccount)
        .Then([=](const Context& context) {
            // This is the caller's own object when one was given, so the fields added below appear
            // in it too. A caller who wants to keep the original parameters must copy them first,
            // as DataLoader does for its pool.
            JSONObjectPtr body = parameters.IsAbsent() ? json::JSONObject::Make() : parameters;
            if (Contains(route, "signed")) body["timestamp"] = static_cast<double>(DataCache::GetTimeStamp());
            AddParameters(body, Lookup(context, "VersionNumber"));
            Send(route, body, context, false, file, promise);
        })
        .Done([] {}, [promise](std::exception_ptr error) { promise.Reject(error); });
    return promise;
}

engine::Promise<RequestHandler::Response> RequestHandler::PostAsAdmin(const std::string& route,
                                                                      const std::optional<std::string>& serverUrl,
                                                                      JSONObjectPtr parameters, bool useOrgSlug,
                                                                      bool useAppSlug, bool noCredentials, FilePtr file,
                                                                      std::optional<ENVIRONMENT> environment) {
    // Checked before the start-up, so nothing is sent without an open session. noCredentials skips
    // this check only: AddAdminParameters still adds a token if the session has one.
    if (!noCredentials && !MemberController::IsSessionOpen(environment)) {
        MemberController::LogOut();
        ShellLog::Log(LogSource::Web, kNotLoggedIn);
        return engine::Promise<Response>::Rejected(VelkorError(ERROR_STATUS::NOT_LOGGED_IN, kNotLoggedIn));
    }
    engine::Promise<Response> promise;
    // The first argument is false: an administrative request never creates a user account.
    Init(false, serverUrl, true, useOrgSlug, useAppSlug, environment)
        .Then([=](const Context& context) {
            JSONObjectPtr body = parameters.IsAbsent() ? json::JSONObject::Make() : parameters;
            AddAdminParameters(body, environment);
            Send(route, body, context, true, file, promise);
        })
        .Done([] {}, [promise](std::exception_ptr error) { promise.Reject(error); });
    return promise;
}

void RequestHandler::Send(const std::string& route, const JSONObjectPtr& parameters, const Context& context,
                          bool isAdmin, const FilePtr& file, const engine::Promise<Response>& promise) {
    const std::string url =
        GetURL(route, Lookup(context, "ProdServerURL").value_or(""), Lookup(context, "OrgSlug"), Lookup(context, "AppSlug"));
    // Shared by transport errors and by exceptions from either try block, so each of them is
    // logged with its address before the caller hears of it.
    auto fail = [url, promise](std::exception_ptr error) {
        ShellLog::LogError(LogSource::Web, "[POST][<--][" + url + "] ERROR : " + ErrorText(error));
        promise.Reject(error);
    };
    try {
        // Inside the try because the conversion throws on text that is not a number; the caller
        // then gets a rejection instead of a promise that never settles.
        const int timeout = TimeoutSeconds(Lookup(context, "RequestTimeout").value_or("5000"));
        // The parameters can hold the member's token, so the text goes through the mask before it
        // is logged. Any new log line that prints parameters or replies needs the same step.
        ShellLog::Log(LogSource::Web, "[POST][-->][" + std::to_string(DataCache::GetTimeStamp()) + "][" + url + "] " +
                                          SecretMask::Mask(parameters.ToString()));
        Velkor::Tools::WebRequest::PostRequest(url, parameters, timeout, file)
            .Done([url, promise, isAdmin, fail](const json::JSONNodePtr& reply) {
                // The callback runs after Send has returned, out of reach of the outer try, so it
                // needs its own to turn a malformed reply into a rejection.
                try {
                    ResolvePromise(url, reply, promise, isAdmin);
                } catch (...) {
                    fail(std::current_exception());
                }
            }, fail);
    } catch (...) {
        fail(std::current_exception());
    }
}

// Settles the promise itself for a well-formed reply, and throws for one it cannot use, leaving it
// to Send to log and reject.
void RequestHandler::ResolvePromise(const std::string& url, const json::JSONNodePtr& reply,
                                    const engine::Promise<Response>& promise, bool isAdmin) {
    auto object = reply.Cast<json::JSONObject>();
    if (object.IsAbsent()) throw std::invalid_argument("The reply is not a JSON object");
    auto response = Velkor::Libs::JSON::MakeNode<APIResponse>(object);
    ShellLog::Log(LogSource::Web, "[POST][<--][" + url + "] " + SecretMask::Mask(response->ToJSON().ToString()));
    if (response->IsSuccess()) {
        promise.Resolve(response);
        return;
    }
    // Must come before the access to the first error, as front() on an empty vector is undefined.
    if (response->Errors.empty()) throw std::runtime_error(kFailureWithoutError);
    const VelkorError& first = response->Errors.front();
    // Only the first error is looked at, and only for administrative requests. The session is
    // closed before the rejection, so the caller's error handler already finds the member logged
    // out.
    if (isAdmin && first.Code == ERROR_STATUS::WRONG_TOKEN) MemberController::LogOut();
    promise.Reject(first);
}

std::string RequestHandler::GetURL(const std::string& route, const std::string& prodServerURL,
                                   const std::optional<std::string>& orgSlug, const std::optional<std::string>& appSlug) {
    // A route that is already a full address is used as it is, without server or slug.
    if (route.rfind("http://", 0) == 0 || route.rfind("https://", 0) == 0) return route;
    const bool hasOrg = orgSlug && !orgSlug->empty();
    const bool hasApp = appSlug && !appSlug->empty();
    // With organisation "acme", application "quiz" and route "/public/x", the server address is
    // followed by "/acme.quiz/public/x"; with neither slug it is "/api/public/x". An empty slug
    // counts as missing. No slash is put before the route, so it has to bring its own.
    std::string slug = hasOrg && hasApp ? *orgSlug + "." + *appSlug : hasOrg ? *orgSlug : hasApp ? *appSlug : "api";
    return prodServerURL + "/" + slug + route;
}

// Changes the object it is given and returns that same object.
RequestHandler::JSONObjectPtr RequestHandler::AddParameters(JSONObjectPtr parameters,
                                                            const std::optional<std::string>& versionNumber) {
    if (versionNumber) parameters->Add("app_version", json::JSONNodePtr(*versionNumber));
    parameters->Add("language", json::JSONNodePtr(BackendLanguage()));
    parameters->Add("device", json::JSONNodePtr("android"));
    return parameters;
}

RequestHandler::JSONObjectPtr RequestHandler::AddAdminParameters(JSONObjectPtr parameters,
                                                                 std::optional<ENVIRONMENT> environment) {
    // Without an explicit environment the session of the current one is used, so device id and
    // token come from the same session.
    const MemberSession& session = MemberController::Session(environment.value_or(WorkspaceSettings::GetEnvironment()));
    parameters->Add("device", json::JSONNodePtr("editor"));
    parameters->Add("deviceId", json::JSONNodePtr(session.DeviceId));
    if (session.Token) parameters->Add("token", json::JSONNodePtr(*session.Token));
    return parameters;
}

// Rounds up to whole seconds: 5000 gives 5, 1500 gives 2 and 1 gives 1. Rounding down would turn 1
// to 999 into 0, the result kept for zero and negative input.
int RequestHandler::TimeoutSeconds(const std::string& milliseconds) {
    const long long ms = std::stoll(milliseconds);
    return ms <= 0 ? 0 : static_cast<int>((ms + 999) / 1000);
}

std::string RequestHandler::BackendLanguage() { return Localization::LanguageConverter::GetSystemLanguageFormatedForBack(); }

}  // namespace Velkor::Services
