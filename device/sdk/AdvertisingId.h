#pragma once
#include <functional>
#include <string>

#include "device/CallLog.h"

namespace device {

// The phone's advertising identifier. A request answers (id, trackingEnabled, errorText)
// as the profile says: on the main thread, on a worker thread of its own (as the phone's
// play services do), or never.
class AdvertisingId {
public:
    using Answer = std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>;
    static void Request(Answer answer);
    // Waits for every worker answer in flight (tests; resets).
    static void WaitForWorkers();
    static CallLog& Log();
    static void Reset();
};

}  // namespace device
