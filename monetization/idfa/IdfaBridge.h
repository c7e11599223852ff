#pragma once
#include <functional>
#include <string>

#include "framework/singletons/PersistentSingleton.h"

namespace Velkor::IDFA {

enum class USER_CONSENT : int { NotSubmitted = -1, NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
const char* UserConsentName(USER_CONSENT consent);

using ConsentCallback = std::function<void(USER_CONSENT)>;

class IdfaInternalManager;

// Fixed answers, for runs without a phone.
class IdfaEditorBridge : public Velkor::Tools::PersistentSingleton<IdfaInternalManager> {
public:
    virtual void InitNative() {}
    virtual void AskUserConsent(ConsentCallback callback);
    virtual std::string GetIdfa() { return "EDITOR-IDFA"; }
    virtual USER_CONSENT GetUserConsent() { return USER_CONSENT::NotSubmitted; }
};

// Asks the phone's advertising-identifier service.
class IdfaAndroidBridge : public IdfaEditorBridge {
public:
    static inline const std::string CONSENT_CACHE_KEY = "CONSENT_CACHE_KEY";

    void AskUserConsent(ConsentCallback callback) override;
    std::string GetIdfa() override;
    // The phone may answer on a thread of its own; the answer is handled on the main thread.
    static void RetrieveAdvertisingId(ConsentCallback callback);
    static void OnAdvertisingId(const std::string& id, bool trackingEnabled, const std::string& error,
                                const ConsentCallback& callback);

    static std::string& Idfa();
};

class IdfaInternalManager : public IdfaAndroidBridge {
public:
    void AskUserConsentIfNeeded(ConsentCallback callback) { AskUserConsent(std::move(callback)); }
};

}  // namespace Velkor::IDFA
