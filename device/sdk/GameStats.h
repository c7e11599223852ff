#pragma once
#include <string>

#include "device/CallLog.h"
#include "engine/core/Component.h"

namespace device {

// The game-analytics SDK. The game puts its two components on one persistent object named
// kObjectName, then calls the statics. Every call is recorded; while playing (not in
// tests) each event also writes one console line.
class GameStats : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "GameStats";

    static void Initialise();
    static void DesignEvent(const std::string& eventId, float value);
    static void BusinessEventAndroid(const std::string& currency, int amount, const std::string& itemType,
                                     const std::string& itemId, const std::string& cartType,
                                     const std::string& receipt, const std::string& signature);
    static bool IsInitialised();

    static void SetConsoleOutput(bool on);
    static CallLog& Log();
    static void Reset();
};

// The SDK's special-events component; it has no calls of its own.
class GameStatsSpecialEvents : public engine::Behaviour {};

}  // namespace device
