/*
 * Gives the game a static front for banners, interstitials, rewarded videos, progress events and
 * channel checks, passing the work on to the ADManager, TjManager and CoreManager singletons.
 * Level events also store the current level, which later decides whether an interstitial may open.
 * The channel name shapes the ad flow: on the two channels matched by NoAdsChannel, interstitials
 * are refused and rewarded requests succeed without a video. Counts of ads watched toward unlocks
 * are kept in Prefs.
 */
#include "monetization/channel/ChannelAdsManager.h"

#include <array>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "engine/storage/Prefs.h"
#include "monetization/publisher/ADManager.h"
#include "monetization/publisher/CoreManager.h"
#include "monetization/publisher/TjManager.h"

int ChannelAdsManager::curLevel = 1;
bool ChannelAdsManager::showSkinPop = false;
bool ChannelAdsManager::isSpecialRewardLevel = false;
bool ChannelAdsManager::isInternetReady = false;

namespace {
const std::array<std::string, 2> kDefaultTestProjectIds{"100861", "100862"};
std::array<std::string, 2> testProjectIds = kDefaultTestProjectIds;

[[maybe_unused]] const engine::StaticReset reset_([] { ChannelAdsManager::Reset(); });

Kx::ADManager& Ads() { return *Kx::ADManager::Instance(); }
Kx::TjManager& Tj() { return *Kx::TjManager::Instance(); }
std::string Channel() { return Kx::CoreManager::Instance()->GetChannel(); }
// On these channels a rewarded request must still pay out, or content unlocked by ads could not be
// reached.
bool NoAdsChannel() { return ChannelAdsManager::IsSucaiChannel() || ChannelAdsManager::IsCommonChannel(); }
const char* BoolText(bool v) { return v ? "True" : "False"; }

std::string PageName(int pageIndex) {
    static const std::array<const char*, 4> names{"common", "sport", "epic", "VIP"};
    // An index outside 0 to 3 gives the text "null": 2 yields "epic", 4 yields "null".
    return pageIndex >= 0 && pageIndex < static_cast<int>(names.size()) ? names[static_cast<size_t>(pageIndex)] : "null";
}

// Turns a zero-based level into a one-based label and, as a side effect, stores that number in
// curLevel. Mode "classic" with level 0 gives "classic_1" and sets curLevel to 1.
std::string LevelLabel(const std::string& logPrefix, const std::string& gameMode, int level) {
    int n = level + 1;
    engine::Debug::Log(logPrefix + gameMode + std::to_string(n));
    ChannelAdsManager::curLevel = n;
    return gameMode + "_" + std::to_string(n);
}

// A missing key counts as 0, so the first call stores and returns 1.
int AddCounter(const std::string& key) {
    int next = engine::Prefs::GetInt(key, 0) + 1;
    engine::Prefs::SetInt(key, next);
    return next;
}

// onVideoFinish goes out for either outcome, onVideoCompleted just for a video watched to
// completion.
void ReportRewardResult(const std::string& place, bool completed) {
    engine::Debug::Log(std::string("打开视频") + (completed ? "成功" : "失败"));
    Tj().TJCustomEvent("onVideoFinish", ChannelAdsManager::appName + place);
    if (completed) Tj().TJCustomEvent("onVideoCompleted", ChannelAdsManager::appName + place);
}
}  // namespace

// Repeats the initial values given to the statics above; a change to one must be made in both.
void ChannelAdsManager::Reset() {
    curLevel = 1;
    showSkinPop = isSpecialRewardLevel = isInternetReady = false;
    testProjectIds = kDefaultTestProjectIds;
}

void ChannelAdsManager::SetTestProjectIds(std::string first, std::string second) {
    testProjectIds = {std::move(first), std::move(second)};
}

void ChannelAdsManager::showBanner() { Ads().OpenAd(banner); }
void ChannelAdsManager::hideBanner() { Ads().CloseAd(banner); }

// True means the ad was requested, not that it has been seen. The check uses curLevel as last set
// by a level event, or 1 before the first.
bool ChannelAdsManager::showInterstitial(const std::string& place, std::function<void()>) {
    if (NoAdsChannel() || !Ads().IsAdBeOpenInLevel(place, curLevel)) return false;
    engine::Debug::Log("准备打开插屏" + place);
    Ads().OpenAd(place);
    return true;
}

