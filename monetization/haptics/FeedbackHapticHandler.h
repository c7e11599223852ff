#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

enum class FeedbackHapticType : int {
    SelectionChange = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
    None = 7,
};
const char* FeedbackHapticTypeName(FeedbackHapticType type);

// Short tactile feedback of a named kind. Written for phones with feedback generators; on
// this Android build the platform counts as unsupported, so a request only runs the
// one-time set-up. The Android vibration of each kind stays reachable directly.
class FeedbackHapticHandler {
public:
    static bool IsSupportedForPlateform() { return false; }
    static bool& Debug();

    static void Trigger(FeedbackHapticType type);
    static void Init();
    static void TriggerFeedbackGenerator(int id, bool advanced);
    static void InstantiateFeedbackGenerator(int id);
    static void PrepareFeedbackGenerator(int id);
    static void ReleaseFeedbackGenerator(int id);
    static void AndroidVibrate(const std::vector<int64_t>& pattern);
    static void AndroidVibrate(int64_t milliseconds);

private:
    static void HandleAndroidVibration(FeedbackHapticType type);
};

// The game's binding point: one operation per kind for screens and animations.
class FeedbackBehaviour : public engine::Behaviour {
public:
    void FeedbackLight() { FeedbackHapticHandler::Trigger(FeedbackHapticType::ImpactLight); }
    void FeedbackMedium() { FeedbackHapticHandler::Trigger(FeedbackHapticType::ImpactMedium); }
    void FeedbackHard() { FeedbackHapticHandler::Trigger(FeedbackHapticType::ImpactHeavy); }
    void FeedbackSelectionChange() { FeedbackHapticHandler::Trigger(FeedbackHapticType::SelectionChange); }
    void FeedbackSucess() { FeedbackHapticHandler::Trigger(FeedbackHapticType::Success); }
    void FeedbackFailure() { FeedbackHapticHandler::Trigger(FeedbackHapticType::Failure); }
    void FeedbackWarning() { FeedbackHapticHandler::Trigger(FeedbackHapticType::Warning); }
    void FeedbackNone() { FeedbackHapticHandler::Trigger(FeedbackHapticType::None); }
};
