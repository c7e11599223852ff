/*
 * Finds out whether the player is in Europe and keeps the answer with the shared bridge object.
 * IsUserInEurope calls the virtual IsInEurope, which on the shared instance is a call into the
 * Java plug-in, while the base class answers with constants. The Java objects are made on the
 * first such call.
 */
#include "monetization/consent/GDPRBridge.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "framework/logging/ShellLog.h"

namespace Velkor::Services::ExternalServices::GDPR {

namespace {
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

std::unique_ptr<GDPRBridge>& Current() {
    static std::unique_ptr<GDPRBridge> bridge;
    return bridge;
}
// A test's phone is a new phone: its activity and region are asked anew.
const engine::StaticReset reset_([] { Current().reset(); });
}  // namespace

bool EditorGDPRBridge::IsInEurope() {
    engine::Debug::Log("[Editor] : Maybe in Europe");
    return true;
}

std::string EditorGDPRBridge::GetIsoCode() {
    engine::Debug::Log("[Editor] IsoCode : Don't know bro");
    return "EDITOR";
}

std::string EditorGDPRBridge::GetTimeZone() {
    engine::Debug::Log("[Editor] TimeZone : Don't know bro");
    return "EDITOR";
}

bool EditorGDPRBridge::IsUserInEurope() {
    if (_isUserInEurope) return *_isUserInEurope;
    try {
        _isUserInEurope = IsInEurope();
    } catch (const std::exception& e) {
        ShellLog::LogError(LogSource::GDPR, std::string("Region query failed, treated as in Europe: ") + e.what());
        // The assumption is cached like a real answer, so a failed query is not repeated while
        // this bridge lives.
        _isUserInEurope = true;
    }
    return *_isUserInEurope;
}

void AndroidGDPRBridge::SetUp() {
    // _bridge is assigned last, so it marks a finished set-up: if a step before it throws, the
    // next call starts again.
    if (_bridge) return;
    const auto& player = device::java::FindClass(device::java::kPlayerClass);
    _activity = player.GetStatic<device::java::JavaRef>(device::java::kCurrentActivityField);
    _bridge = device::java::New(kBridgeClass);
}

bool AndroidGDPRBridge::IsInEurope() { return CallNativeMethod<bool>("isInEurope"); }
std::string AndroidGDPRBridge::GetIsoCode() { return CallNativeMethod<std::string>("getIsoCode"); }
std::string AndroidGDPRBridge::GetTimeZone() { return CallNativeMethod<std::string>("getTimeZone"); }

GDPRBridge& GDPRBridge::Instance() {
    if (!Current()) Current() = std::make_unique<GDPRBridge>();
    return *Current();
}

}  // namespace Velkor::Services::ExternalServices::GDPR
