/*
 * Checks the publisher's side of the device: ads, social login, dialogs, vibration and the profile
 * file that scripts them. Calls go through the Java bridge to the activity or a plugin class,
 * which takes its answer from Profile::Current() or from a result scripted for the test. An answer
 * is either returned directly or sent as a message to a named scene object, where a Receiver picks
 * it up after h.Step(). Receivers must therefore exist before the frames that deliver to them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/AndroidPlugins.h"
#include "device/android/PublisherActivity.h"
#include "device/java/JavaObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "tests/device/Receiver.h"

using namespace device;
using namespace device::java;

namespace {

// Looks the activity up by name on each call, as the game would, while Device::Activity() gives
// the tests direct access to its log and scripting.
JavaRef Activity() { return FindClass(kPlayerClass).GetStatic<JavaRef>(kCurrentActivityField); }

// A harness with the "ADManager" receiver in place and one frame run.
struct AdFixture : ::testing::Test {
    engine::testing::Harness h;
    device_tests::Receiver* ads = nullptr;
    void SetUp() override {
        ads = &device_tests::MakeReceiver("ADManager");
        h.Step();
    }
};

// Frames are counted from the call, and an answer arrives one frame after its delay has passed: a
// delay of 0 gives 1, 5 gives 6, and the late delay of 20 gives 21. A scripted result replaces
// both the profile's result and its delay, so 2 gives 3.
TEST_F(AdFixture, RewardedResultArrivesOncePerOpenNowLaterOrNever) {
    struct Case {
        const char* what;
        AdResult profileResult;
        int afterFrames;
        std::optional<AdResult> scripted;
        std::optional<int> scriptedFrames;
        std::optional<std::string> text;  // none: no answer at all
        int framesAfterCall;              // when it arrives
    };
    const Case cases[] = {
        {"completed, immediate", AdResult::True, 0, {}, {}, "box_mfzs#true", 1},
        {"skipped, after 5 frames", AdResult::False, 5, {}, {}, "box_mfzs#false", 6},
        {"late", AdResult::Late, 5, {}, {}, "box_mfzs#true", 21},
        {"never", AdResult::Never, 0, {}, {}, std::nullopt, 0},
        {"script overrides a never", AdResult::Never, 0, AdResult::False, 2, "box_mfzs#false", 3},
        {"script never overrides", AdResult::True, 0, AdResult::Never, {}, std::nullopt, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one receiver, so the previous case's answer has to go before the new one
        // is counted.
        ads->got.clear();
        // EditPlacement returns a reference into the current profile, so these assignments take
        // effect at once.
        auto& p = Profile::Current().EditPlacement("box_mfzs");
        p.result = c.profileResult;
        p.resultAfterFrames = c.afterFrames;
        // Used by the Late result in place of resultAfterFrames: that case sets 5 there but
        // expects frame 21.
        p.lateAfterFrames = 20;
        if (c.scripted) Device::Activity().ScriptResult("box_mfzs", *c.scripted, c.scriptedFrames);
        int64_t called = engine::Time::FrameCount();
        Activity()->Call("openAd", "box_mfzs");
        // Longer than the latest expected arrival at frame 21, so an empty list means no answer
        // and a second answer would be noticed.
        h.Step(30);
        if (!c.text) {
            EXPECT_TRUE(ads->got.empty());
            continue;
        }
        ASSERT_EQ(ads->got.size(), 1u);
        EXPECT_EQ(ads->got[0].method, "VideoCallBack");
        EXPECT_EQ(ads->got[0].text, *c.text);
        EXPECT_EQ(ads->got[0].frame - called, c.framesAfterCall);
    }
}

TEST_F(AdFixture, InterstitialsAndPlacementsNotReadyAnswerNothing) {
    Profile::Current().EditPlacement("skin_mfzs").ready = false;
    // With no delay configured, silence after level_win opens cannot be blamed on a slow answer.
    Profile::Current().EditPlacement("level_win").resultAfterFrames = 0;
    Activity()->Call("openAd", "level_win");
    Activity()->Call("openAd", "skin_mfzs");
    // The click is the one action here that sends a message, which shows that the receiver is
    // reachable and that the two openAd calls sent nothing.
    Device::Activity().ClickAd("level_win");
    h.Step(100);
    ASSERT_EQ(ads->got.size(), 1u);
    EXPECT_EQ(ads->got[0].method, "AdClicked");
    EXPECT_EQ(ads->got[0].text, "level_win");
    // The call is logged even for the placement that was not ready.
    EXPECT_EQ(Device::Activity().Log().Count("openAd"), 2u);
}

TEST(DeviceProfile, LevelRuleReadinessAndAnswersComeFromTheFile) {
    engine::testing::Harness h;
    // Makes the parsed profile current. The activity calls below then answer from it.
    Profile::Set(Profile::Parse(R"({
        "channel": "dorvex", "supportExit": true, "videoLimitOpenNum": 3, "crossPromotionXml": "<root/>",
        "placements": {"*": {"ready": false, "openFromLevel": 2},
                       "level_win": {"ready": true, "openFromLevel": 4, "openEvery": 3,
                                     "params": {"w": "300"}},
                       "restart_game": {"openInLevel": false}}})"));
    auto a = Activity();
    EXPECT_EQ(a->Call<std::string>("getChannel"), "dorvex");
    EXPECT_TRUE(a->Call<bool>("isSupportExit"));
    EXPECT_EQ(a->Call<int32_t>("getVideoLimitOpenNum"), 3);
    EXPECT_EQ(a->Call<std::string>("nativeGetConfigString"), "<root/>");
    EXPECT_TRUE(a->Call<bool>("isAdReady", "level_win"));
    EXPECT_FALSE(a->Call<bool>("isAdReady", "exit_game"));  // from "*"
    EXPECT_FALSE(a->Call<bool>("isAdReady", "restart_game"));  // named entries start from "*"
    EXPECT_EQ(a->Call<std::string>("getAdPositionParam", "level_win", "w"), "300");
    // An unknown parameter gives an empty text, not an error.
    EXPECT_EQ(a->Call<std::string>("getAdPositionParam", "level_win", "h"), "");
    struct Case {
        const char* placement;
        int level;
        bool opens;
    };
    // level_win opens at level 4 and every third level after it: 4 and 7 pass, 5 is between two
    // openings and 3 is too early. exit_game takes openFromLevel 2 from "*" and no interval, so 2
    // and 9 both open. restart_game inherits the same start level, but openInLevel false refuses
    // it at 5.
    const Case cases[] = {{"level_win", 3, false}, {"level_win", 4, true},    {"level_win", 5, false},
                          {"level_win", 7, true},  {"exit_game", 1, false},   {"exit_game", 2, true},
                          {"exit_game", 9, true},  {"restart_game", 5, false}};
    for (auto& c : cases)
        EXPECT_EQ(a->Call<bool>("isAdBeOpenInLevel", c.placement, c.level), c.opens) << c.placement << " " << c.level;
}

TEST(DeviceProfile, BadFilesNameTheKeyAndTheShippedFileLoads) {
    engine::testing::Harness h;
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Misspelt keys and values of the wrong type must be reported by their full path in the file,
    // so that the faulty entry can be found. Text that cannot be parsed has no path and is
    // recognised by the message.
    const Case cases[] = {
        {R"({"chanel": "x"})", "\"/chanel\""},
        {R"({"placements": {"box_mfzs": {"reslt": "true"}}})", "\"/placements/box_mfzs/reslt\""},
        {R"({"placements": {"*": {"result": "maybe"}}})", "/placements/*/result"},
        {R"({"mediation": {"banner": {"fill": 1}}})", "/mediation/banner/fill"},
        {R"({"inEurope": "yes"})", "/inEurope"},
        {R"({"channel": )", "not JSON"},
        // A number beyond a double, and a text the parser would quote whole in its message.
        {R"({"netState": 1e999})", "number overflow"},
        {R"({"channel": "unterminated)", "not JSON"},
    };
    // The first text is valid JSON with an unknown key of 100000 characters, the second a string
    // that never ends. They reach the key check and the parser respectively, and both messages
    // must stay below 300 characters.
    std::string longKey = "{\"" + std::string(100000, 'k') + "\": 1}";
    std::string longToken = "{\"channel\": \"" + std::string(100000, 'x');
    for (auto& c : cases) {
        try {
            Profile::Parse(c.json);
            // Reached only if Parse returns. It records a failure without ending the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    for (const std::string& text : {longKey, longToken}) {
        try {
            Profile::Parse(text);
            ADD_FAILURE() << "a faulty profile was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_LT(std::string(e.what()).size(), 300u) << "the message echoes the file";
        }
    }
    // No Profile::Set follows, yet the activity is expected to answer from this file, so Load also
    // makes the profile current.
    Profile& shipped = Profile::Load(std::string(GOLF_ASSETS_DIR) + "/device.json");
    EXPECT_EQ(shipped.channel, "pemra");
    EXPECT_TRUE(shipped.Placement("box_mfzs").ready);
    EXPECT_NE(shipped.crossPromotionXml.find("<adlist>"), std::string::npos);
    EXPECT_EQ(Activity()->Call<std::string>("getChannel"), "pemra");
    // The shipped phone paces interstitials as a publisher would: from the third level,
    // every second level, and never on a reset or the back key.
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE(level);
        // Among levels 1 to 8 this is true for 3, 5 and 7.
        bool due = level >= 3 && level % 2 == 1;
        EXPECT_EQ(Activity()->Call<bool>("isAdBeOpenInLevel", "level_win", level), due);
        EXPECT_FALSE(Activity()->Call<bool>("isAdBeOpenInLevel", "restart_game", level));
        EXPECT_FALSE(Activity()->Call<bool>("isAdBeOpenInLevel", "exit_game", level));
    }
    EXPECT_EQ(Activity()->Call<std::string>("getAdPositionParam", "banner", "height"), "120");
    EXPECT_THROW(Profile::Load("/nonexistent/device.json"), std::runtime_error);
}

