/*
 * Stands in for an analytics SDK by recording calls in one log and, when console output is on,
 * echoing them as text. The static calls share one State with the started flag, the console switch
 * and the log. Initialise sets the flag only when the scene holds the expected object with its
 * component; events are recorded whether or not it is set.
 */
#include "device/sdk/GameStats.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"

namespace device {

namespace {
struct State {
    bool initialised = false;
    bool console = false;
    CallLog log{"gameStats"};
};
State& S() {
    static State s;
    return s;
}

void Echo(const std::string& line) {
    if (S().console) engine::Debug::Log("[GameStats] " + line);
}

// Runs during static initialisation; the variable exists only for that side effect, hence
// maybe_unused.
[[maybe_unused]] const auto regMain = engine::reflect::Register<GameStats, engine::Behaviour>("device.GameStats");
[[maybe_unused]] const auto regSpecial =
    engine::reflect::Register<GameStatsSpecialEvents, engine::Behaviour>("device.GameStatsSpecialEvents");
}  // namespace

void GameStats::Initialise() {
    // Recorded before the scene check, so a refused start still shows up in the log.
    S().log.Record(kObjectName, "initialise");
    // Like the real SDK, it needs its object in the scene to start.
    auto* host = engine::SceneObject::Find(kObjectName);
    if (!host || !host->GetComponent<GameStats>()) {
        engine::Debug::LogWarning("[GameStats] no \"GameStats\" object with its component; not started");
        return;
    }
    S().initialised = true;
    Echo("initialised");
}

void GameStats::DesignEvent(const std::string& eventId, float value) {
    S().log.Record(kObjectName, "designEvent", {eventId, value});
    Echo("design event " + eventId + " = " + java::JavaValue(value).ToString());
}

void GameStats::BusinessEventAndroid(const std::string& currency, int amount, const std::string& itemType,
                                     const std::string& itemId, const std::string& cartType,
                                     const std::string& receipt, const std::string& signature) {
    S().log.Record(kObjectName, "businessEvent", {currency, amount, itemType, itemId, cartType, receipt, signature});
    Echo("business event " + itemType + " " + itemId + " " + std::to_string(amount) + " " + currency);
}

bool GameStats::IsInitialised() { return S().initialised; }
void GameStats::SetConsoleOutput(bool on) { S().console = on; }
CallLog& GameStats::Log() { return S().log; }

void GameStats::Reset() {
    S().initialised = false;
    // Console output goes off too, so a caller that wants it must switch it on again.
    S().console = false;
    S().log.Clear();
}

}  // namespace device
