#pragma once
#include <string>

#include "device/CallLog.h"

namespace device {

// The attribution SDK: the game reports conversion events by token.
class AttributionSdk {
public:
    static void TrackEvent(const std::string& token);
    static CallLog& Log();
    static void Reset();
};

}  // namespace device
