/*
 * Drives the channel's ad and statistics functions and compares the exact Java calls, console
 * lines and callbacks they produce. A rewarded request passes a channel check, a readiness check
 * and a statistics event before the ad opens, and its result returns some frames later through the
 * ad manager. The device profile decides channel, project id and placement readiness, so it has to
 * be set before the call under test. The call log and the result list are shared within a test,
 * and loops clear them between cases.
 */
#include <gtest/gtest.h>

#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/PublisherActivity.h"
#include "device/java/SendMessage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/publisher/ADManager.h"

namespace {

device::CallLog& Java() { return device::Device::Activity().Log(); }
device::Profile& Profile() { return device::Profile::Current(); }

// Joins the first two arguments as "event:value". The second goes through ToString, which keeps
// the quotes around a string, hence the escaped quotes in the expected texts.
std::vector<std::string> Labels(const std::string& method) {
    std::vector<std::string> out;
    for (auto& c : Java().Of(method)) out.push_back(c.args[0].As<std::string>() + ":" + c.args[1].ToString());
    return out;
}

struct Channel : ::testing::Test {
    engine::testing::Harness h;
    engine::AudioSource* music = nullptr;
    std::vector<bool> results;
    // The playing ad's effect on sound is seen through this source's Mute, so it must exist before
    // an ad opens.
    void SetUp() override { music = &engine::SceneObject::Create("music").AddComponent<engine::AudioSource>(); }
    void Rewarded(const std::string& place) {
        ChannelAdsManager::showRewarded(place, [this](bool ok) { results.push_back(ok); });
    }
};

TEST_F(Channel, RewardedOnANormalChannelMutesReportsAndCallsBackOnce) {
    for (bool completed : {true, false}) {
        SCOPED_TRACE(completed);
        Java().Clear();
        results.clear();
        // The last argument delays the scripted result: nothing has arrived after two frames, and
        // it is there by the fifth.
        device::Device::Activity().ScriptResult("box_mfzs", completed ? device::AdResult::True : device::AdResult::False, 3);
        Rewarded("box_mfzs");
        // Readiness is asked twice, once before the play event is reported and once more right
        // before opening. The order matters here, as the whole list is compared.
        EXPECT_EQ(Java().Methods(), (std::vector<std::string>{"getChannel", "getChannel", "getChannel", "getChannel",
                                                              "isAdReady", "TJCustomEvent", "isAdReady", "openAd"}));
        EXPECT_TRUE(music->Mute());
        h.Step(2);
        EXPECT_TRUE(results.empty());
        h.Step(3);
        EXPECT_EQ(results, std::vector<bool>{completed});
        EXPECT_FALSE(music->Mute());
        // A finish event is reported for either result; the completed event follows it only when
        // the reward was earned.
        std::vector<std::string> events{"onVideoPlay:\"tolqa_AD_box_mfzs\"", "onVideoFinish:\"tolqa_AD_box_mfzs\""};
        if (completed) events.push_back("onVideoCompleted:\"tolqa_AD_box_mfzs\"");
        EXPECT_EQ(Labels("TJCustomEvent"), events);
        EXPECT_TRUE(h.ConsoleHas(completed ? "打开视频成功" : "打开视频失败"));
        // A long wait after the result proves that the callback is not raised a second time.
        h.Step(100);
        EXPECT_EQ(results.size(), 1u);
    }
}

// On these two channels the reward is granted inside the call itself, before any frame runs, and
// neither an ad nor an event reaches Java.
TEST_F(Channel, NoAdsChannelsRewardAtOnceWithoutStatistics) {
    for (const char* channel : {"sucai", "common"}) {
        SCOPED_TRACE(channel);
        Profile().channel = channel;
        Java().Clear();
        results.clear();
        Rewarded(ChannelAdsManager::skipLevel);
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_EQ(Java().Count("openAd") + Java().Count("TJCustomEvent"), 0u);
        EXPECT_FALSE(music->Mute());
        EXPECT_TRUE(ChannelAdsManager::isRewardedAvailable("anything"));
        EXPECT_FALSE(ChannelAdsManager::showInterstitial(ChannelAdsManager::level_win));
        // The interstitial is turned down before the level rule is even asked.
        EXPECT_EQ(Java().Count("isAdBeOpenInLevel"), 0u);
        EXPECT_NO_THROW(ChannelAdsManager::showRewarded("jetv_jtwq", nullptr));
    }
}

TEST_F(Channel, ANotReadyRewardNeverCallsBackAndAMissingCallbackIsHarmless) {
    Profile().EditPlacement("jetv_jtwq").ready = false;
    Rewarded("jetv_jtwq");
    // The request is dropped and not kept for later: after 200 frames there is still neither a
    // success nor a failure, so a caller can't count on being called back.
    h.Step(200);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(h.ConsoleHas("准备打开视频 视频没有准备好jetv_jtwq"));
    EXPECT_TRUE(h.ConsoleHas("广告是否准备好：jetv_jtwq,False"));
    EXPECT_EQ(Java().Count("openAd"), 0u);
    EXPECT_FALSE(music->Mute());

    // With no callback the result must still be handled, because it is what ends the mute.
    ChannelAdsManager::showRewarded("box_mfzs", nullptr);
    EXPECT_NO_THROW(h.Step(61));
    EXPECT_FALSE(music->Mute());
}

TEST_F(Channel, ASecondOpenWhileTheFirstIsPendingIsIgnored) {
    Rewarded("box_mfzs");
    // The second request leaves no trace: one play event, one opened ad and, after the result, a
    // single entry in results.
    Rewarded("box_mfzs");
    EXPECT_EQ(Labels("TJCustomEvent"), std::vector<std::string>{"onVideoPlay:\"tolqa_AD_box_mfzs\""});
    h.Step(61);
    EXPECT_EQ(Java().Count("openAd"), 1u);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(music->Mute());

    // A result that never comes: later taps neither open nor report anything more.
    Java().Clear();
    device::Device::Activity().ScriptResult("box_mfzs", device::AdResult::Never);
    // Five taps spread over 50 frames, with the first ad never answered. The placement stays
    // pending throughout, so only the first tap opens and reports.
    for (int tap = 0; tap < 5; ++tap) {
        Rewarded("box_mfzs");
        h.Step(10);
    }
    EXPECT_EQ(Java().Count("openAd"), 1u);
    EXPECT_EQ(Labels("TJCustomEvent"), std::vector<std::string>{"onVideoPlay:\"tolqa_AD_box_mfzs\""});
    EXPECT_TRUE(h.ConsoleHas("is still waiting for its result"));
    Rewarded("skin_mfzs");  // another placement is not held up
    // Pending state is held per placement, so the count goes from 1 to 2 although box_mfzs is
    // still waiting.
    EXPECT_EQ(Java().Count("openAd"), 2u);
}

TEST_F(Channel, ResultTextsOfEveryShapeEndThePendingAd) {
    struct Case {
        const char* text;
        bool result;
    };
    // The result text is a placement, a '#' and a flag. A flag of "True" rewards, while "false",
    // an unknown word or no flag at all counts as a failure.
    const Case cases[] = {{"box_mfzs#True", true}, {"box_mfzs#false", false}, {"box_mfzs", false}, {"box_mfzs#yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        results.clear();
        device::Device::Activity().ScriptResult("box_mfzs", device::AdResult::Never);
        // This opens only if the previous case really ended its pending ad; otherwise the request
        // would be ignored and results would stay empty.
        Rewarded("box_mfzs");
        Kx::ADManager::Instance()->VideoCallBack(c.text);
        EXPECT_EQ(results, std::vector<bool>{c.result});
        EXPECT_FALSE(music->Mute());
    }
    // The size stays at 1, the entry left by the last case of the loop.
    Kx::ADManager::Instance()->VideoCallBack("skin_mfzs#true");  // nobody waiting: nothing happens
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Channel, InterstitialsFollowTheSdksLevelRuleAtTheLastReportedLevel) {
    auto& rule = Profile().EditPlacement("level_win");
    // Level index 0 is stored as level 1, which is below 3, so the interstitial is refused; index
    // 2 becomes level 3 and it opens.
    rule.openFromLevel = 3;
    ChannelAdsManager::OnLevelStart("classic", 0);
    EXPECT_EQ(ChannelAdsManager::curLevel, 1);
    EXPECT_FALSE(ChannelAdsManager::showInterstitial(ChannelAdsManager::level_win));
    EXPECT_EQ(Java().Last("isAdBeOpenInLevel")->Text(), R"(isAdBeOpenInLevel("level_win", 1))");
    ChannelAdsManager::OnLevelClear("classic", 2);
    EXPECT_TRUE(ChannelAdsManager::showInterstitial(ChannelAdsManager::level_win));
    EXPECT_EQ(Java().Last("openAd")->Text(), R"(openAd("level_win"))");
    EXPECT_TRUE(h.ConsoleHas("准备打开插屏level_win"));
    // An interstitial sends no result message back, unlike a rewarded ad, so nothing may wait for
    // one.
    h.Step(100);
    EXPECT_EQ(device::java::SentMessages().Count("VideoCallBack"), 0u);
}

TEST_F(Channel, LevelReportsCarryModeAndOneBasedLevel) {
    struct Case {
        // The three report functions share one signature, so a plain function pointer lets a
        // single loop run them all.
        void (*report)(const std::string&, int);
        const char* log;
        const char* call;
    };
    const Case cases[] = {
        {ChannelAdsManager::OnLevelStart, "--OnLevelStart classic1", R"(startLevel("classic_1"))"},
        {ChannelAdsManager::OnLevelClear, "--OnLevelClear classic1", R"(finishLevel("classic_1", "0"))"},
        {ChannelAdsManager::OnLevelFail, "--OnLevelFail classic1", R"(failLevel("classic_1", "0"))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        Java().Clear();
        c.report("classic", 0);
        EXPECT_TRUE(h.ConsoleHas(c.log));
        // Only the last entry is compared, so a report may make other calls first but must end
        // with this one.
        EXPECT_EQ(Java().Entries().back().Text(), c.call);
    }
    // Zero-based index 4 goes out as level 5, and the same 5 is kept in curLevel for later
    // interstitial checks.
    ChannelAdsManager::OnLevelStart("luck", 4);
    EXPECT_EQ(Java().Last("startLevel")->Text(), R"(startLevel("luck_5"))");
    EXPECT_EQ(ChannelAdsManager::curLevel, 5);
}

TEST_F(Channel, UnlockStatisticsNameTheModeOrTheSkinsPage) {
    ChannelAdsManager::OnUnlockMode("speed");
    EXPECT_EQ(Java().Last("TJCustomEvent")->Text(), R"(TJCustomEvent("mode_unlock", "speed"))");
    EXPECT_TRUE(h.ConsoleHas("--OnUnlockMode speed"));
    struct Case {
        int page;
        std::pair<std::string, std::string> entry;
    };
    // The page index picks the page name, which is both the map's key and the prefix of its value.
    // Indexes without a page, such as 4 and -1, give "null" and still report.
    const Case cases[] = {{0, {"common", "common_Ball7"}}, {1, {"sport", "sport_Ball7"}}, {3, {"VIP", "VIP_Ball7"}},
                          {4, {"null", "null_Ball7"}}, {-1, {"null", "null_Ball7"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ChannelAdsManager::OnUnlockSkin(c.page, "Ball7");
        auto call = Java().Last("TJCustomEvent");
        EXPECT_EQ(call->args[0].As<std::string>(), "skin_unlock");
        // The argument arrives as a Java reference, so it is cast to the map type to read its
        // entries; the assertion stops the test before a null pointer is used.
        auto* map = dynamic_cast<device::java::JavaHashMap*>(call->args[1].As<device::java::JavaRef>().get());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->StringEntries(), (std::vector<std::pair<std::string, std::string>>{c.entry}));
        EXPECT_TRUE(h.ConsoleHas("--OnUnlockSkin " + std::to_string(c.page) + "Ball7"));
    }
}

// Adding returns the new count, and reading a skin that was never counted gives 0. The stored key
// is the prefix with the name appended directly, so changing either would lose the counts players
// already have.
TEST_F(Channel, WatchedAdsCountersAreStoredPerSkinAndPerMode) {
    EXPECT_EQ(ChannelAdsManager::AddAdsWatchedTime_SkinUnlock("Ball7"), 1);
    EXPECT_EQ(ChannelAdsManager::AddAdsWatchedTime_SkinUnlock("Ball7"), 2);
    EXPECT_EQ(ChannelAdsManager::GetAdsWatchedTime_SkinUnlock("Ball8"), 0);
    EXPECT_EQ(engine::Prefs::GetInt("AdsWatchedTime_SkinUnlockBall7"), 2);
    EXPECT_EQ(ChannelAdsManager::AddAdsWatchedTime_ModeUnlock("pipe"), 1);
    EXPECT_EQ(ChannelAdsManager::GetAdsWatchedTime_ModeUnlock("pipe"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("AdsWatchedTime_ModeUnlockpipe"), 1);
}

TEST_F(Channel, ChannelTestsAndTheTestBuildRule) {
    struct Case {
        const char* channel;
        const char* projectId;
        bool pemra, vozz, test;
    };
    // Project 10001 is not a test build on the first channel but is one on "sucai", so the channel
    // alone can make the answer true.
    const Case cases[] = {
        {"pemra", "10001", true, false, false},
        {"vozz", "100861", false, true, true},
        {"dorvex", "100862", false, false, true},
        {"sucai", "10001", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        Profile().channel = c.channel;
        Profile().projectId = c.projectId;
        EXPECT_EQ(ChannelAdsManager::IsPemraChannel(), c.pemra);
        EXPECT_EQ(ChannelAdsManager::IsVozzChannel(), c.vozz);
        EXPECT_EQ(ChannelAdsManager::IsTest(), c.test);
    }
}

TEST_F(Channel, BannerOpensAndClosesWithoutChannelRules) {
    // This channel skips rewarded ads and interstitials, yet the banner opens. The call list holds
    // no getChannel, which shows that the channel isn't consulted.
    Profile().channel = "common";
    ChannelAdsManager::showBanner();
    ChannelAdsManager::hideBanner();
    EXPECT_EQ(Java().Methods(), (std::vector<std::string>{"isAdReady", "openAd", "closeAd"}));
    EXPECT_TRUE(h.ConsoleHas("ADManger CloseAd : banner"));
}

}  // namespace
