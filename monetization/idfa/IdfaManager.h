#pragma once
#include <string>

#include "engine/core/Object.h"
#include "framework/services/IService.h"
#include "monetization/idfa/IdfaBridge.h"

namespace Velkor::IDFA {

// Knows the phone's advertising identifier and whether the tracking answer is on record:
// asks the phone on the first start, and from then on reports at once.
class IdfaManager : public engine::Object, public Velkor::Services::ServiceAsyncBase {
public:
    static inline const std::string CONSENT_KEY = "IDFA_CONSENT_ANSWERED";

    IdfaManager();
    ~IdfaManager() override;

    Velkor::Services::ServiceStatus Init() override;
    void Reset() override {}

    // Empty after a tracking refusal: the player said no to being followed by it.
    std::string GetIdfa() const;
    USER_CONSENT GetUserConsent() const;
    void AskUserConsentIfNeeded(ConsentCallback callback, bool force);

private:
    void OnAnswer(USER_CONSENT answer);

    engine::Ref<IdfaInternalManager> _instanceIdfaManager;
};

}  // namespace Velkor::IDFA
