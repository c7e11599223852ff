#pragma once
#include <functional>
#include <optional>
#include <string>

#include "monetization/publisher/AndroidBridge.h"
#include "monetization/publisher/ComponentSingleton.h"

namespace Kx {

class SocialBase : public PlatformBase {
public:
    virtual void init() {}
    virtual void Login(int) {}
    virtual void GetUserInfo(int) {}
    virtual void Share(const std::optional<StringDict>&) {}
};

class SocialAndroid : public SocialBase {
public:
    void Login(int type) override;
    void GetUserInfo(int type) override;
    void Share(const std::optional<StringDict>& attributes) override;
};

class SocialPc : public SocialBase {};

// Login and user information answer later, as messages to the object "SocialManager";
// one pending callback of each kind.
class SocialManager : public ComponentSingleton<SocialManager, SocialBase> {
public:
    static constexpr const char* kTypeName = "SocialManager";
    void init() override;

    void Login(int type, std::function<void(bool)> callFun);
    void GetUserInfo(int type, std::function<void(bool, std::string)> callFun);
    void Share(const std::optional<StringDict>& attributes) { mInterface->Share(attributes); }

    void LoginCallBack(const std::string& result);
    // "info#true": the callback gets (true, info). A text without "#" reads as (false, text).
    void GetUserInfoCallBack(const std::string& result);

    std::function<void(bool)> loginCallFun;
    std::function<void(bool, std::string)> getUserInfoCallFun;
};

}  // namespace Kx
