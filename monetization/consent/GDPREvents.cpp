/*
 * Turns consent activity into analytics events and user properties, and gives the consent enums
 * their names.
 */
#include "monetization/consent/GDPREvents.h"

#include <algorithm>
#include <memory>

#include "analytics/center/AnalyticsCenter.h"
#include "analytics/events/AnalyticsCenterLookup.h"
#include "analytics/providers/ProvidersNaming.h"

namespace Velkor::Services::ExternalServices::Analytics {

const char* ConsentTypeName(CONSENT_TYPE type) {
    switch (type) {
        case CONSENT_TYPE::ACCEPTED: return "ACCEPTED";
        case CONSENT_TYPE::DENIED: return "DENIED";
        // Also covers a stored number that lies outside the enum.
        default: return "UNKNOWN";
    }
}

void GDPREvents::PopUpShow(bool isCustom, const std::string& location) {
    SendGamePlayToCenter("show popup GDPR", EventParameters{{"custom", isCustom}, {"location", location}});
}

void GDPREvents::ConsentChange(GDPR::CONSENT_TARGET target, CONSENT_TYPE type) {
    AnalyticsCenter* center = AnalyticsCenterFromRegistry();
    if (!center) return;
    const std::string name = GDPR::ConsentTargetName(target);
    ProviderNames providers = center->GetGamePlayProviders();
    // Amplitude is left out of the event only; the property below asks for the full provider list
    // again.
    std::erase(providers, ProvidersNaming::AMPLITUDE);
    // For ADS set to DENIED the event is "set consent GDPR ADS" with consent 2, and the property
    // "gdpr consent ADS" holds "DENIED".
    auto parameters = std::make_shared<EventParameters>(EventParameters{{"consent", static_cast<int>(type)}});
    center->SendEvent("set consent GDPR " + name, providers, 1, parameters);
    center->SetUserProperty("gdpr consent " + name, std::string(ConsentTypeName(type)), center->GetGamePlayProviders());
}

}  // namespace Velkor::Services::ExternalServices::Analytics

namespace Velkor::Services::ExternalServices::GDPR {

// These names are also the keys under which answers are stored, so changing one would leave
// earlier answers unfound.
const char* ConsentTargetName(CONSENT_TARGET target) {
    switch (target) {
        case CONSENT_TARGET::ANALYTICS: return "ANALYTICS";
        case CONSENT_TARGET::ADS: return "ADS";
        case CONSENT_TARGET::COPPA: return "COPPA";
        default: return "ALREADY_READ";
    }
}

}  // namespace Velkor::Services::ExternalServices::GDPR
