#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "monetization/consent/ConsentTypes.h"
#include "monetization/consent/VelkorGDPRPopUp.h"

namespace Velkor::Services::ExternalServices::GDPR {

// Shows the maker's pop-up for the consent service: made from the configured template on
// first need, then only switched between its pages; never destroyed.
class VelkorGDPRProvider : public IPopUpProvider {
public:
    // The pop-up outlives the provider (a reset drops only the provider): it must stop
    // reporting here.
    ~VelkorGDPRProvider() override;
    GDPRPopUpShownDelegate& OnPopUpShown() override { return _onPopUpShown; }
    GDPROnPopUpClosedDelegate& OnPopUpClosed() override { return _onPopUpClosed; }
    GDPRProviderConsentChangedDelegate& OnProviderChangedConsent() override { return _onProviderChangedConsent; }
    std::string Name() const override { return "VELKOR"; }
    bool ShowInitPopUp(const std::string& location) override;
    bool ReShowPopUp(const std::string& location) override;
    void ShowNotification() override;

    // Whether the pop-up exists after making sure it does.
    bool TestShow();
    VelkorGDPRPopUp* PopUp() const { return _popupInstance.Get(); }

private:
    void Switch(STATE state);

    GDPRPopUpShownDelegate _onPopUpShown;
    GDPROnPopUpClosedDelegate _onPopUpClosed;
    GDPRProviderConsentChangedDelegate _onProviderChangedConsent;
    engine::Ref<VelkorGDPRPopUp> _popupInstance;
    int _closedToken = 0;
    int _changedToken = 0;
};

}  // namespace Velkor::Services::ExternalServices::GDPR
