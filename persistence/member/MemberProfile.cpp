/*
 * Converts a member's profile between JSON and a list of organizations, leaving the content of
 * each to Organization's own Init and ToJSON.
 */
#include "persistence/member/MemberProfile.h"

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;

void MemberProfile::Init(const json::JSONObjectPtr& source) {
    json::JSONObjectPtr o = source.IsNullLike() ? json::JSONObject::Make() : source;
    // A null source or a missing list thus reads as a profile without organizations.
    if (!o->Has("Organizations")) o["Organizations"] = json::JSONArray::Make();
    // Without this, a second Init would append to the first list.
    Organizations.clear();
    for (const json::JSONNodePtr& item : o["Organizations"].AsArray()) {
        auto organization = json::MakeNode<Organization>();
        organization->Init(item.AsObject());
        Organizations.push_back(organization);
    }
}

json::JSONObjectPtr MemberProfile::ToJSON() const {
    auto o = json::JSONObject::Make();
    auto list = json::JSONArray::Make();
    for (const auto& organization : Organizations) list->Add(organization->ToJSON());
    o["Organizations"] = list;
    return o;
}

}  // namespace Velkor::Services
