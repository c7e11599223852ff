/*
 * Connects CoreManager to the Java side: the manager passes a call to its CoreAndroid, which calls
 * a method of the current activity through AndroidBridge and hands back the result. The constants
 * below run at static initialisation and make the implementation classes available by name before
 * Instance() asks for one. CoreAndroid keeps no state of its own; the activity is held by the
 * bridge. Java methods are looked up by the strings given here, so a string may change only
 * together with its Java method.
 */
#include "monetization/publisher/CoreManager.h"

#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace Kx {

namespace {
AndroidBridge& Bridge() { return AndroidBridge::Instance(); }
// Instance() builds the name it looks up: "CoreManager" loses "Manager", and "Kx." + "Core" +
// "Android" gives this text. Under another spelling Create would return null and init would have
// to step in.
const PlatformClass<CoreAndroid> android_("Kx.CoreAndroid");
const PlatformClass<CorePc> pc_("Kx.CorePc");
const auto reg_ = engine::reflect::Register<CoreManager, engine::Behaviour>("Kx.CoreManager");
// Drops the reference to the manager on a reset, so the next Instance() searches the scene again
// or creates one.
[[maybe_unused]] const engine::StaticReset reset_([] { CoreManager::ResetInstance(); });
}  // namespace

void CoreManager::init() {
    // Runs after the lookup by name, so it fills the gap when that found no class and leaves a
    // found implementation in place.
    if (!mInterface) mInterface = std::make_unique<CoreAndroid>();
}

void CoreAndroid::OpenActivityPage() { Bridge().CallFun("openActivityPage"); }
void CoreAndroid::OpenActivityNotice() { Bridge().CallFun("openActivityNotice"); }
void CoreAndroid::OpenRank() { Bridge().CallFun("openRank"); }
void CoreAndroid::OpenUserAgreement() { Bridge().CallFun("openUserAgreement"); }
void CoreAndroid::OpenPrivacyPolicy() { Bridge().CallFun("openPrivacyPolicy"); }
void CoreAndroid::OpenUserAgreementByWeb() { Bridge().CallFun("openUserAgreementByWeb"); }
void CoreAndroid::OpenUserAgreementNoCompany() { Bridge().CallFun("openUserAgreementNoCompany"); }
void CoreAndroid::OpenFeedback() { Bridge().CallFun("openFeedback"); }
void CoreAndroid::SumbitRankData(const std::string& userId, int level, int score, int usedCoins, int leftCoins) {
    Bridge().CallFun("sumbitRankData", userId, level, score, usedCoins, leftCoins);
}
void CoreAndroid::SetGameName(const std::string& gameName) { Bridge().CallFun("setGameName", gameName); }
std::string CoreAndroid::GetChannel() { return Bridge().CallFun<std::string>("getChannel"); }
std::string CoreAndroid::GetPrjid() { return Bridge().CallFun<std::string>("getPrjid"); }
std::string CoreAndroid::GetAppid() { return Bridge().CallFun<std::string>("getAppid"); }
std::string CoreAndroid::GetLsn() { return Bridge().CallFun<std::string>("getLsn"); }
std::string CoreAndroid::GetUuid() { return Bridge().CallFun<std::string>("getUuid"); }
std::string CoreAndroid::GetImsi() { return Bridge().CallFun<std::string>("getImsi"); }
std::string CoreAndroid::GetImei() { return Bridge().CallFun<std::string>("getImei"); }
std::string CoreAndroid::GetAppkey() { return Bridge().CallFun<std::string>("getAppkey"); }
int CoreAndroid::GetNetState() { return Bridge().CallFun<int32_t>("getNetState"); }
// The Java name differs from the C++ one here.
std::string CoreAndroid::GetPackageName() { return Bridge().CallFun<std::string>("getPkgName"); }
std::string CoreAndroid::GetVerName() { return Bridge().CallFun<std::string>("getVerName"); }
bool CoreAndroid::GetAuditSwitch() { return Bridge().CallFun<bool>("getAuditSwitch"); }
std::string CoreAndroid::GetCustomSwitch(const std::string& key) {
    return Bridge().CallFun<std::string>("getCustomSwitch", key);
}
void CoreAndroid::OpenInnerUrl(const std::string& url) { Bridge().CallFun("openInnerUrl", url); }
void CoreAndroid::OpenDialogWeb(const std::string& url, const std::string& title) {
    Bridge().CallFun("openDialogWeb", url, title);
}
void CoreAndroid::OpenActivityWeb(const std::string& url, const std::string& title) {
    Bridge().CallFun("openActivityWeb", url, title);
}
void CoreAndroid::NotifyNotification(int id, const std::string& body, int64_t fireDate, int unitInterval,
                                     const std::optional<StringDict>& userinfo) {
    // On Android a missing dictionary reaches Java as null, an empty one as an empty HashMap. A
    // repeated key keeps its last value: a=1 followed by a=2 arrives as a=2.
    Bridge().CallFun("notifyNotification", id, body, fireDate, unitInterval, DicToMap(userinfo));
}
void CoreAndroid::CancleNotification(int id) { Bridge().CallFun("cancleNotification", id); }
std::string CoreAndroid::GetRedPacketSwitch() { return Bridge().CallFun<std::string>("getRedPacketSwitch"); }

}  // namespace Kx
