#pragma once
#include <climits>
#include <functional>
#include <optional>

#include "framework/sequences/Sequence.h"

namespace Velkor::Tools {

// Re-runs an action after growing delays of game time until the caller reports success or
// the number of tries reaches its maximum (-1: no limit). The action gets the try index.
class ExponentialBackOff {
public:
    ExponentialBackOff(std::function<void(int)> actionToRepeat, float intitialTimeToWait, float multiplicator,
                       int maximumRepetition = INT_MAX);
    // A retry still waiting must not call into a destroyed scheduler.
    ~ExponentialBackOff();
    ExponentialBackOff(const ExponentialBackOff&) = delete;
    ExponentialBackOff& operator=(const ExponentialBackOff&) = delete;

    void Start();
    void Failed();
    void Succeded();
    void Reset();

    int RepetitionIndex() const { return _nbRepeated; }
    bool HasFailed() const { return _hasFailed; }
    bool HasSucceded() const { return _hasSucceded; }
    bool IsPending() const { return !_hasSucceded && !_hasFailed; }
    float CurrentDelay() const { return _currentDelay; }

private:
    void StopScheduledRetry();

    std::function<void(int)> _actionToRepeat;
    float _initialTimeToWait;
    float _multiplicator;
    float _currentDelay = 0;
    bool _hasSucceded = false;
    int _nbRepeated = 0;
    int _maximumRepetition;
    bool _hasFailed = false;
    std::optional<Sequence> _currentSequence;
};

}  // namespace Velkor::Tools
