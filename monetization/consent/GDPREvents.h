#pragma once
#include <string>

#include "monetization/consent/ConsentTypes.h"

namespace Velkor::Services::ExternalServices::Analytics {

// Consent activity as analytics events and user properties.
class GDPREvents {
public:
    using CONSENT_TYPE = Analytics::CONSENT_TYPE;
    static void PopUpShow(bool isCustom, const std::string& location);
    static void ConsentChange(GDPR::CONSENT_TARGET target, CONSENT_TYPE type);
};

}  // namespace Velkor::Services::ExternalServices::Analytics
