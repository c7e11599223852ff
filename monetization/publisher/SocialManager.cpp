/*
 * Sends login, user-information and share requests to the Android activity and brings the later
 * answers back to C++ callbacks. A request stores its callback in the manager; the answer arrives
 * as text at LoginCallBack or GetUserInfoCallBack, which reads it and calls the stored function
 * once. Share takes no callback.
 */
#include "monetization/publisher/SocialManager.h"

#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace Kx {

namespace {
AndroidBridge& Bridge() { return AndroidBridge::Instance(); }
const PlatformClass<SocialAndroid> android_("Kx.SocialAndroid");
const PlatformClass<SocialPc> pc_("Kx.SocialPc");
const auto reg_ = engine::reflect::Register<SocialManager, engine::Behaviour>("Kx.SocialManager")
                      .Method("LoginCallBack", &SocialManager::LoginCallBack)
                      .Method("GetUserInfoCallBack", &SocialManager::GetUserInfoCallBack);
[[maybe_unused]] const engine::StaticReset reset_([] { SocialManager::ResetInstance(); });
}  // namespace

void SocialManager::init() {
    if (!mInterface) mInterface = std::make_unique<SocialAndroid>();
}

void SocialManager::Login(int type, std::function<void(bool)> callFun) {
    // Stored before the request goes out, so an answer that comes at once finds it. A second Login
    // before the answer replaces the first callback, which is then not called.
    loginCallFun = std::move(callFun);
    mInterface->Login(type);
}

void SocialManager::GetUserInfo(int type, std::function<void(bool, std::string)> callFun) {
    getUserInfoCallFun = std::move(callFun);
    mInterface->GetUserInfo(type);
}

void SocialManager::LoginCallBack(const std::string& result) {
    if (!loginCallFun) return;
    auto callback = std::move(loginCallFun);
    // Cleared before the call, so the callback may start a new Login without losing the function
    // that one stores. The move alone is not enough, as it leaves a std::function in an
    // unspecified state.
    loginCallFun = nullptr;
    // Just the exact text "true" counts as success; "True" gives false.
    callback(result == "true");
}

void SocialManager::GetUserInfoCallBack(const std::string& result) {
    if (!getUserInfoCallFun) return;
    auto callback = std::move(getUserInfoCallFun);
    getUserInfoCallFun = nullptr;
    auto hash = result.find('#');
    if (hash == std::string::npos) return callback(false, result);
    std::string flag = result.substr(hash + 1);
    // The flag ends at a second "#" if there is one: "info#true#x" gives (true, "info"). Info that
    // itself holds a "#" is cut there: "a#b#true" has the flag "b" and gives (false, "a").
    callback(flag.substr(0, flag.find('#')) == "true", result.substr(0, hash));
}

void SocialAndroid::Login(int type) { Bridge().CallFun("login", type); }
void SocialAndroid::GetUserInfo(int type) { Bridge().CallFun("getUserInfo", type); }
void SocialAndroid::Share(const std::optional<StringDict>& attributes) { Bridge().CallFun("share", DicToMap(attributes)); }

}  // namespace Kx
