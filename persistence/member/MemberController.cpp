/*
 * Logs a member in and fetches the member's profile. Login posts the credentials and opens the
 * production session from the reply; GetProfile asks the admin route for organizations and
 * applications together, and GetProfileAndAddInCache builds on it to cache the applications found.
 */
#include <stdexcept>

#include "persistence/backend/DataLoader.h"
#include "persistence/backend/RequestHandler.h"
#include "persistence/member/MemberSession.h"
#include "persistence/settings/ApplicationSettings.h"

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;

engine::Promise<json::JSONPtr<APIResponse>> MemberController::Login(const std::string& mail,
                                                                    const std::string& password) {
    // With a session already open nothing is sent and the promise resolves with a null response,
    // so callers must test the pointer before reading it.
    if (IsSessionOpen(ENVIRONMENT::PRODUCTION))
        return engine::Promise<json::JSONPtr<APIResponse>>::Resolved(json::JSONPtr<APIResponse>());
    auto parameters = json::JSONObject::Make();
    parameters["mail"] = mail;
    parameters["password"] = password;
    return RequestHandler::Post("/public/member/login", parameters, true)
        .Then([](const json::JSONPtr<APIResponse>& response) {
            // Opening the session inside this step means that whoever waits on the returned
            // promise finds it open. A refused login passes through unchanged.
            if (response && response->IsSuccess()) Session(ENVIRONMENT::PRODUCTION).Open(response->Data);
            return response;
        });
}

engine::Promise<json::JSONPtr<MemberProfile>> MemberController::GetProfile() {
    auto parameters = json::JSONObject::Make();
    // Texts, as the back end reads its flags.
    parameters["withOrganizations"] = "true";
    parameters["withApplications"] = "true";
    return DataLoader::GetOne<MemberProfile>({.route = "/admin/member/get",
                                              .dataKey = "profile",
                                              .parameters = parameters,
                                              .useOrgSlug = false,
                                              .useAppSlug = false,
                                              .adminUse = true});
}

engine::Promise<json::JSONPtr<MemberProfile>> MemberController::GetProfileAndAddInCache() {
    return GetProfile().Then([](const json::JSONPtr<MemberProfile>& profile) {
        if (profile)
            for (const auto& organization : profile->Organizations)
                for (const auto& application : organization->Applications)
                    if (!application->isArchived) ApplicationController::CacheApp(*application, false, false);
        // Saving comes after the loops, once for all applications. It runs for a null profile too,
        // when nothing was added.
        ApplicationSettings::SaveAssets();
        return profile;
    });
}

}  // namespace Velkor::Services
