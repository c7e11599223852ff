/*
 * Exercises the Java bridge and the device's messages back to the game. Calls go out through a
 * JavaRef to the current activity, which is looked up by class and field name, and the arguments
 * are then read back from the activity's log. Messages come in through SendMessage and reach
 * Receiver components on a later h.Step(). A Harness is built first in each test because device,
 * profile and scene state are shared, and a new Harness starts them afresh.
 */
#include <gtest/gtest.h>

#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/PublisherActivity.h"
#include "device/java/JavaObject.h"
#include "device/java/SendMessage.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "tests/device/Receiver.h"

using namespace device;
using namespace device::java;

namespace {

// Reads the static field again on each call instead of caching it, so a later call sees the
// activity disappear once SetActivityAvailable(false) has run.
JavaRef CurrentActivity() { return FindClass(kPlayerClass).GetStatic<JavaRef>(kCurrentActivityField); }

// Turns a thrown Java error into its class name so that a table can compare it. Only JavaException
// is caught, and any other exception escapes and fails the test. A call that succeeds gives
// "none", which matches no expected class.
template <class F>
std::string JavaErrorOf(F&& call) {
    try {
        call();
    } catch (const JavaException& e) {
        return e.JavaClass();
    }
    return "none";
}

TEST(JavaBridge, ActivityAnswersByNameWithBoxedArgumentsAndRecordsThem) {
    engine::testing::Harness h;
    Profile::Current().channel = "vozz";
    JavaRef activity = CurrentActivity();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->Call<std::string>("getChannel"), "vozz");
    EXPECT_TRUE(activity->Call<bool>("isAdBeOpenInLevel", "level_win", 3));

    JavaRef map = New(JavaHashMap::kClassName);
    map->Call("put", "mode", "classic");
    map->Call("put", "mode", "star");  // a second put replaces, as in Java
    map->Call("put", "level", "4");
    activity->Call("TJCustomEvent", "unlock_mode", map);
    // Argument widths matter here: int64_t{3600000} is passed as a Java long and is logged as
    // 3600000L, while the plain 7 and 0 are ints without a suffix. The empty JavaValue is logged
    // as null.
    activity->Call("notifyNotification", 7, "body", int64_t{3600000}, 0, JavaValue());

    auto tj = Device::Activity().Log().Last("TJCustomEvent");
    ASSERT_TRUE(tj);
    // args[0] is the event name and args[1] the map. The cast gives null for an object of another
    // class, so the assertion below must come before the dereference.
    auto* recorded = dynamic_cast<JavaHashMap*>(tj->args[1].As<JavaRef>().get());
    ASSERT_NE(recorded, nullptr);
    // The entries keep the order of first insertion: "mode" stays ahead of "level" although its
    // value was replaced by "star".
    EXPECT_EQ(recorded->StringEntries(),
              (std::vector<std::pair<std::string, std::string>>{{"mode", "star"}, {"level", "4"}}));
    EXPECT_EQ(Device::Activity().Log().Last("notifyNotification")->Text(),
              "notifyNotification(7, \"body\", 3600000L, 0, null)");
}

TEST(JavaBridge, JavaErrorsReachTheCaller) {
    engine::testing::Harness h;
    JavaRef activity = CurrentActivity();
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* javaClass;
    };
    const Case cases[] = {
        {"unknown class", [] { FindClass("com.nowhere.Missing"); }, "java.lang.ClassNotFoundException"},
        {"unknown method", [&] { activity->Call("openAdd", "box_mfzs"); }, "java.lang.NoSuchMethodError"},
        // A long where the method takes an int, and an int where it takes a long.
        {"wrong width", [&] { activity->Call("cancleNotification", int64_t{7}); }, "java.lang.NoSuchMethodError"},
        {"int for long",
         [&] { activity->Call("notifyNotification", 7, "b", 3600000, 0, JavaValue()); },
         "java.lang.NoSuchMethodError"},
        {"wrong arity", [&] { activity->Call("finishLevel", "3"); }, "java.lang.NoSuchMethodError"},
        {"result of another type", [&] { activity->Call<int32_t>("getChannel"); }, "java.lang.ClassCastException"},
        {"unknown field", [] { FindClass(kPlayerClass).GetField("currentActivty"); }, "java.lang.NoSuchFieldError"},
    };
    for (auto& c : cases) EXPECT_EQ(JavaErrorOf(c.call), c.javaClass) << c.what;
    // The call with the wrong width failed during method lookup, so it must leave no trace in the
    // log.
    EXPECT_EQ(Device::Activity().Log().Count("cancleNotification"), 0u);
}

