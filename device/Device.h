#pragma once
#include <memory>
#include <string>

#include "device/CallLog.h"

namespace device {

class PublisherActivity;
class VibratorService;

// The simulated phone as a whole. Reset (run by the harness between tests, through the
// engine's static resets) brings back the default profile, fresh Java classes and empty
// call logs.
class Device {
public:
    static void Reset();

    // The current activity: what the player class's "currentActivity" hands out.
    static PublisherActivity& Activity();
    static std::shared_ptr<PublisherActivity> ActivityRef();
    // Makes "currentActivity" read null (a bridge started too early) or the activity again.
    static void SetActivityAvailable(bool available);

    static std::shared_ptr<VibratorService> Vibrator();
    static CallLog& Vibrations();

    // Runtime permissions: external storage writes are refused, notifications follow the
    // profile, everything else is granted.
    static bool PermissionGranted(const std::string& permission);
};

}  // namespace device
