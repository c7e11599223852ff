/*
 * Holds the consent answers by target name, reads and writes them as JSON numbers, and applies the
 * rule that outside Europe each answer counts as ACCEPTED.
 */
#include "monetization/consent/UserData.h"

#include "monetization/consent/GDPRBridge.h"

namespace Velkor::Services::ExternalServices::GDPR {

namespace json = Velkor::Libs::JSON;

UserData::UserData(const json::JSONNodePtr& node) {
    if (!node.IsNullLike()) Init(node->AsObject());
}

void UserData::Init(const json::JSONObjectPtr& json) {
    if (json.IsNullLike()) return;
    // A record of {"ANALYTICS":1,"ADS":2} becomes ACCEPTED and DENIED.
    for (const std::string& key : json->Keys()) _consents.Set(key, static_cast<CONSENT_TYPE>(json[key].AsInt()));
}

json::JSONObjectPtr UserData::ToJSON() const {
    auto o = json::JSONObject::Make();
    for (const auto& [key, type] : _consents) o[key] = json::JSONNodePtr(static_cast<int>(type));
    return o;
}

// The record is tested first, so the region is not asked here once an answer is stored.
bool UserData::IsGDPRNeeded() const { return _consents.empty() && GDPRBridge::Instance().IsUserInEurope(); }

bool UserData::NotAllAccepted() const {
    // Only stored answers are looked at, so an empty record gives false; in Europe, ANALYTICS
    // accepted with ADS denied gives true.
    for (const auto& [key, type] : _consents)
        if (GetConsent(key) != CONSENT_TYPE::ACCEPTED) return true;
    return false;
}

CONSENT_TYPE UserData::GetConsent(const std::string& key) const {
    if (!GDPRBridge::Instance().IsUserInEurope()) return CONSENT_TYPE::ACCEPTED;
    return StoredConsent(key);
}

CONSENT_TYPE UserData::StoredConsent(const std::string& key) const {
    const CONSENT_TYPE* stored = _consents.Find(key);
    return stored ? *stored : CONSENT_TYPE::UNKNOWN;
}

bool UserData::SetConsent(const std::string& key, CONSENT_TYPE type) {
    // False tells the caller that nothing changed, so there is nothing to report or save.
    if (type == CONSENT_TYPE::UNKNOWN) return false;
    const CONSENT_TYPE* stored = _consents.Find(key);
    if (stored && *stored == type) return false;
    _consents.Set(key, type);
    return true;
}

}  // namespace Velkor::Services::ExternalServices::GDPR