TEST(JavaBridge, RunOnUiThreadRunsTheRunnableAndNoActivityReadsNull) {
    engine::testing::Harness h;
    int runs = 0;
    CurrentActivity()->Call("runOnUiThread", JavaValue::Runnable([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    Device::SetActivityAvailable(false);
    EXPECT_FALSE(CurrentActivity());
}

TEST(JavaBridge, ResetGivesAFreshDeviceAndDefaultProfile) {
    {
        // The inner scope destroys this harness before the next one is built. The changed channel
        // and the logged shockPhone call would show up below if either survived the reset.
        engine::testing::Harness h;
        Profile::Current().channel = "sucai";
        CurrentActivity()->Call("shockPhone");
    }
    engine::testing::Harness h;
    EXPECT_TRUE(Device::Activity().Log().Entries().empty());
    EXPECT_EQ(CurrentActivity()->Call<std::string>("getChannel"), "pemra");
}

TEST(SendMessage, DeliversOnTheMainThreadAtTheNextFrameToEveryComponentWithTheMethod) {
    engine::testing::Harness h;
    auto& first = device_tests::MakeReceiver("ADManager");
    auto& second = first.GetSceneObject().AddComponent<device_tests::Receiver>();
    h.Step();
    // The join proves that the send has finished, so the empty list below means delivery is
    // waiting for the frame and not for the thread.
    std::thread([] { SendMessage("ADManager", "VideoCallBack", "box_mfzs#true"); }).join();
    EXPECT_TRUE(first.got.empty());
    h.Step();
    ASSERT_EQ(first.got.size(), 1u);
    EXPECT_EQ(first.got[0].text, "box_mfzs#true");
    EXPECT_TRUE(first.got[0].onMainThread);
    EXPECT_EQ(second.got.size(), 1u);
    EXPECT_EQ(SentMessages().Last("VideoCallBack")->target, "ADManager");
}

TEST(SendMessage, MissingObjectOrMethodWarnsAndDrops) {
    engine::testing::Harness h;
    auto& receiver = device_tests::MakeReceiver("SocialManager");
    receiver.GetSceneObject().SetActive(false);  // inactive objects are not found
    SendMessage("SocialManager", "LoginCallBack", "true");
    SendMessage("Nobody", "VideoCallBack", "x#true");
    // This step must come before the object is reactivated. Receiver does accept LoginCallBack, so
    // the inactive state is the sole reason for that drop, and the third message then tests a
    // missing method on an object that can be found.
    h.Step();
    receiver.GetSceneObject().SetActive(true);
    SendMessage("SocialManager", "NoSuchMethod", "x");
    h.Step();
    EXPECT_TRUE(receiver.got.empty());
    EXPECT_TRUE(h.ConsoleHas("\"SocialManager\"; LoginCallBack dropped", engine::LogLevel::Warning));
    EXPECT_TRUE(h.ConsoleHas("\"Nobody\"; VideoCallBack dropped", engine::LogLevel::Warning));
    EXPECT_TRUE(h.ConsoleHas("NoSuchMethod has no receiver on \"SocialManager\"", engine::LogLevel::Warning));
}

}  // namespace
