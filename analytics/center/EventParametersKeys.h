#pragma once
#include <string>
#include <vector>

#include "analytics/center/EventParameters.h"

namespace Velkor::Services::ExternalServices::Analytics {

// The parameter keys the center adds itself; a caller's key equal to one of them is moved
// aside so the added value cannot be overwritten or confused with it.
class EventParametersKeys {
public:
    static inline const std::string MENU = "menu";
    static inline const std::string LEVEL = "level";
    static inline const std::string MODE = "mode";
    static inline const std::string EVENT_OCC = "occurence";
    static inline const std::string DEVICE_ID = "velkor_device_id";
    static inline const std::string ID = "id";

    static const std::vector<std::string>& eventReservedKeys();

    // Moves every key equal to one of reservedKeys to "custom_" + key. More than
    // kMaxParameters keys throw std::invalid_argument and leave the map unchanged.
    static void RenameForbiddenKeys(const std::string& eventName, EventParameters& parameters,
                                    const std::vector<std::string>& reservedKeys);

    static bool IsReserved(const std::string& key, const std::vector<std::string>& reservedKeys);
    // Both the center and this holder cap an event at this many parameters: their key
    // scratch space is fixed so that normalising allocates no key list per event.
    static constexpr std::size_t kMaxParameters = 64;
    static void CheckParameterCount(const EventParameters& parameters);
};

}  // namespace Velkor::Services::ExternalServices::Analytics
