/*
 * Converts the shared analytics record to and from JSON. One table pairs each text member with its
 * JSON name and drives both directions, so a new text is added there once; the session count is
 * handled by hand.
 */
#include "analytics/orvane/CommonOrvaneDataStore.h"

#include <utility>

namespace Velkor::Services::Analytics {

namespace {
namespace json = Velkor::Libs::JSON;
using Text = std::optional<std::string> CommonOrvaneDataStore::*;

// The members in the order they are written.
const std::pair<const char*, Text> kTexts[] = {
    {"user_id", &CommonOrvaneDataStore::userId},
    {"app_slug", &CommonOrvaneDataStore::appSlug},
    {"ab_test_name", &CommonOrvaneDataStore::abTestName},
    {"ab_group_name", &CommonOrvaneDataStore::abGroupName},
    {"idfa", &CommonOrvaneDataStore::idfa},
    {"adid", &CommonOrvaneDataStore::adid},
    {"country", &CommonOrvaneDataStore::country},
    {"gender", &CommonOrvaneDataStore::gender},
    {"last_session_date", &CommonOrvaneDataStore::lastSessionDate},
    {"current_session_date", &CommonOrvaneDataStore::currentSessionDate},
    {"install_date", &CommonOrvaneDataStore::installDate},
};

void AddText(const json::JSONObjectPtr& o, const char* key, const std::optional<std::string>& value) {
    if (value) o->Add(key, json::JSONNodePtr(*value));
}
}  // namespace

// A null source leaves the record as it stands.
void CommonOrvaneDataStore::Init(const json::JSONObjectPtr& source) {
    if (source.IsNullLike()) return;
    for (const auto& [key, member] : kTexts) this->*member = source[key].AsString();
    nb_sessions = source["nb_sessions"].AsInt();
}

json::JSONObjectPtr CommonOrvaneDataStore::ToJSON() const {
    auto o = json::JSONObject::Make();
    AddText(o, "user_id", userId);
    o->Add("nb_sessions", json::JSONNodePtr(nb_sessions));
    // Starts at 1 because user_id, entry 0 of the table, was written above so that nb_sessions can
    // follow it. Another member moved to the front of the table would be left out and user_id
    // written twice.
    for (std::size_t i = 1; i < std::size(kTexts); ++i) AddText(o, kTexts[i].first, this->*kTexts[i].second);
    return o;
}

}  // namespace Velkor::Services::Analytics