TEST(SocialMessages, LoginAndUserInfoAnswerTheSocialManager) {
    engine::testing::Harness h;
    auto& social = device_tests::MakeReceiver("SocialManager");
    Profile::Current().social.userInfo = "abc#true";
    Activity()->Call("login", 1);
    // Both answers wait for a frame, and they must arrive in the order of the calls. The user info
    // text is passed on unchanged.
    Activity()->Call("getUserInfo", 1);
    h.Step(2);
    ASSERT_EQ(social.got.size(), 2u);
    EXPECT_EQ(social.got[0].method + "=" + social.got[0].text, "LoginCallBack=true");
    EXPECT_EQ(social.got[1].method + "=" + social.got[1].text, "GetUserInfoCallBack=abc#true");
}

// Answers are queued per dialog kind and used up in order, one per call. "2" is sent as a message,
// "never" sends nothing, and "error" makes the call throw.
TEST(NativeDialogs, EachDialogAnswersItsNamedObjectWithTheButtonIndex) {
    engine::testing::Harness h;
    struct Case {
        const char* method;
        JavaArgs args;
        PopupPlugin::Kind kind;
        const char* receiver;
        const char* callback;
    };
    const Case cases[] = {
        {"ShowRatePopup", {"t", "m", "Rate", "Later", "No"}, PopupPlugin::Kind::Rate, "AndroidRateUsPopUp",
         "OnRatePopUpCallBack"},
        {"ShowDialogPopup", {"t", "m", "Yes", "No"}, PopupPlugin::Kind::Dialog, "AndroidDialogPopup",
         "OnDialogPopUpCallBack"},
        {"ShowMessagePopup", {"t", "m", "Ok"}, PopupPlugin::Kind::Message, "AndroidMessagePopup",
         "OnMessagePopUpCallBack"},
    };
    const auto& popups = FindClass(PopupPlugin::kClassName);
    for (auto& c : cases) {
        SCOPED_TRACE(c.method);
        auto& receiver = device_tests::MakeReceiver(c.receiver);
        PopupPlugin::ScriptAnswer(c.kind, "2");
        PopupPlugin::ScriptAnswer(c.kind, "never");
        PopupPlugin::ScriptAnswer(c.kind, "error");
        // The first call goes through runOnUiThread and the next two directly. Both routes must
        // take from the same queue. The runnable refers to locals of this loop and runs before the
        // call returns.
        Activity()->Call("runOnUiThread", JavaValue::Runnable([&] { popups.InvokeStatic(c.method, c.args); }));
        popups.InvokeStatic(c.method, c.args);
        EXPECT_THROW(popups.InvokeStatic(c.method, c.args), JavaException);
        h.Step(3);
        // Three dialogs were opened but one message is expected, from the answer "2".
        ASSERT_EQ(receiver.got.size(), 1u);
        EXPECT_EQ(receiver.got[0].method, c.callback);
        EXPECT_EQ(receiver.got[0].text, "2");
        // The call that threw is counted as well, so logging happens before the failure.
        EXPECT_EQ(PopupPlugin::Log().Count(c.method), 3u);
    }
    popups.CallStatic("OpenAppRatingPage", "market://details?id=x");
    EXPECT_EQ(PopupPlugin::Log().Last("OpenAppRatingPage")->args[0], JavaValue("market://details?id=x"));
}