// The callback gets true at once on a no-ads channel, otherwise the video's outcome. It is not run
// when a result is still awaited or no ad is ready, so callers must not depend on it in those
// cases.
void ChannelAdsManager::showRewarded(const std::string& place, std::function<void(bool)> onCloseCallback) {
    if (NoAdsChannel()) {
        if (onCloseCallback) onCloseCallback(true);
        return;
    }
    // A second tap while the first ad's result is awaited opens nothing (the bridge refuses
    // it), so it must not be reported as a play either.
    if (Ads().HasCallBack(place)) {
        engine::Debug::LogWarning("准备打开视频" + place + " is still waiting for its result");
        return;
    }
    if (!isRewardedAvailable(place)) {
        engine::Debug::Log("准备打开视频 视频没有准备好" + place);
        return;
    }
    engine::Debug::Log("准备打开视频" + place);
    Tj().TJCustomEvent("onVideoPlay", appName + place);
    // The lambda holds its own copies of place and the callback because the result can arrive
    // after this function has returned.
    Ads().OpenAd(place, [place, onCloseCallback = std::move(onCloseCallback)](bool completed) {
        ReportRewardResult(place, completed);
        if (onCloseCallback) onCloseCallback(completed);
    });
}

bool ChannelAdsManager::isRewardedAvailable(const std::string& place) {
    bool ready = false;
    // The editor is tested first, so there isInternetReady decides even on a no-ads channel; it
    // starts false, so the editor shows no ad as ready until something sets it.
    if (engine::Application::IsEditor())
        ready = isInternetReady;
    else if (NoAdsChannel())
        return true;
    else
        ready = Ads().IsAdReady(place);
    engine::Debug::Log("广告是否准备好：" + place + "," + BoolText(ready));
    return ready;
}

void ChannelAdsManager::OnShowRewardedVideoBtn(const std::string& tag) { Tj().TJCustomEvent("onVideoShow", appName + tag); }

void ChannelAdsManager::OnLevelStart(const std::string& mode, int level) {
    Tj().StartLevel(LevelLabel("--OnLevelStart ", mode, level));
}

void ChannelAdsManager::OnLevelClear(const std::string& mode, int level) {
    Tj().FinishLevel(LevelLabel("--OnLevelClear ", mode, level), "0");
}

void ChannelAdsManager::OnLevelFail(const std::string& mode, int level) {
    Tj().FailLevel(LevelLabel("--OnLevelFail ", mode, level), "0");
}

void ChannelAdsManager::OnUnlockMode(const std::string& modeName) {
    engine::Debug::Log("--OnUnlockMode " + modeName);
    Tj().TJCustomEvent("mode_unlock", modeName);
}

void ChannelAdsManager::OnUnlockSkin(int pageIndex, const std::string& skinName) {
    std::string page = PageName(pageIndex);
    engine::Debug::Log("--OnUnlockSkin " + std::to_string(pageIndex) + skinName);
    // The page name is both the key and the value's prefix: page 1 with skin "ninja" sends
    // {"sport": "sport_ninja"}.
    Tj().TJCustomEvent("skin_unlock", std::optional<Kx::StringDict>(Kx::StringDict{{page, page + "_" + skinName}}));
}

// The name is part of the storage key, so each skin has its own count, and one with no ads watched
// reads as 0.
int ChannelAdsManager::GetAdsWatchedTime_SkinUnlock(const std::string& skinName) {
    return engine::Prefs::GetInt(AdsWatchedTime_SkinUnlock + skinName, 0);
}
int ChannelAdsManager::AddAdsWatchedTime_SkinUnlock(const std::string& skinName) {
    return AddCounter(AdsWatchedTime_SkinUnlock + skinName);
}
int ChannelAdsManager::GetAdsWatchedTime_ModeUnlock(const std::string& modeName) {
    return engine::Prefs::GetInt(AdsWatchedTime_ModeUnlock + modeName, 0);
}
int ChannelAdsManager::AddAdsWatchedTime_ModeUnlock(const std::string& modeName) {
    return AddCounter(AdsWatchedTime_ModeUnlock + modeName);
}

bool ChannelAdsManager::IsSucaiChannel() { return Channel() == "sucai"; }
bool ChannelAdsManager::IsCommonChannel() { return Channel() == "common"; }
bool ChannelAdsManager::IsPemraChannel() { return Channel() == "pemra"; }
bool ChannelAdsManager::IsDorvexChannel() { return Channel() == "dorvex"; }
// True in the editor whatever the channel, so it can hold together with one of the other channel
// checks.
bool ChannelAdsManager::IsVozzChannel() { return engine::Application::IsEditor() || Channel() == "vozz"; }

// The editor answer comes first and skips the CoreManager lookup; elsewhere either test project id
// or the sucai channel is enough.
bool ChannelAdsManager::IsTest() {
    if (engine::Application::IsEditor()) return true;
    std::string id = Kx::CoreManager::Instance()->GetPrjid();
    return id == testProjectIds[0] || id == testProjectIds[1] || IsSucaiChannel();
}
