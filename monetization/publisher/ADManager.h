#pragma once
#include <functional>
#include <map>
#include <string>

#include "monetization/publisher/ComponentSingleton.h"

namespace engine {
class RectTransform;
}

namespace Kx {

class ADBase : public PlatformBase {
public:
    virtual void init() {}
    virtual void OpenAd(const std::string&) {}
    virtual void OpenAd(const std::string&, int, int, int, int) {}
    virtual void CloseAd(const std::string&) {}
    virtual bool IsAdReady(const std::string&) { return true; }
    virtual bool IsAdBeOpenInLevel(const std::string&, int) { return true; }
    virtual std::string GetAdPositionParam(const std::string&, const std::string&) { return ""; }
    virtual bool IsAdTypeExist(const std::string&) { return true; }
    virtual int GetVideoLimitOpenNum() { return 0; }
};

class ADAndroid : public ADBase {
public:
    void OpenAd(const std::string& adName) override;
    void OpenAd(const std::string& adName, int width, int height, int x, int y) override;
    void CloseAd(const std::string& adName) override;
    bool IsAdReady(const std::string& adName) override;
    bool IsAdBeOpenInLevel(const std::string& adName, int level) override;
    std::string GetAdPositionParam(const std::string& adName, const std::string& param) override;
    bool IsAdTypeExist(const std::string& adName) override;
    int GetVideoLimitOpenNum() override;
};

// On a desktop every ad succeeds at once.
class ADPc : public ADBase {
public:
    void OpenAd(const std::string& adName) override;
};

// Ads by placement name. Rewarded placements are opened with a result callback, kept until
// the SDK's "VideoCallBack" message; the game is muted meanwhile.
class ADManager : public ComponentSingleton<ADManager, ADBase> {
public:
    static constexpr const char* kTypeName = "ADManager";
    using ResultCallback = std::function<void(bool)>;
    void init() override;

    void OpenAd(const std::string& adName, ResultCallback callBackFun = nullptr);
    void CloseAd(const std::string& adName);
    bool IsAdReady(const std::string& adName);
    bool IsAdBeOpenInLevel(const std::string& adName, int level) { return mInterface->IsAdBeOpenInLevel(adName, level); }
    std::string GetAdPositionParam(const std::string& adName, const std::string& param) {
        return mInterface->GetAdPositionParam(adName, param);
    }
    bool IsAdTypeExist(const std::string& adName) { return mInterface->IsAdTypeExist(adName); }
    int GetVideoLimitOpenNum() { return mInterface->GetVideoLimitOpenNum(); }
    // A native ad in a rectangle of screen pixels, origin top-left.
    void OpenAd(const std::string& adName, int width, int height, int x, int y) {
        mInterface->OpenAd(adName, width, height, x, y);
    }
    // The same rectangle given in the units of a winSizeW x winSizeH window.
    void OpenAd(const std::string& adName, float width, float height, float x, float y, float winSizeW, float winSizeH);
    // The native ad over a screen element (nothing outside a canvas).
    void OpenNativeAd(engine::RectTransform& rect, const std::string& adName);

    // Throws std::invalid_argument for a missing callback; a second one for a placement runs after the first.
    void AddCallBackFun(const std::string& adName, ResultCallback callBackFun);
    bool HasCallBack(const std::string& adName) const { return callFunDt.count(adName) != 0; }
    void RegisterAdClickedCallFun(std::function<void(std::string)> action) { adClickFun = std::move(action); }
    void UnRegisterAdClickedCallFun() { adClickFun = nullptr; }

    // SDK messages: "placement#true|false", and the name of a clicked ad.
    void VideoCallBack(const std::string& param);
    void AdClicked(const std::string& adName);

private:
    std::map<std::string, ResultCallback> callFunDt;
    std::function<void(std::string)> adClickFun;
};

}  // namespace Kx
