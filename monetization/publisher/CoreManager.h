/*
 * Gives game code one object for the SDK's core calls and hides which implementation answers them.
 * CoreManager::Instance() finds or creates the component and sets its mInterface; from then on the
 * inline methods pass arguments and results straight through. CoreBase supplies a default for
 * every call, CoreAndroid overrides those it sends to Java, and CorePc keeps the defaults. A new
 * call therefore needs a virtual default in the base, an override where Java should answer, and a
 * forwarder in the manager.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "monetization/publisher/AndroidBridge.h"
#include "monetization/publisher/ComponentSingleton.h"

namespace Kx {

// The SDK's core area; every answer here is the harmless default.
class CoreBase : public PlatformBase {
public:
    // CoreManager::init does not call this; the two share a name but belong to separate class
    // trees.
    virtual void init() {}
    virtual void OpenActivityPage() {}
    virtual void OpenActivityNotice() {}
    virtual void OpenRank() {}
    virtual void OpenUserAgreement() {}
    virtual void OpenPrivacyPolicy() {}
    virtual void OpenUserAgreementByWeb() {}
    virtual void OpenUserAgreementNoCompany() {}
    virtual void OpenFeedback() {}
    // The four numbers are level, score, used coins and left coins, in that order. All are int, so
    // the compiler does not notice two that are swapped.
    virtual void SumbitRankData(const std::string&, int, int, int, int) {}
    virtual void SetGameName(const std::string&) {}
    virtual std::string GetChannel() { return ""; }
    virtual std::string GetPrjid() { return ""; }
    virtual std::string GetAppid() { return ""; }
    virtual std::string GetLsn() { return ""; }
    virtual std::string GetUuid() { return ""; }
    virtual std::string GetImsi() { return ""; }
    virtual std::string GetImei() { return ""; }
    virtual std::string GetAppkey() { return ""; }
    // Where the text getters answer with an empty string this gives -1, so a caller must allow for
    // a negative state.
    virtual int GetNetState() { return -1; }
    virtual std::string GetPackageName() { return ""; }
    virtual std::string GetVerName() { return ""; }
    // True, so code that asks without a Java answer takes the branch for a switch that is on.
    virtual bool GetAuditSwitch() { return true; }
    virtual std::string GetCustomSwitch(const std::string&) { return ""; }
    virtual void OpenInnerUrl(const std::string&) {}
    virtual void OpenDialogWeb(const std::string&, const std::string&) {}
    virtual void OpenActivityWeb(const std::string&, const std::string&) {}
    virtual void NotifyNotification(int, const std::string&, int64_t, int, const std::optional<StringDict>&) {}
    virtual void CancleNotification(int) {}
    // CoreAndroid has no override for this, Fastmark or JumpComment, so on Android too these
    // defaults answer.
    virtual void CancleNotificationAll() {}
    virtual bool Fastmark() { return false; }
    virtual void JumpComment() {}
    virtual std::string GetRedPacketSwitch() { return ""; }
};

// Stateless: each override goes through AndroidBridge, whose OnSingletonInit throws
// std::runtime_error when there is no current activity.
class CoreAndroid : public CoreBase {
public:
    void OpenActivityPage() override;
    void OpenActivityNotice() override;
    void OpenRank() override;
    void OpenUserAgreement() override;
    void OpenPrivacyPolicy() override;
    void OpenUserAgreementByWeb() override;
    void OpenUserAgreementNoCompany() override;
    void OpenFeedback() override;
    void SumbitRankData(const std::string& userId, int level, int score, int usedCoins, int leftCoins) override;
    void SetGameName(const std::string& gameName) override;
    std::string GetChannel() override;
    std::string GetPrjid() override;
    std::string GetAppid() override;
    std::string GetLsn() override;
    std::string GetUuid() override;
    std::string GetImsi() override;
    std::string GetImei() override;
    std::string GetAppkey() override;
    int GetNetState() override;
    std::string GetPackageName() override;
    std::string GetVerName() override;
    bool GetAuditSwitch() override;
    std::string GetCustomSwitch(const std::string& key) override;
    void OpenInnerUrl(const std::string& url) override;
    void OpenDialogWeb(const std::string& url, const std::string& title) override;
    void OpenActivityWeb(const std::string& url, const std::string& title) override;
    void NotifyNotification(int id, const std::string& body, int64_t fireDate, int unitInterval,
                            const std::optional<StringDict>& userinfo) override;
    void CancleNotification(int id) override;
    std::string GetRedPacketSwitch() override;
};

// Answers without Java: empty strings, false from Fastmark, true from GetAuditSwitch and -1 from
// GetNetState.
class CorePc : public CoreBase {};

// Reach it through Instance(). The forwarders dereference mInterface without a check, and it is
// Instance() that runs the set-up while mInterface is still empty. SetInterface can put another
// CoreBase in its place; after a null there, the next Instance() runs the set-up again.
class CoreManager : public ComponentSingleton<CoreManager, CoreBase> {
public:
    // Serves twice: it names the scene object, and without "Manager" it becomes the tag "Core",
    // from which the class name "Kx.CoreAndroid" is built. Renaming it means renaming the
    // PlatformClass entry too.
    static constexpr const char* kTypeName = "CoreManager";
    void init() override;

    void OpenActivityPage() { mInterface->OpenActivityPage(); }
    void OpenActivityNotice() { mInterface->OpenActivityNotice(); }
    void OpenRank() { mInterface->OpenRank(); }
    void OpenUserAgreement() { mInterface->OpenUserAgreement(); }
    void OpenPrivacyPolicy() { mInterface->OpenPrivacyPolicy(); }
    void OpenUserAgreementByWeb() { mInterface->OpenUserAgreementByWeb(); }
    void OpenUserAgreementNoCompany() { mInterface->OpenUserAgreementNoCompany(); }
    void OpenFeedback() { mInterface->OpenFeedback(); }
    void SumbitRankData(const std::string& userId, int level, int score, int usedCoins, int leftCoins) {
        mInterface->SumbitRankData(userId, level, score, usedCoins, leftCoins);
    }
    void SetGameName(const std::string& gameName) { mInterface->SetGameName(gameName); }
    std::string GetChannel() { return mInterface->GetChannel(); }
    std::string GetPrjid() { return mInterface->GetPrjid(); }
    std::string GetAppid() { return mInterface->GetAppid(); }
    std::string GetLsn() { return mInterface->GetLsn(); }
    std::string GetUuid() { return mInterface->GetUuid(); }
    std::string GetImsi() { return mInterface->GetImsi(); }
    std::string GetImei() { return mInterface->GetImei(); }
    std::string GetAppkey() { return mInterface->GetAppkey(); }
    int GetNetState() { return mInterface->GetNetState(); }
    std::string GetPackageName() { return mInterface->GetPackageName(); }
    std::string GetVerName() { return mInterface->GetVerName(); }
    bool GetAuditSwitch() { return mInterface->GetAuditSwitch(); }
    std::string GetCustomSwitch(const std::string& key) { return mInterface->GetCustomSwitch(key); }
    void OpenInnerUrl(const std::string& url) { mInterface->OpenInnerUrl(url); }
    void OpenDialogWeb(const std::string& url, const std::string& title) { mInterface->OpenDialogWeb(url, title); }
    void OpenActivityWeb(const std::string& url, const std::string& title) { mInterface->OpenActivityWeb(url, title); }
    // The dictionary is passed on as it is; the conversion to a Java map is left to CoreAndroid.
    void NotifyNotification(int id, const std::string& body, int64_t fireDate, int unitInterval,
                            const std::optional<StringDict>& userinfo) {
        mInterface->NotifyNotification(id, body, fireDate, unitInterval, userinfo);
    }
    void CancleNotification(int id) { mInterface->CancleNotification(id); }
    void CancleNotificationAll() { mInterface->CancleNotificationAll(); }
    bool Fastmark() { return mInterface->Fastmark(); }
    void JumpComment() { mInterface->JumpComment(); }
    std::string GetRedPacketSwitch() { return mInterface->GetRedPacketSwitch(); }
};

}  // namespace Kx
