// Haptic feedback over the phone's recorded vibrator service.
#include <gtest/gtest.h>

#include "device/Device.h"
#include "device/Profile.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"
#include "monetization/haptics/FeedbackHapticHandler.h"

namespace {

std::vector<std::string> Vibrations() {
    std::vector<std::string> out;
    for (const auto& call : device::Device::Vibrations().Entries()) out.push_back(call.Text());
    return out;
}

TEST(Haptics, ARequestOnlySetsUpOnceAndVibratesNothing) {
    engine::testing::Harness h;
    // The tag is switched on before the first request, so that lines logged under it can reach the
    // console.
    Velkor::Tools::ShellLog::consoleTagEnablerObject().EnableTag(Velkor::Tools::LogSource::Shell, true);
    auto& object = engine::SceneObject::Create("Feedback");
    auto& feedback = object.AddComponent<FeedbackBehaviour>();
    feedback.FeedbackHard();
    feedback.FeedbackSucess();
    int setUpLines = 0;
    for (const auto& line : h.Console()) setUpLines += line.text.find("Instantiate iOS feedback generator ") != std::string::npos;
    // Two requests give five lines in total, and the loop below finds each of the five kinds, so
    // each generator was set up exactly once.
    EXPECT_EQ(setUpLines, 5);
    for (const char* kind : {"SelectionChange", "ImpactLight", "ImpactMedium", "ImpactHeavy", "Success"})
        EXPECT_TRUE(h.ConsoleHas(std::string("Instantiate iOS feedback generator ") + kind)) << kind;
    EXPECT_TRUE(Vibrations().empty());
}

TEST(Haptics, EachKindHasItsAndroidVibration) {
    // Durations and patterns go as Java longs ("L").
    struct Case {
        FeedbackHapticType type;
        std::vector<std::string> calls;
    };
    // A pattern alternates pauses and vibrations in milliseconds, beginning with a pause, and -1
    // means it is not repeated. [0, 70, 50, 70] starts at once, buzzes 70, rests 50 and buzzes 70,
    // 190 ms in all; the Warning and Failure pattern has three buzzes of 75 and lasts 325 ms. The
    // impacts are single vibrations, and None makes no call.
    const std::vector<Case> cases = {
        {FeedbackHapticType::SelectionChange, {"vibrate([0L, 70L, 50L, 70L], -1)"}},
        {FeedbackHapticType::Success, {"vibrate([0L, 70L, 50L, 70L], -1)"}},
        {FeedbackHapticType::ImpactLight, {"vibrate(300L)"}},
        {FeedbackHapticType::ImpactMedium, {"vibrate(500L)"}},
        {FeedbackHapticType::ImpactHeavy, {"vibrate(1000L)"}},
        {FeedbackHapticType::Warning, {"vibrate([0L, 75L, 50L, 75L, 50L, 75L], -1)"}},
        {FeedbackHapticType::Failure, {"vibrate([0L, 75L, 50L, 75L, 50L, 75L], -1)"}},
        {FeedbackHapticType::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FeedbackHapticTypeName(c.type));
        // A new harness for each kind, so the log compared below holds the calls of this kind
        // alone.
        engine::testing::Harness h;
        FeedbackHapticHandler::TriggerFeedbackGenerator(static_cast<int>(c.type), false);
        EXPECT_EQ(Vibrations(), c.calls);
    }
}

TEST(Haptics, APhoneWithoutAVibratorGivesNoFeedbackAndNoFault) {
    engine::testing::Harness h;
    device::Profile::Current().vibrator = false;
    // ImpactHeavy gives a vibration of 1000 ms on a phone with a vibrator, so the empty log here
    // comes from the missing vibrator and not from the kind.
    FeedbackHapticHandler::TriggerFeedbackGenerator(static_cast<int>(FeedbackHapticType::ImpactHeavy), true);
    EXPECT_TRUE(Vibrations().empty());
}

}  // namespace
