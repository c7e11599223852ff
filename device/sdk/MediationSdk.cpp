/*
 * Simulates an ad SDK: start-up, loads and full-screen shows are answered through MessagePump with
 * results taken from the current profile. Load puts an ad unit id in a ready set, Show takes it
 * out again, and Finish closes the show with the reward and hidden events. Interstitial and
 * rewarded ads share these three functions through Unit, while banners keep their own shown set
 * and edge map. One static State holds all of this.
 */
#include "device/sdk/MediationSdk.h"

#include <map>
#include <set>

#include "device/AdOverlay.h"
#include "device/MessagePump.h"
#include "device/Profile.h"

namespace device {

namespace {
struct State {
    MediationEvents events;
    CallLog log{"mediation"};
    bool initialised = false;
    std::set<std::string> readyInterstitials;
    std::set<std::string> readyRewarded;
    std::set<std::string> shownBanners;
    // Where each banner was created, so its strip stands on that edge when shown.
    std::map<std::string, BannerPosition> bannerPositions;
};
State& S() {
    static State s;
    return s;
}
const MediationProfile& Prof() { return Profile::Current().mediation; }

void Record(const char* method, java::JavaArgs args = {}) { S().log.Record("mediation", method, std::move(args)); }

// Maps the profile's text to the enum; an unrecognised name gives Unknown instead of failing.
ConsentDialogState StateNamed(const std::string& name) {
    static const std::map<std::string, ConsentDialogState> names = {{"unknown", ConsentDialogState::Unknown},
                                                                    {"applies", ConsentDialogState::Applies},
                                                                    {"doesNotApply", ConsentDialogState::DoesNotApply}};
    auto it = names.find(name);
    return it == names.end() ? ConsentDialogState::Unknown : it->second;
}

// The interstitial and rewarded paths differ only in their events and ready sets.
struct Unit {
    // The references point into the current profile and S(), so a Unit is built where it is used
    // and then dropped. Delayed callbacks capture the function that builds it, not the Unit.
    const AdUnitProfile& profile;
    std::set<std::string>& ready;
    SdkEvent<std::string>& loaded;
    SdkEvent<std::string, int>& loadFailed;
    SdkEvent<std::string, int>& displayFailed;
    SdkEvent<std::string>& displayed;
    SdkEvent<std::string>& hidden;
    bool rewarded;
};
Unit Interstitial() {
    auto& e = S().events;
    return {Prof().interstitial,   S().readyInterstitials,  e.interstitialLoaded, e.interstitialLoadFailed,
            e.interstitialDisplayFailed, e.interstitialDisplayed, e.interstitialHidden, false};
}
Unit Rewarded() {
    auto& e = S().events;
    return {Prof().rewarded, S().readyRewarded, e.rewardedLoaded, e.rewardedLoadFailed, e.rewardedDisplayFailed,
            e.rewardedDisplayed, e.rewardedHidden, true};
}

void Load(Unit (*unit)(), const std::string& id) {
    // The delay is read from the profile now, but fill and the error code only when the answer
    // runs. The id is captured by copy because the caller's string may be gone by then.
    MessagePump::Schedule(Reply::After(unit().profile.loadAfterFrames), [unit, id] {
        Unit u = unit();
        if (u.profile.fill) {
            // The id is ready before the event is raised, so a handler that shows the ad straight
            // from `loaded` finds it.
            u.ready.insert(id);
            u.loaded.Raise(id);
        } else {
            u.loadFailed.Raise(id, u.profile.errorCode);
        }
    });
}

// Ends a show. The reward is raised before hidden, so a hidden handler can tell whether one was
// earned; an interstitial ignores `completed`.
void Finish(Unit (*unit)(), const std::string& id, bool completed) {
    Unit u = unit();
    if (u.rewarded && completed)
        S().events.rewardedReceivedReward.Raise(id, u.profile.rewardLabel, u.profile.rewardAmount);
    u.hidden.Raise(id);
}

void Show(Unit (*unit)(), const std::string& id) {
    Unit u = unit();
    // Showing uses up the load, even when the display then fails. The set holds an id once, so
    // after two loads of "a" a single show leaves "a" not ready.
    bool loaded = u.ready.erase(id) != 0;
    if (!loaded || !u.profile.displays) {
        // Nothing loaded reports kNotReadyCode (-1); loaded but with `displays` off reports the
        // profile's errorCode.
        int code = loaded ? u.profile.errorCode : MediationSdk::kNotReadyCode;
        MessagePump::Schedule(Reply::Immediately(), [unit, id, code] { unit().displayFailed.Raise(id, code); });
        return;
    }
    MessagePump::Schedule(Reply::Immediately(), [unit, id] {
        unit().displayed.Raise(id);
        AdShow show{id, unit().rewarded ? AdKind::RewardedVideo : AdKind::Interstitial, 5.f,
                    [unit, id](bool completed) { Finish(unit, id, completed); }};
        // When the overlay takes the ad, its callback ends the show. Otherwise the profile's
        // `rewards` decides the outcome and a scheduled reply ends it: with showFrames 30 the
        // delay passed is 29.
        if (AdOverlay::Present(show)) return;
        bool completed = unit().profile.rewards;
        MessagePump::Schedule(Reply::After(unit().profile.showFrames - 1),
                              [unit, id, completed] { Finish(unit, id, completed); });
    });
}
}  // namespace

void MediationSdk::SetSdkKey(const std::string& key) { Record("setSdkKey", {key}); }
void MediationSdk::SetUserId(const std::string& userId) { Record("setUserId", {userId}); }

void MediationSdk::Initialise() {
    Record("initialise");
    MessagePump::Schedule(Reply::After(Prof().initAfterFrames), [] {
        // Set before the event, so its handlers already see IsInitialised() as true.
        S().initialised = true;
        S().events.initialised.Raise(StateNamed(Prof().consentDialogState));
    });
}

bool MediationSdk::IsInitialised() { return S().initialised; }
void MediationSdk::ShowMediationDebugger() { Record("showMediationDebugger"); }
void MediationSdk::SetIsAgeRestrictedUser(bool restricted) { Record("setIsAgeRestrictedUser", {restricted}); }
void MediationSdk::SetDoNotSell(bool doNotSell) { Record("setDoNotSell", {doNotSell}); }
void MediationSdk::SetHasUserConsent(bool consent) { Record("setHasUserConsent", {consent}); }

void MediationSdk::LoadInterstitial(const std::string& id) {
    Record("loadInterstitial", {id});
    Load(Interstitial, id);
}
bool MediationSdk::IsInterstitialReady(const std::string& id) {
    Record("isInterstitialReady", {id});
    return S().readyInterstitials.count(id) != 0;
}
void MediationSdk::ShowInterstitial(const std::string& id) {
    Record("showInterstitial", {id});
    Show(Interstitial, id);
}
void MediationSdk::LoadRewarded(const std::string& id) {
    Record("loadRewarded", {id});
    Load(Rewarded, id);
}
bool MediationSdk::IsRewardedReady(const std::string& id) {
    Record("isRewardedReady", {id});
    return S().readyRewarded.count(id) != 0;
}
void MediationSdk::ShowRewarded(const std::string& id) {
    Record("showRewarded", {id});
    Show(Rewarded, id);
}

void MediationSdk::CreateBanner(const std::string& id, BannerPosition position) {
    Record("createBanner", {id, position == BannerPosition::TopCenter ? "top-centre" : "bottom-centre"});
    // Stored at once, not on load, so a ShowBanner before the load answer still finds its edge.
    // Creating the same id again overwrites it.
    S().bannerPositions[id] = position;
    MessagePump::Schedule(Reply::After(Prof().banner.loadAfterFrames), [id] {
        if (Prof().banner.fill)
            S().events.bannerLoaded.Raise(id);
        else
            S().events.bannerLoadFailed.Raise(id, Prof().banner.errorCode);
    });
}

void MediationSdk::SetBannerBackgroundColour(const std::string& id, engine::Color c) {
    Record("setBannerBackgroundColour", {id, c.r, c.g, c.b, c.a});
}
void MediationSdk::ShowBanner(const std::string& id) {
    Record("showBanner", {id});
    // A second show of a shown banner keeps its one strip.
    if (!S().shownBanners.insert(id).second) return;
    AdShow show;
    show.placement = id;
    show.kind = AdKind::Banner;
    auto at = S().bannerPositions.find(id);
    // An id without a stored position gets the bottom edge.
    show.bannerEdge = at != S().bannerPositions.end() && at->second == BannerPosition::TopCenter ? BannerEdge::Top
                                                                                                 : BannerEdge::Bottom;
    AdOverlay::Present(show);
}
void MediationSdk::HideBanner(const std::string& id) {
    Record("hideBanner", {id});
    // Only a banner marked as shown touches the overlay. Its position stays stored, so showing it
    // again uses the same edge.
    if (S().shownBanners.erase(id) != 0) AdOverlay::Remove(id);
}
bool MediationSdk::IsBannerShown(const std::string& id) { return S().shownBanners.count(id) != 0; }

MediationEvents& MediationSdk::Events() { return S().events; }
CallLog& MediationSdk::Log() { return S().log; }

void MediationSdk::Reset() {
    S().events = MediationEvents{};
    S().log.Clear();
    S().initialised = false;
    S().readyInterstitials.clear();
    S().readyRewarded.clear();
    S().shownBanners.clear();
    S().bannerPositions.clear();
}

}  // namespace device
