#pragma once
#include <functional>
#include <string>

// The one front end through which the game and the shop show the channel's ads and report
// the channel's statistics. All static; everything runs on the main thread.
class ChannelAdsManager {
public:
    ChannelAdsManager() = delete;

    // Placement names, as the SDK knows them.
    static inline const std::string restartGame = "restart_game";
    static inline const std::string level_win = "level_win";
    static inline const std::string exit_game = "exit_game";
    static inline const std::string activity_win = "activity_win";
    static inline const std::string skinPopNoThanks = "extra_win";
    static inline const std::string getMoreBalls = "dj_mfzs";
    static inline const std::string skipLevel = "jetv_jtwq";
    static inline const std::string skinPop = "box_mfzs";
    static inline const std::string unlockSkin_sport = "skin_mfzs";
    static inline const std::string unlockSkin_vip = "fast_mfzs";
    static inline const std::string gameMode = "upa_qwfzvh_ncdr";
    static inline const std::string banner = "banner";
    static inline const std::string nativeAd = "load_msg";

    // Stored-key prefixes of the rewarded-ads-watched counters, and the statistics label prefix.
    static inline const std::string AdsWatchedTime_SkinUnlock = "AdsWatchedTime_SkinUnlock";
    static inline const std::string AdsWatchedTime_ModeUnlock = "AdsWatchedTime_ModeUnlock";
    static inline const std::string appName = "tolqa_AD_";

    // The last level number reported (1-based): the level the SDK's interstitial rule sees.
    static int curLevel;
    // Debug switches: force the free-skin pop-up, force the special level.
    static bool showSkinPop;
    static bool isSpecialRewardLevel;
    // The editor's answer to rewarded readiness.
    static bool isInternetReady;

    static void showBanner();
    static void hideBanner();
    // False on "sucai" and "common" and when the SDK's level rule says no; `onCloseCallback` is never called.
    static bool showInterstitial(const std::string& place, std::function<void()> onCloseCallback = nullptr);
    // The callback gets true when the ad was watched; a placement that is not ready never calls back.
    static void showRewarded(const std::string& place, std::function<void(bool)> onCloseCallback);
    static bool isRewardedAvailable(const std::string& place);
    static void OnShowRewardedVideoBtn(const std::string& tag);

    // `level` is the game's 0-based index.
    static void OnLevelStart(const std::string& gameMode, int level);
    static void OnLevelClear(const std::string& gameMode, int level);
    static void OnLevelFail(const std::string& gameMode, int level);
    static void OnUnlockMode(const std::string& modeName);
    static void OnUnlockSkin(int pageIndex, const std::string& skinName);

    static int GetAdsWatchedTime_SkinUnlock(const std::string& skinName);
    static int AddAdsWatchedTime_SkinUnlock(const std::string& skinName);
    static int GetAdsWatchedTime_ModeUnlock(const std::string& modeName);
    static int AddAdsWatchedTime_ModeUnlock(const std::string& modeName);

    static bool IsSucaiChannel();
    static bool IsCommonChannel();
    static bool IsPemraChannel();
    static bool IsDorvexChannel();
    static bool IsVozzChannel();
    static bool IsTest();

    // Builds may name their own test project ids; two six-digit ids by default.
    static void SetTestProjectIds(std::string first, std::string second);

    static void Reset();
};
