#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/json/JSON.h"
#include "framework/services/IService.h"
#include "monetization/consent/ConsentTypes.h"
#include "monetization/consent/UserData.h"

namespace Velkor::Services::ExternalServices::GDPR {

// Asks a player in Europe for consent once, keeps the answers, reports them to analytics
// and reminds the player while any answer is not an acceptance. The registry waits for it
// without a time-out, so the first-run pop-up holds back every service after it.
class GDPRManager : public engine::Object, public ServiceAsyncBase {
public:
    using CONSENT_TARGET = GDPR::CONSENT_TARGET;
    static inline const std::string CONSENT_CACHE_KEY = "consent_key_cache";

    GDPRManager();
    ~GDPRManager() override;

    ServiceStatus Init() override;
    void Reset() override;

    bool IsGDPRNeeded() const { return _userData->IsGDPRNeeded(); }
    bool IsGDPRNotFullyAccepted() const { return _userData->NotAllAccepted(); }
    CONSENT_TYPE GetUserConsent(CONSENT_TARGET target) const;
    CONSENT_TYPE GetUserConsent(const std::string& key) const;
    // Whether the player has refused this target where the refusal counts (in Europe).
    bool IsDenied(CONSENT_TARGET target) const;
    void ShowPopUp(const std::string& location, bool force);
    void ShowPopUp(const std::string& location) { ShowPopUp(location, true); }
    void ClearCache();
    void Save();
    void DefineProvider();
    void CheckIfDisplayNotification();
    void OnUserConsentChanged(CONSENT_TARGET target, CONSENT_TYPE type);
    void OnProviderPopUpClosed();
    void OnProviderInitPopUpClosed();

    IPopUpProvider* Provider() const { return _provider.get(); }

    static GDPRConsentChangedDelegate& OnConsentChanged();
    static GDPRInitializedDelegate& OnGDPRInitialized();
    static GDPRPopUpShownDelegate& OnPopUpShown();
    static GDPROnPopUpClosedDelegate& OnPopUpClosed();
    // The service the registry made, or null; what the ads and analytics gates ask.
    static GDPRManager* Current();

private:
    // False when the pop-up was due but could not be shown.
    bool TryShowPopUp(const std::string& location, bool force);
    void SubscribeToProvider();
    void Unsubscribe();

    Velkor::Libs::JSON::JSONPtr<UserData> _userData;
    std::unique_ptr<IPopUpProvider> _provider;
    int _initPopUpClosedToken = 0;
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace Velkor::Services::ExternalServices::GDPR
