/*
 * Checks the publisher managers that carry calls from the game to the Android activity and answers
 * back. Instance finds or creates a manager, which passes its calls to a platform implementation,
 * and on the simulated phone these end up in the activity's call log. Answers come back as text to
 * the manager's callback methods, which hand them to the one waiting listener. The last tests
 * cover muting and restoring the audio sources of a scene. Each test that needs the engine builds
 * a harness before touching a manager.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "device/Device.h"
#include "device/android/PublisherActivity.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "monetization/publisher/ADManager.h"
#include "monetization/publisher/CoreManager.h"
#include "monetization/publisher/PayManager.h"
#include "monetization/publisher/SocialManager.h"
#include "monetization/publisher/TjManager.h"
#include "monetization/publisher/extend/Sound.h"

namespace {

device::CallLog& Java() { return device::Device::Activity().Log(); }

size_t ObjectsNamed(const std::string& name) {
    size_t n = 0;
    engine::Runtime::ForEachObject([&](engine::SceneObject& o) { n += o.Name() == name; });
    return n;
}

TEST(Bridge, FirstUseCreatesTheNamedManagerWithItsAndroidImplementation) {
    engine::testing::Harness h;
    Kx::CoreManager* core = Kx::CoreManager::Instance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->GetSceneObject().Name(), "CoreManager");
    EXPECT_EQ(core->Tag(), "Core");
    EXPECT_NE(dynamic_cast<Kx::CoreAndroid*>(core->Interface()), nullptr);
    EXPECT_EQ(Kx::CoreManager::Instance(), core);
    EXPECT_EQ(core->GetChannel(), "pemra");
    // The log holds this one call, so creating the manager and asking for Instance again made no
    // Java call of their own.
    EXPECT_EQ(Java().Methods(), std::vector<std::string>{"getChannel"});
}

TEST(Bridge, AnExistingObjectOrComponentIsReusedAndSetUp) {
    engine::testing::Harness h;
    // The object has the right name but no component yet. Instance adds the manager to it, and the
    // count of one shows that no second object was made.
    engine::SceneObject& named = engine::SceneObject::Create("TjManager");
    EXPECT_EQ(&Kx::TjManager::Instance()->GetSceneObject(), &named);
    EXPECT_EQ(ObjectsNamed("TjManager"), 1u);

    // Placed by hand under another name: it still reaches the SDK.
    auto& placed = engine::SceneObject::Create("Ads").AddComponent<Kx::ADManager>();
    EXPECT_EQ(Kx::ADManager::Instance(), &placed);
    EXPECT_EQ(placed.Tag(), "AD");
    EXPECT_TRUE(placed.IsAdReady("box_mfzs"));
    EXPECT_EQ(Java().Count("isAdReady"), 1u);
}

TEST(Bridge, TwoManagersOfOneTypeLogAndTheFirstIsUsed) {
    // Two components of one type are an error in the log but not a failure, and the one created
    // first is used.
    engine::testing::Harness h;
    auto& first = engine::SceneObject::Create("A").AddComponent<Kx::PayManager>();
    engine::SceneObject::Create("B").AddComponent<Kx::PayManager>();
    EXPECT_EQ(Kx::PayManager::Instance(), &first);
    EXPECT_TRUE(h.ConsoleHas("More than 1!", engine::LogLevel::Error));
}

TEST(Bridge, DesktopStubsAndBasesAnswerTheirDefaults) {
    // The stubs are used directly, without a harness, since their answers are fixed and do not
    // reach the activity.
    Kx::CorePc core;
    EXPECT_EQ(core.GetChannel(), "");
    EXPECT_EQ(core.GetNetState(), -1);
    EXPECT_TRUE(core.GetAuditSwitch());
    EXPECT_FALSE(core.Fastmark());
    EXPECT_FALSE(Kx::PayPc().IsSupportExit());
    EXPECT_TRUE(Kx::PayBase().IsSupportExit());
    EXPECT_TRUE(Kx::ADBase().IsAdReady("x"));
}

TEST(Bridge, NoCurrentActivityFailsAtTheCallerAndALaterCallRetries) {
    engine::testing::Harness h;
    device::Device::SetActivityAvailable(false);
    try {
        Kx::CoreManager::Instance()->GetChannel();
        // Reached only when no exception came. FAIL leaves the test at once, so the retry below
        // runs only after the expected error.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "AndroidManger curActivity is null !");
    }
    // The failed lookup must not be remembered, or the same manager would go on failing once the
    // activity is back.
    device::Device::SetActivityAvailable(true);
    EXPECT_EQ(Kx::CoreManager::Instance()->GetChannel(), "pemra");
}

TEST(Bridge, ArgumentsCrossWithTheirJavaWidthsAndMaps) {
    engine::testing::Harness h;
    auto& core = *Kx::CoreManager::Instance();
    // 1700000000000 does not fit in 32 bits, so it has to cross as a Java long. The small value 5
    // in the next call has the same C++ type.
    core.NotifyNotification(3, "body", int64_t{1700000000000}, 1, Kx::StringDict{{"k", "v"}, {"a", "b"}});
    core.NotifyNotification(4, "body", int64_t{5}, 1, std::nullopt);
    Kx::TjManager::Instance()->TJCustomEvent("e", Kx::StringDict{});
    core.SumbitRankData("u", 1, 2, 3, 4);

    auto notes = Java().Of("notifyNotification");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].args[2].Kind(), device::java::JavaKind::Long);
    auto map = notes[0].args[4].As<device::java::JavaRef>();
    auto* hash = dynamic_cast<device::java::JavaHashMap*>(map.get());
    ASSERT_NE(hash, nullptr);
    // The entries come in the order they were given, k before a, and not sorted by key.
    EXPECT_EQ(hash->StringEntries(), (std::vector<std::pair<std::string, std::string>>{{"k", "v"}, {"a", "b"}}));
    // No map and an empty map stay distinct: nullopt crosses as Java null, while the empty
    // dictionary below becomes a HashMap without entries.
    EXPECT_TRUE(notes[1].args[4].IsNull());
    auto empty = Java().Last("TJCustomEvent")->args[1].As<device::java::JavaRef>();
    EXPECT_EQ(dynamic_cast<device::java::JavaHashMap*>(empty.get())->Entries().size(), 0u);
    EXPECT_EQ(Java().Last("sumbitRankData")->Text(), R"(sumbitRankData("u", 1, 2, 3, 4))");
}

TEST(Bridge, SocialAnswersReachTheOnePendingCallback) {
    struct Case {
        const char* message;
        bool ok;
        const char* info;
    };
    // A message is the info, a hash and a flag. Success needs exactly true in lower case, so True
    // counts as a refusal, and a message without a hash is passed on whole as the info of a
    // failure.
    const Case cases[] = {
        {"abc#true", true, "abc"},
        {"abc#false", false, "abc"},
        {"abc#True", false, "abc"},
        {"no hash at all", false, "no hash at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        engine::testing::Harness h;
        auto& social = *Kx::SocialManager::Instance();
        int calls = 0;
        social.GetUserInfo(1, [&](bool ok, std::string info) {
            ++calls;
            EXPECT_EQ(ok, c.ok);
            EXPECT_EQ(info, c.info);
        });
        social.GetUserInfoCallBack(c.message);
        // The first answer used up the pending callback, so this repeat finds nobody waiting and
        // the count stays at one.
        social.GetUserInfoCallBack(c.message);
        EXPECT_EQ(calls, 1);
    }
}

TEST(Bridge, LoginResultComesAsAMessageAndIsComparedExactly) {
    engine::testing::Harness h;
    auto& social = *Kx::SocialManager::Instance();
    std::vector<bool> got;
    social.Login(2, [&](bool ok) { got.push_back(ok); });
    h.Step(2);  // the simulated SDK answers "true" by message
    social.Login(2, [&](bool ok) { got.push_back(ok); });
    // No frame has run since the second Login, so this message arrives ahead of the simulated
    // answer. It differs from true in case, which makes the result false.
    social.LoginCallBack("True");
    social.LoginCallBack("true");  // nobody waiting
    EXPECT_EQ(got, (std::vector<bool>{true, false}));
}

struct SoundFixture : ::testing::Test {
    engine::testing::Harness h;
    engine::AudioSource& Source(const char* name, bool muted = false) {
        auto& s = engine::SceneObject::Create(name).AddComponent<engine::AudioSource>();
        s.SetMute(muted);
        return s;
    }
};

TEST_F(SoundFixture, MuteHoldsOnlyWhatItMutedAndRestoreGivesThatBack) {
    auto& music = Source("music");
    // Muted before SoundMute runs, so it is not among the held sources and SoundOpen must leave it
    // silent.
    auto& quiet = Source("quiet", true);
    Kx::Extend::Sound::SoundMute();
    // Created after the mute, so it is not held either and plays throughout.
    auto& late = Source("late");
    EXPECT_TRUE(music.Mute());
    Kx::Extend::Sound::SoundOpen();
    EXPECT_FALSE(music.Mute());
    EXPECT_TRUE(quiet.Mute());
    EXPECT_FALSE(late.Mute());
}

TEST_F(SoundFixture, ASecondMuteWhileHoldingStillRestoresEverything) {
    auto& music = Source("music");
    Kx::Extend::Sound::SoundMute();
    auto& late = Source("late");
    // The second call adds late to what is already held. If it replaced the held sources instead,
    // music would stay silent after SoundOpen.
    Kx::Extend::Sound::SoundMute();
    Kx::Extend::Sound::SoundOpen();
    EXPECT_FALSE(music.Mute());
    EXPECT_FALSE(late.Mute());
}

TEST_F(SoundFixture, ASourceDestroyedWhileHeldIsSkipped) {
    auto& gone = Source("gone");
    Source("kept");
    Kx::Extend::Sound::SoundMute();
    // The held list now refers to a source that no longer exists, and SoundOpen has to pass over
    // it while restoring the rest.
    engine::DestroyImmediate(gone.GetSceneObject());
    EXPECT_NO_THROW(Kx::Extend::Sound::SoundOpen());
}

}  // namespace
