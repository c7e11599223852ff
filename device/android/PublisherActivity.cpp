/*
 * Plays the game's Android activity. The constructor fills a table of Java methods, area by area;
 * each call is recorded and then answered from the current Profile, with a fixed value, or with
 * nothing. Login, user info and ad results travel the other way, as messages to named game
 * objects. OpenAd lets the overlay show an ad if it will, and otherwise has a rewarded ad answer
 * by itself after a delay, using results queued by ScriptResult before those of the profile.
 */
#include "device/android/PublisherActivity.h"

#include "device/AdOverlay.h"
#include "device/Device.h"
#include "device/android/AndroidPlugins.h"
#include "device/java/SendMessage.h"
#include "engine/core/Application.h"

namespace device {

using java::JavaArgs;
using java::JavaValue;
using P = java::Param;

namespace {
JavaValue Text(std::string s) { return JavaValue(std::move(s)); }
std::string Arg(const JavaArgs& a, size_t i) { return a[i].As<std::string>(); }
// Fetched anew on each use, so the methods follow a profile set after the activity was built.
const Profile& Prof() { return Profile::Current(); }
}  // namespace

PublisherActivity::PublisherActivity() : JavaObject(kClassName) {
    DefineCore();
    DefineStatistics();
    DefineToolsAndPay();
    DefineSocial();
    DefineAds();
    DefineCrossPromotion();
    DefineAndroid();
}

// Wraps an answer so that the call is in log_ before the answer runs, even if that answer throws.
// An empty Answer returns an empty JavaValue, so methods that only need recording give just a name
// and a signature. The closure holds `this` and must not outlive the activity.
void PublisherActivity::Method(const std::string& name, java::Signature signature, Answer answer) {
    Define(name, std::move(signature), [this, name, answer = std::move(answer)](const JavaArgs& a) {
        log_.Record("activity", name, a);
        return answer ? answer(a) : JavaValue();
    });
}

void PublisherActivity::DefineCore() {
    for (const char* name : {"openActivityPage", "openActivityNotice", "openRank", "openUserAgreement",
                             "openPrivacyPolicy", "openUserAgreementByWeb", "openUserAgreementNoCompany",
                             "openFeedback"})
        Method(name, {});
    // Callers reach a method by its name, so the spellings in these tables have to match the
    // game's calls letter for letter.
    Method("sumbitRankData", {P::String, P::Int, P::Int, P::Int, P::Int});
    Method("setGameName", {P::String});
    Method("getChannel", {}, [](auto&) { return Text(Prof().channel); });
    Method("getPrjid", {}, [](auto&) { return Text(Prof().projectId); });
    Method("getAppid", {}, [](auto&) { return Text(Prof().appId); });
    Method("getLsn", {}, [](auto&) { return Text("0"); });
    Method("getUuid", {}, [](auto&) { return Text("00000000-0000-4000-8000-000000000000"); });
    Method("getImsi", {}, [](auto&) { return Text(""); });
    Method("getImei", {}, [](auto&) { return Text(""); });
    // Derived from the app id: the default "20001" gives "appkey-20001".
    Method("getAppkey", {}, [](auto&) { return Text("appkey-" + Prof().appId); });
    Method("getNetState", {}, [](auto&) { return JavaValue(Prof().netState); });
    Method("getPkgName", {}, [](auto&) { return Text(engine::Application::Identifier()); });
    Method("getVerName", {}, [](auto&) { return Text(engine::Application::Version()); });
    Method("getAuditSwitch", {}, [](auto&) { return JavaValue(Prof().auditSwitch); });
    Method("getCustomSwitch", {P::String}, [](auto&) { return Text(""); });
    Method("openInnerUrl", {P::String});
    Method("openDialogWeb", {P::String, P::String});
    Method("openActivityWeb", {P::String, P::String});
    Method("notifyNotification", {P::Int, P::String, P::Long, P::Int, P::Map});
    Method("cancleNotification", {P::Int});
    Method("getRedPacketSwitch", {}, [](auto&) { return Text("0"); });
}

void PublisherActivity::DefineStatistics() {
    // Three methods share this name and differ only in their parameters; each overload needs its
    // own entry.
    Method("TJCustomEvent", {P::String});
    Method("TJCustomEvent", {P::String, P::String});
    Method("TJCustomEvent", {P::String, P::Map});
    Method("TJEventValue", {P::String, P::Map, P::Int});
    Method("startLevel", {P::String});
    Method("finishLevel", {P::String, P::String});
    Method("failLevel", {P::String, P::String});
    Method("onPageStart", {P::String});
    Method("onPageEnd", {P::String});
}

void PublisherActivity::DefineToolsAndPay() {
    for (const char* name : {"shockPhone", "applicationExit", "setKeyEnable", "openExitGame", "openMoreGame",
                             "openAppraise"})
        Method(name, {});
    Method("showToast", {P::String});
    Method("openMarket", {P::String});
    Method("isSupportExit", {}, [](auto&) { return JavaValue(Prof().supportExit); });
    Method("isMoreGameBtn", {}, [](auto&) { return JavaValue(Prof().moreGameButton); });
}

void PublisherActivity::DefineSocial() {
    Method("login", {P::Int}, [](auto&) {
        // The reply comes in the next frame, after login has returned. The text is read from the
        // profile at that moment, so a change made in between is what gets sent. The int argument
        // has no effect on it.
        MessagePump::Schedule(Reply::Immediately(),
                              [] { java::SendMessage("SocialManager", "LoginCallBack", Prof().social.login); });
        return JavaValue();
    });
    Method("getUserInfo", {P::Int}, [](auto&) {
        MessagePump::Schedule(Reply::Immediately(), [] {
            java::SendMessage("SocialManager", "GetUserInfoCallBack", Prof().social.userInfo);
        });
        return JavaValue();
    });
    // Recorded only; unlike login and getUserInfo, no callback follows.
    Method("share", {P::Map});
}

void PublisherActivity::DefineAds() {
    Method("openAd", {P::String}, [this](const JavaArgs& a) {
        OpenAd(Arg(a, 0));
        return JavaValue();
    });
    Method("closeAd", {P::String}, [](const JavaArgs& a) {
        // Only takes the placement off the overlay. A result already scheduled in MessagePump is
        // not cancelled here.
        AdOverlay::Remove(Arg(a, 0));
        return JavaValue();
    });
    // Recorded only: it does not go through OpenAd, so nothing is presented or reported.
    Method("openYsAd", {P::String, P::Int, P::Int, P::Int, P::Int});
    // The same flag OpenAd tests, so a placement that answers false here also does nothing when
    // opened.
    Method("isAdReady", {P::String}, [](const JavaArgs& a) { return JavaValue(Prof().Placement(Arg(a, 0)).ready); });
    Method("isAdBeOpenInLevel", {P::String, P::Int}, [](const JavaArgs& a) {
        return JavaValue(Prof().Placement(Arg(a, 0)).OpensAtLevel(a[1].As<int32_t>()));
    });
    Method("getAdPositionParam", {P::String, P::String}, [](const JavaArgs& a) {
        // A placement that is not listed answers with the parameters of "*". An unknown parameter
        // gives an empty text, not an error.
        const auto& params = Prof().Placement(Arg(a, 0)).params;
        auto it = params.find(Arg(a, 1));
        return Text(it == params.end() ? "" : it->second);
    });
    Method("isAdTypeExist", {P::String}, [](const JavaArgs& a) { return JavaValue(Prof().Placement(Arg(a, 0)).exists); });
    Method("getVideoLimitOpenNum", {}, [](auto&) { return JavaValue(Prof().videoLimitOpenNum); });
}

void PublisherActivity::DefineCrossPromotion() {
    Method("nativeGetConfigString", {}, [](auto&) { return Text(Prof().crossPromotionXml); });
    Method("exposure", {P::String, P::String});
    Method("downloadApp", {P::String});
    Method("openMiniProgram", {P::String, P::String});
}

void PublisherActivity::DefineAndroid() {
    // The UI thread is simulated as the caller's own: the runnable runs inside the call, and
    // whatever it throws reaches the caller.
    Method("runOnUiThread", {P::Proxy}, [](const JavaArgs& a) {
        a[0].InvokeProxy("run", {});
        return JavaValue();
    });
    Method("getSystemService", {P::String}, [](const JavaArgs& a) {
        // Other service names, and "vibrator" on a phone whose profile has none, get an empty
        // value.
        if (Arg(a, 0) == "vibrator" && Prof().vibrator) return JavaValue(Device::Vibrator());
        return JavaValue();
    });
    Method("checkSelfPermission", {P::String}, [](const JavaArgs& a) {
        return JavaValue(Device::PermissionGranted(Arg(a, 0)) ? kPermissionGranted : kPermissionDenied);
    });
    // Recorded only; no result callback is sent to the game.
    Method("requestPermissions", {P::StringArray, P::Int});
}

// ---- ads -------------------------------------------------------------------------------

void PublisherActivity::ScriptResult(const std::string& placement, AdResult result, std::optional<int> afterFrames) {
    // Results queue up per placement and are used oldest first, one per answer. Leaving
    // afterFrames empty takes the delay from the profile.
    scripted_[placement].push_back({result, afterFrames});
}

// Returns when to answer and puts what to answer in `result`. A scripted entry is used up by the
// call; with none queued, both come from the profile.
Reply PublisherActivity::NextResultReply(const std::string& placement, AdResult& result) {
    auto& queue = scripted_[placement];
    if (queue.empty()) {
        result = Prof().Placement(placement).result;
        return Prof().ResultReply(placement);
    }
    Scripted next = queue.front();
    queue.pop_front();
    result = next.result;
    // Never is tested first, so it wins even if the script also gave a number of frames.
    if (result == AdResult::Never) return Reply::NoReply();
    if (next.afterFrames) return Reply::After(*next.afterFrames);
    const auto& p = Prof().Placement(placement);
    // The result is scripted but the delay is still the placement's: by default 600 frames for
    // Late and 60 for True or False.
    return Reply::After(result == AdResult::Late ? p.lateAfterFrames : p.resultAfterFrames);
}

namespace {
// The banner's strip takes its shape from the placement's own size parameters, as the
// SDK would lay it out: as wide as the screen, as high as its aspect makes it.
AdShow BannerShow(const std::string& placement, const PlacementProfile& p) {
    AdShow show;
    show.placement = placement;
    show.kind = AdKind::Banner;
    // A missing parameter, or text that std::stof cannot read, counts as 0, which the size test
    // below treats as not given.
    auto number = [&p](const char* key) {
        auto it = p.params.find(key);
        try {
            return it == p.params.end() ? 0.f : std::stof(it->second);
        } catch (const std::exception&) {
            return 0.f;
        }
    };
    // A width of 320 and a height of 50 give 50 / 320 = 0.15625. Unless both are above zero the
    // AdShow default stays, which also rules out dividing by zero.
    if (float w = number("width"), h = number("height"); w > 0 && h > 0) show.bannerHeightPerWidth = h / w;
    auto edge = p.params.find("position");
    // Only the exact text "top" moves the banner; otherwise the default edge of AdShow stays.
    if (edge != p.params.end() && edge->second == "top") show.bannerEdge = BannerEdge::Top;
    return show;
}
}  // namespace

void PublisherActivity::OpenAd(const std::string& placement) {
    const auto& p = Prof().Placement(placement);
    // Returning here also leaves a scripted result in its queue for the next time the ad opens.
    if (!p.ready) return;  // nothing to show, so nothing to report
    if (placement == kBannerPlacement) {
        AdOverlay::Present(BannerShow(placement, p));
        return;
    }
    // An explicit flag in the profile wins over the built-in list: "skin_mfzs" with rewarded set
    // to false is shown as an interstitial and reports nothing.
    bool rewarded = p.rewarded.value_or(IsRewardedPlacement(placement));
    // Placement and outcome travel as one text, for example "box_mfzs#true". placement is captured
    // by value because the report may run frames after OpenAd has returned.
    auto report = [placement](bool completed) {
        java::SendMessage("ADManager", "VideoCallBack", placement + (completed ? "#true" : "#false"));
    };
    AdShow show{placement, rewarded ? AdKind::RewardedVideo : AdKind::Interstitial, 5.f,
                [rewarded, report](bool completed) {
                    if (rewarded) report(completed);
                }};
    // When Present returns true, the report is left to the callback given to the overlay, and no
    // scripted result is used up. When it returns false, only a rewarded ad goes on to the timed
    // reply below, so a result is not scheduled twice.
    if (AdOverlay::Present(show) || !rewarded) return;
    AdResult result = AdResult::True;
    Reply reply = NextResultReply(placement, result);
    // Late counts as completed, so only False sends "#false". Never also gives true here, but its
    // reply makes Schedule drop the action.
    bool completed = result != AdResult::False;
    MessagePump::Schedule(reply, [report, completed] { report(completed); });
}

void PublisherActivity::ClickAd(const std::string& placement) {
    // Sent straight away rather than through MessagePump, and without checking that the placement
    // is open.
    java::SendMessage("ADManager", "AdClicked", placement);
}

}  // namespace device
