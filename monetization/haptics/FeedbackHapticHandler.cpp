/*
 * Haptic requests take one of two routes. Trigger, which the FeedbackBehaviour operations call,
 * looks up the vibrator and runs the set-up, but ignores the kind and plays nothing.
 * TriggerFeedbackGenerator logs the request, then passes through HandleAndroidVibration and
 * AndroidVibrate to the phone's vibrator. Both routes share one State, which holds the Java
 * references, the debug switch and the two once-only flags, and which a StaticReset returns to its
 * starting values.
 */
#include "monetization/haptics/FeedbackHapticHandler.h"

#include <exception>
#include <optional>
#include <string>

#include "device/java/JavaObject.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"

namespace {
namespace java = device::java;
using Velkor::Tools::ShellLog;

struct State {
    // True after the first attempt, even a failed one, so an empty vibrator is a final answer
    // until the state is reset.
    bool looked = false;
    java::JavaRef activity;
    java::JavaRef vibrator;
    bool debug = true;
    bool feedbackGeneratorsSetUp = false;
};
// Built on the first call, so its users need not care in which order static objects of different
// files are set up.
State& S() {
    static State s;
    return s;
}
// Assigns over the same object, so a reference taken from Debug() stays valid, though the switch
// is back to true and the vibrator is looked up anew.
const engine::StaticReset reset_([] { S() = State{}; });

const auto reg_ = engine::reflect::Register<FeedbackBehaviour, engine::Behaviour>("FeedbackBehaviour")
                      .Method("FeedbackLight", &FeedbackBehaviour::FeedbackLight)
                      .Method("FeedbackMedium", &FeedbackBehaviour::FeedbackMedium)
                      .Method("FeedbackHard", &FeedbackBehaviour::FeedbackHard)
                      .Method("FeedbackSelectionChange", &FeedbackBehaviour::FeedbackSelectionChange)
                      .Method("FeedbackSucess", &FeedbackBehaviour::FeedbackSucess)
                      .Method("FeedbackFailure", &FeedbackBehaviour::FeedbackFailure)
                      .Method("FeedbackWarning", &FeedbackBehaviour::FeedbackWarning)
                      .Method("FeedbackNone", &FeedbackBehaviour::FeedbackNone);

// Looked up once per process, on first use.
java::JavaRef Vibrator() {
    State& s = S();
    if (s.looked) return s.vibrator;
    // Set before the lookup, so an exception below also uses up the one attempt and later calls
    // return the empty reference without asking Java again.
    s.looked = true;
    try {
        s.activity = java::FindClass(java::kPlayerClass).GetStatic<java::JavaRef>(java::kCurrentActivityField);
        if (s.activity) s.vibrator = s.activity->Call<java::JavaRef>("getSystemService", std::string("vibrator"));
    } catch (const std::exception& e) {
        ShellLog::LogWarning(std::string("No vibrator service: ") + e.what());
    }
    return s.vibrator;
}

void DebugLog(const std::string& text) {
    if (S().debug) ShellLog::Log(text);
}

// The arguments select the Java overload: a pattern goes out with a repeat index, a plain duration
// goes out alone.
template <class Duration>
void Vibrate(const Duration& duration, std::optional<int> repeat) {
    java::JavaRef vibrator = Vibrator();
    // A phone without a vibrator simply gives no feedback.
    if (!vibrator) return;
    if (repeat)
        vibrator->Call("vibrate", duration, *repeat);
    else
        vibrator->Call("vibrate", duration);
}
}  // namespace

const char* FeedbackHapticTypeName(FeedbackHapticType type) {
    // Indexed by the enum's number, so the order must follow FeedbackHapticType; 3 gives
    // "ImpactHeavy", while 8 or -1 gives "None".
    static const char* const names[] = {"SelectionChange", "ImpactLight", "ImpactMedium", "ImpactHeavy",
                                        "Success",         "Warning",     "Failure",      "None"};
    int i = static_cast<int>(type);
    return i >= 0 && i < 8 ? names[i] : "None";
}

bool& FeedbackHapticHandler::Debug() { return S().debug; }

// Only phones with feedback generators (not this build) go past the set-up; the Android
// vibration stays a separate, explicit call.
void FeedbackHapticHandler::Trigger(FeedbackHapticType) {
    Vibrator();
    Init();
}

void FeedbackHapticHandler::Init() {
    if (S().feedbackGeneratorsSetUp) return;
    // Runs through ids 0 to 4, which writes five log lines while debug is on.
    for (int id = 0; id <= static_cast<int>(FeedbackHapticType::Success); ++id) InstantiateFeedbackGenerator(id);
    S().feedbackGeneratorsSetUp = true;
}

void FeedbackHapticHandler::TriggerFeedbackGenerator(int id, bool advanced) {
    DebugLog(std::string("Trigger iOS feedback generator ") + FeedbackHapticTypeName(FeedbackHapticType(id)) +
             ", advanced mode: " + (advanced ? "True" : "False"));
    HandleAndroidVibration(static_cast<FeedbackHapticType>(id));
}

void FeedbackHapticHandler::InstantiateFeedbackGenerator(int id) {
    DebugLog(std::string("Instantiate iOS feedback generator ") + FeedbackHapticTypeName(FeedbackHapticType(id)));
}

void FeedbackHapticHandler::PrepareFeedbackGenerator(int id) {
    DebugLog(std::string("Prepare iOS feedback generator ") + FeedbackHapticTypeName(FeedbackHapticType(id)));
}

void FeedbackHapticHandler::ReleaseFeedbackGenerator(int id) {
    DebugLog(std::string("Release iOS feedback generator ") + FeedbackHapticTypeName(FeedbackHapticType(id)));
}

// On Android a repeat index of -1 plays the pattern once.
void FeedbackHapticHandler::AndroidVibrate(const std::vector<int64_t>& pattern) { Vibrate(pattern, -1); }

void FeedbackHapticHandler::AndroidVibrate(int64_t milliseconds) { Vibrate(milliseconds, std::nullopt); }

void FeedbackHapticHandler::HandleAndroidVibration(FeedbackHapticType type) {
    switch (type) {
        case FeedbackHapticType::SelectionChange:
        // Patterns alternate pause and vibration in milliseconds, starting with a pause: 0 off, 70
        // on, 50 off, 70 on, two pulses in 190 ms.
        case FeedbackHapticType::Success: AndroidVibrate(std::vector<int64_t>{0, 70, 50, 70}); break;
        case FeedbackHapticType::ImpactLight: AndroidVibrate(int64_t{300}); break;
        case FeedbackHapticType::ImpactMedium: AndroidVibrate(int64_t{500}); break;
        case FeedbackHapticType::ImpactHeavy: AndroidVibrate(int64_t{1000}); break;
        case FeedbackHapticType::Warning:
        // Three pulses of 75 ms with 50 ms between them, 325 ms in all.
        case FeedbackHapticType::Failure: AndroidVibrate(std::vector<int64_t>{0, 75, 50, 75, 50, 75}); break;
        default: break;
    }
}
