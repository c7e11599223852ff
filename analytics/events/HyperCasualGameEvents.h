#pragma once
#include <optional>
#include <string>

#include "analytics/center/EventParameters.h"

namespace Velkor::Services::ExternalServices::Analytics {

enum class COMPLETION_STATUS : int { FAIL = 0, COMPLETE = 1 };

// The start and end of every played level, with per-mode attempts (games on a level above
// the last cleared one), per-level retries and the last cleared level, stored at each end.
class HyperCasualGameEvents {
public:
    static inline const std::string CACHE_KEY = "HC_GAME_EVENTS_CACHEKEY";
    static inline const std::string PLAY_SKIN = "play skin";
    static inline const std::string GAME_STARTED = "start game";
    static inline const std::string GAME_ENDED = "end game";
    static inline const std::string GAME_ATTEMPT = "game attempt";
    static inline const std::string GAME_REACHED = "game reached";
    static inline const std::string GAME_RETRY = "game retry";
    static inline const std::string GAME_SCORE = "game score";
    static inline const std::string GAME_TIME = "game time";

    static void Init();
    static void Save();
    static void StartGame(const std::string& modeName, int level, EventParameters customParameters = {});
    static void StartGame(const std::string& modeName, int level, std::optional<std::string> skinName,
                          EventParameters customParameters);
    static void EndGame(COMPLETION_STATUS status, float score, std::optional<std::string> deathItem,
                        int completionRate, EventParameters customParameters = {});
    static void EndGameSuccess(float score, EventParameters customParameters = {});
    static void EndGameFailed(std::optional<std::string> deathItem, int completionRate,
                              EventParameters customParameters = {});

    // Counters as held in memory: attempts of a mode, retries of a mode and level, the
    // mode's last cleared level (-1 for none); absent entries read as those defaults.
    static int NumberOfAttempt(const std::string& modeName);
    static int NumberOfRetry(const std::string& modeName, int level);
    static int LastStageCleared(const std::string& modeName);
};

const char* CompletionStatusName(COMPLETION_STATUS status);

}  // namespace Velkor::Services::ExternalServices::Analytics
