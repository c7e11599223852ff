#pragma once
#include <string>

#include "device/CallLog.h"
#include "device/sdk/SdkEvent.h"
#include "engine/core/Math.h"

namespace device {

enum class ConsentDialogState { Unknown, Applies, DoesNotApply };
enum class BannerPosition { TopCenter, BottomCenter };

// The ad-mediation SDK's callback events, raised on the main thread.
struct MediationEvents {
    SdkEvent<ConsentDialogState> initialised;
    SdkEvent<std::string> interstitialLoaded;
    SdkEvent<std::string, int> interstitialLoadFailed;
    SdkEvent<std::string, int> interstitialDisplayFailed;
    SdkEvent<std::string> interstitialDisplayed;
    SdkEvent<std::string> interstitialHidden;
    SdkEvent<std::string> rewardedLoaded;
    SdkEvent<std::string, int> rewardedLoadFailed;
    SdkEvent<std::string, int> rewardedDisplayFailed;
    SdkEvent<std::string> rewardedDisplayed;
    SdkEvent<std::string> rewardedHidden;
    SdkEvent<std::string> rewardedClicked;
    SdkEvent<std::string, std::string, int> rewardedReceivedReward;
    SdkEvent<std::string> bannerLoaded;
    SdkEvent<std::string, int> bannerLoadFailed;
    SdkEvent<std::string> bannerClicked;
    SdkEvent<std::string> bannerExpanded;
    SdkEvent<std::string> bannerCollapsed;
};

// The ad-mediation SDK. Calls are recorded and answered from the profile's "mediation"
// entry: start-up after initAfterFrames, loads that fill or fail after loadAfterFrames,
// shows that display (then reward, then hide) or fail. Tests can also raise any event
// themselves through Events().
class MediationSdk {
public:
    static void SetSdkKey(const std::string& key);
    static void SetUserId(const std::string& userId);
    static void Initialise();
    static bool IsInitialised();
    static void ShowMediationDebugger();
    static void SetIsAgeRestrictedUser(bool restricted);
    static void SetDoNotSell(bool doNotSell);
    static void SetHasUserConsent(bool consent);

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId);
    static void LoadRewarded(const std::string& adUnitId);
    static bool IsRewardedReady(const std::string& adUnitId);
    static void ShowRewarded(const std::string& adUnitId);

    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void SetBannerBackgroundColour(const std::string& adUnitId, engine::Color colour);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static bool IsBannerShown(const std::string& adUnitId);

    static MediationEvents& Events();
    static CallLog& Log();
    static void Reset();

    // The error code a show reports when nothing is loaded.
    static constexpr int kNotReadyCode = -1;
};

}  // namespace device
