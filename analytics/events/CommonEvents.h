#pragma once
#include <string>

namespace Velkor::Services::ExternalServices::Analytics {

// Menus, reachability and the number of launches. The first menu of a run loads, raises and
// stores the launch count and reports it with the reachability.
class CommonEvents {
public:
    static inline const std::string CACHE_KEY = "COMMON_EVENTS_CACHEKEY";

    static void Init();
    static void Save();
    static void OpenMenu(const std::string& menu);
    static void CloseMenu(const std::string& menu);
    static void Reachability();
    static void SessionCountEvent();
    static void SessionTimeEvent();

    static int SessionCount();
};

}  // namespace Velkor::Services::ExternalServices::Analytics
