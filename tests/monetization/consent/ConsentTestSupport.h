#pragma once
#include <string>
#include <vector>

#include "device/Profile.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/services/ServicesManager.h"
#include "monetization/consent/GDPRManager.h"
#include "monetization/consent/VelkorGDPRProvider.h"
#include "tests/monetization/ads/AdsTestSupport.h"

namespace ConsentTesting {

namespace GDPR = Velkor::Services::ExternalServices::GDPR;
using AdsTesting::Received;
using GDPR::CONSENT_TARGET;
using GDPR::CONSENT_TYPE;

inline const std::string kCenter = "Velkor.Services.ExternalServices.Analytics.AnalyticsCenter";
inline const std::string kConsent = "Velkor.Services.ExternalServices.GDPR.GDPRManager";
inline const std::string kIdfa = "Velkor.IDFA.IdfaManager";
inline const std::string kAds = "Velkor.Services.Monetization.Ads.AdsManager";

// The registry over the recorded phone, with the given services in order. Each answer the
// consent service takes is recorded. The store may be filled before Start to play a later
// run of the same installation.
class ConsentFixture {
public:
    explicit ConsentFixture(std::vector<std::string> services = {kCenter, kConsent});
    ~ConsentFixture();

    void Start();
    engine::testing::Harness& H() { return harness_; }
    Velkor::Services::ServicesManager& Registry() const { return *registry_; }
    GDPR::GDPRManager& Consent() const;
    GDPR::VelkorGDPRPopUp* PopUp() const;
    // The page object of that name when it is shown, else null.
    engine::SceneObject* ShownPage(const std::string& name) const;
    // Presses the button at "Page/Button" through its data-bound click.
    void Press(const std::string& path);

    struct Change {
        CONSENT_TARGET target;
        CONSENT_TYPE old;
        CONSENT_TYPE answer;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;

private:
    engine::testing::Harness harness_;
    std::vector<std::string> services_;
    Velkor::Services::ServicesManagerSettings settings_;
    Velkor::Services::ServicesManager* registry_ = nullptr;
};

// The store of an installation between two runs.
using Installation = engine::PrefEntries;

}  // namespace ConsentTesting
