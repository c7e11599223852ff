/*
 * Records each conversion event's token in one static log, which Log exposes and Reset empties.
 */
#include "device/sdk/AttributionSdk.h"

namespace device {

CallLog& AttributionSdk::Log() {
    static CallLog log{"attribution"};
    return log;
}

void AttributionSdk::TrackEvent(const std::string& token) { Log().Record("attribution", "trackEvent", {token}); }

void AttributionSdk::Reset() { Log().Clear(); }

}  // namespace device
