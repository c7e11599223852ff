#pragma once
#include <string>

#include "framework/containers/OrderedMap.h"
#include "framework/json/JSONBasedClass.h"
#include "monetization/consent/ConsentTypes.h"

namespace Velkor::Services::ExternalServices::GDPR {

// The player's stored answers, target name -> answer value: {"ADS":1,"ANALYTICS":2}.
class UserData : public Velkor::Libs::JSON::JSONBasedClass {
public:
    UserData() = default;
    explicit UserData(const Velkor::Libs::JSON::JSONNodePtr& node);

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;

    bool IsGDPRNeeded() const;
    bool NotAllAccepted() const;
    CONSENT_TYPE GetConsent(const std::string& key) const;
    bool SetConsent(const std::string& key, CONSENT_TYPE type);
    // What is stored, whatever the region: the gates of the ads and analytics paths read it.
    CONSENT_TYPE StoredConsent(const std::string& key) const;

private:
    Velkor::Tools::OrderedMap<std::string, CONSENT_TYPE> _consents;
};

}  // namespace Velkor::Services::ExternalServices::GDPR
