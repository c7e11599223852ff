/*
 * Puts the pop-up between the consent service and the player: it is created on first need, and its
 * events are passed on through the provider's own delegates. The showing methods first go through
 * TestShow and then only change the state, so one pop-up serves the first question, a later change
 * of mind and the notification.
 */
#include "monetization/consent/VelkorGDPRProvider.h"

#include <exception>

#include "engine/assets/SceneManager.h"
#include "framework/logging/ShellLog.h"
#include "monetization/consent/GDPRConfig.h"

namespace Velkor::Services::ExternalServices::GDPR {

namespace {
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;
}  // namespace

// The listeners capture this, so they have to be removed before the provider goes. An empty
// reference leaves nothing to remove.
VelkorGDPRProvider::~VelkorGDPRProvider() {
    if (!_popupInstance) return;
    _popupInstance->OnPopUpClosed.Remove(_closedToken);
    _popupInstance->OnProviderChangedConsent.Remove(_changedToken);
}

bool VelkorGDPRProvider::TestShow() {
    if (_popupInstance) return true;
    engine::Template* popUpTemplate = GDPRConfig::Instance()->PopUpTemplate.Get();
    if (!popUpTemplate) {
        ShellLog::LogError(LogSource::GDPR, "No GDPR popup selected in the GDPRConfig!");
        return false;
    }
    engine::SceneObject& made = engine::Instantiate(*popUpTemplate);
    // Without this the pop-up would go with the scene it was made in, along with the state it has
    // reached.
    made.KeepAcrossSceneLoads();
    VelkorGDPRPopUp* popUp = made.GetComponentInChildren<VelkorGDPRPopUp>();
    if (!popUp) {
        ShellLog::LogError(LogSource::GDPR, "The GDPR popup template has no VelkorGDPRPopUp.");
        return false;
    }
    // Connected before the set-up, whose first page may already report.
    _closedToken = popUp->OnPopUpClosed.Add([this] { _onPopUpClosed.Invoke(); });
    _changedToken = popUp->OnProviderChangedConsent.Add(
        [this](CONSENT_TARGET target, CONSENT_TYPE type) { _onProviderChangedConsent.Invoke(target, type); });
    // Set before Init, so a listener that calls back into the provider during the set-up already
    // finds the pop-up.
    _popupInstance = popUp;
    try {
        popUp->Init();
    } catch (const std::exception& e) {
        ShellLog::LogError(LogSource::GDPR, std::string("The GDPR popup cannot be set up: ") + e.what());
        return false;
    }
    return true;
}

void VelkorGDPRProvider::Switch(STATE state) {
    if (_popupInstance) _popupInstance->SwitchPage(state);
}

bool VelkorGDPRProvider::ShowInitPopUp(const std::string& location) {
    bool shown = TestShow();
    _onPopUpShown.Invoke(location, false, Name());
    // Has no effect on a new pop-up that starts in FIRST_OPEN, since Init has shown that page
    // already.
    Switch(STATE::FIRST_OPEN);
    return shown;
}

bool VelkorGDPRProvider::ReShowPopUp(const std::string& location) {
    bool shown = TestShow();
    _onPopUpShown.Invoke(location, true, Name());
    Switch(STATE::CONSENT_CHOICE);
    return shown;
}

void VelkorGDPRProvider::ShowNotification() {
    TestShow();
    Switch(STATE::NOTIFICATION);
}

}  // namespace Velkor::Services::ExternalServices::GDPR
