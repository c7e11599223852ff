#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "device/CallLog.h"
#include "device/Profile.h"
#include "device/java/JavaObject.h"

namespace device {

// The current activity of the simulated phone with the publisher's SDK behind it: core,
// statistics, tools, social, pay, ads and cross-promotion methods, plus the Android
// activity calls the game makes (runOnUiThread, getSystemService, permissions). It answers
// from the current profile and records every call.
class PublisherActivity : public java::JavaObject {
public:
    static constexpr const char* kClassName = "com.golfengine.player.PlayerActivity";
    // The one placement the SDK shows as a banner strip rather than a full-screen ad.
    static constexpr const char* kBannerPlacement = "banner";
    PublisherActivity();

    CallLog& Log() { return log_; }

    // The next openAd of `placement` reports `result` (after `afterFrames`, or the
    // profile's latency), instead of what the profile says.
    void ScriptResult(const std::string& placement, AdResult result, std::optional<int> afterFrames = std::nullopt);
    // A person tapped the shown ad.
    void ClickAd(const std::string& placement);

    static constexpr int kPermissionGranted = 0;
    static constexpr int kPermissionDenied = -1;

private:
    using Answer = std::function<java::JavaValue(const java::JavaArgs&)>;
    // Defines a method that records its call, then answers.
    void Method(const std::string& name, java::Signature signature, Answer answer = {});
    void DefineCore();
    void DefineStatistics();
    void DefineToolsAndPay();
    void DefineSocial();
    void DefineAds();
    void DefineCrossPromotion();
    void DefineAndroid();
    void OpenAd(const std::string& placement);
    Reply NextResultReply(const std::string& placement, AdResult& result);

    CallLog log_;
    struct Scripted {
        AdResult result;
        std::optional<int> afterFrames;
    };
    std::map<std::string, std::deque<Scripted>> scripted_;
};

}  // namespace device
