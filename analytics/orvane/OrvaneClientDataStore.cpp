/*
 * Moves one client's record between its fields and a JSON object, with Init and ToJSON using the
 * same keys so that a saved record reads back into the same fields. A key changed in one method
 * has to change in the other.
 */
#include "analytics/orvane/OrvaneClientDataStore.h"

namespace Velkor::Services::Analytics {

namespace json = Velkor::Libs::JSON;

void SpecificOrvaneDataStore::Init(const json::JSONObjectPtr& source) {
    // A null source leaves the fields as they were.
    if (source.IsNullLike()) return;
    totalPlayTime = source["total_play_time"].AsFloat();
    ltv_iap = source["ltv_iap"].AsDouble();
    // Cleared before the check below, so a record without a properties object ends with an empty
    // map instead of stale entries.
    userProperties.clear();
    json::JSONObjectPtr properties = source[USER_PROPERTIES].AsObject();
    if (!properties) return;
    for (const auto& key : properties->Keys()) userProperties.Set(key, properties[key].AsString());
}

json::JSONObjectPtr SpecificOrvaneDataStore::ToJSON() const {
    auto o = json::JSONObject::Make();
    o->Add("total_play_time", json::JSONNodePtr(totalPlayTime));
    o->Add("ltv_iap", json::JSONNodePtr(ltv_iap));
    auto properties = json::JSONObject::Make();
    for (const auto& [name, value] : userProperties) properties->Add(name, json::JSONNodePtr(value));
    o->Add(USER_PROPERTIES, properties);
    return o;
}

}  // namespace Velkor::Services::Analytics
