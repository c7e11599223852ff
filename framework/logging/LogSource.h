#pragma once
#include <string>

namespace Velkor::Tools {

enum class LogSource : int {
    ABTesting = 0,
    Ads = 1,
    Analytics = 2,
    ChestRoom = 3,
    CrossPromotion = 4,
    GDPR = 5,
    IAP = 6,
    Notifications = 7,
    PatternManager = 8,
    PopupsManager = 9,
    Sequence = 10,
    Shell = 11,
    Shop = 12,
    Web = 13,
};

inline constexpr int LogSourceCount = 14;

enum class LogType : int { Log = 0, Warning = 1, Error = 2 };

// The source's name as declared ("ABTesting"); unknown values give an empty name.
const std::string& LogSourceName(LogSource source);
// The tag a source writes: its name in lower case.
const std::string& LogSourceTag(LogSource source);

}  // namespace Velkor::Tools
