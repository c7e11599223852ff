#pragma once
#include <string>

#include "monetization/ads/AdsDelegate.h"

// The consent package's shared vocabulary: what is asked, the answers, the events that
// carry them and the contract between the service and a pop-up that asks.
namespace Velkor::Services::ExternalServices::Analytics {

// Stored by value, reported by name.
enum class CONSENT_TYPE : int { UNKNOWN = 0, ACCEPTED = 1, DENIED = 2 };
const char* ConsentTypeName(CONSENT_TYPE type);

}  // namespace Velkor::Services::ExternalServices::Analytics

namespace Velkor::Services::ExternalServices::GDPR {

using Analytics::CONSENT_TYPE;

// Stored by name.
enum class CONSENT_TARGET : int { ANALYTICS = 0, ADS = 1, COPPA = 2, ALREADY_READ = 3 };
const char* ConsentTargetName(CONSENT_TARGET target);

template <class... A>
using ConsentEvent = Velkor::Services::Monetization::Ads::Event::AdsEventList<A...>;

using GDPRConsentChangedDelegate = ConsentEvent<CONSENT_TARGET, CONSENT_TYPE, CONSENT_TYPE>;
using GDPRInitializedDelegate = ConsentEvent<>;
using GDPRPopUpShownDelegate = ConsentEvent<const std::string&, bool, const std::string&>;
using GDPROnPopUpClosedDelegate = ConsentEvent<>;
using GDPRProviderConsentChangedDelegate = ConsentEvent<CONSENT_TARGET, CONSENT_TYPE>;

// What the consent service needs of a pop-up: show the first-run questions, show the
// choices again, show the reminder; report every answer and every close.
class IPopUpProvider {
public:
    virtual ~IPopUpProvider() = default;
    virtual GDPRPopUpShownDelegate& OnPopUpShown() = 0;
    virtual GDPROnPopUpClosedDelegate& OnPopUpClosed() = 0;
    virtual GDPRProviderConsentChangedDelegate& OnProviderChangedConsent() = 0;
    virtual std::string Name() const = 0;
    // False when the pop-up could not be made, so nothing will ever be answered or closed.
    virtual bool ShowInitPopUp(const std::string& location) = 0;
    virtual bool ReShowPopUp(const std::string& location) = 0;
    virtual void ShowNotification() = 0;
};

}  // namespace Velkor::Services::ExternalServices::GDPR