TEST(AndroidPlugins, RegionVibratorAndStorageAnswerFromTheProfile) {
    engine::testing::Harness h;
    JavaRef region = New(RegionPlugin::kClassName);
    EXPECT_FALSE(region->Call<bool>("isInEurope", Activity()));
    Profile::Current().inEurope = true;
    EXPECT_TRUE(region->Call<bool>("isInEurope", Activity()));
    // inEurope is optional: false and true are returned as they are, while no value makes the
    // plugin throw. That call is still logged.
    Profile::Current().inEurope.reset();
    EXPECT_THROW(region->Call<bool>("isInEurope", Activity()), JavaException);
    EXPECT_EQ(RegionPlugin::Log().Count("isInEurope"), 3u);

    JavaRef vibrator = Activity()->Call<JavaRef>("getSystemService", "vibrator");
    ASSERT_TRUE(vibrator);
    // vibrate has two forms, told apart by their arguments: one long duration, or an array of
    // longs with an int repeat index. In the logged text the longs carry an L and the -1 does not.
    vibrator->Call("vibrate", int64_t{1000});
    vibrator->Call("vibrate", std::vector<int64_t>{0, 70, 50, 70}, -1);
    EXPECT_EQ(Device::Vibrations().Methods(), (std::vector<std::string>{"vibrate", "vibrate"}));
    EXPECT_EQ(Device::Vibrations().Entries()[1].Text(), "vibrate([0L, 70L, 50L, 70L], -1)");
    Profile::Current().vibrator = false;
    // A phone without a vibrator gives a null reference rather than an error.
    EXPECT_FALSE(Activity()->Call<JavaRef>("getSystemService", "vibrator"));

    JavaRef dir = FindClass(StoragePlugin::kEnvironmentClass).CallStatic<JavaRef>("getExternalStorageDirectory");
    EXPECT_EQ(dir->Call<std::string>("getAbsolutePath"), "");
    // Nothing in this test grants the permission, so a fresh profile denies it.
    EXPECT_EQ(Activity()->Call<int32_t>("checkSelfPermission", StoragePlugin::kWritePermission),
              PublisherActivity::kPermissionDenied);
}

}  // namespace
