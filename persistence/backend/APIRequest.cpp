/*
 * Holds a request's route, parameters and slug flag and carries them through JSON, so the request
 * can be stored and rebuilt.
 */
#include "persistence/backend/APIRequest.h"

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;

APIRequest::APIRequest(std::string route, json::JSONObjectPtr parameters, bool useAppSlug)
    : Route(std::move(route)), Parameters(std::move(parameters)), UseAppSlug(useAppSlug) {}

bool APIRequest::UseAdmin() const {
    return Route.find("admin") != std::string::npos || Route.find("master") != std::string::npos;
}

void APIRequest::Init(const json::JSONObjectPtr& json) {
    // A null-like source leaves the members as they were.
    if (json.IsNullLike()) return;
    Route = json["route"].AsString();
    Parameters = json["parameters"].AsObject();
    UseAppSlug = json["useAppSlug"].AsBool();
}

json::JSONObjectPtr APIRequest::ToJSON() const {
    auto out = json::JSONObject::Make();
    out["route"] = Route;
    // Absent parameters are written as an empty object, so the key is present either way.
    out["parameters"] = Parameters.IsAbsent() ? json::JSONObject::Make() : Parameters;
    out["useAppSlug"] = UseAppSlug;
    return out;
}

}  // namespace Velkor::Services
