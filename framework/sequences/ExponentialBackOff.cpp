/*
 * Runs an action whose outcome the caller reports back through Failed or Succeded. A failure below
 * the limit schedules the next try as a new one-off Sequence and then multiplies the delay. With 1
 * second and a factor of 2, the waits are 1, 2 and 4 seconds.
 */
#include "framework/sequences/ExponentialBackOff.h"

namespace Velkor::Tools {

ExponentialBackOff::ExponentialBackOff(std::function<void(int)> actionToRepeat, float intitialTimeToWait,
                                       float multiplicator, int maximumRepetition)
    : _actionToRepeat(std::move(actionToRepeat)),
      _initialTimeToWait(intitialTimeToWait),
      _multiplicator(multiplicator),
      _maximumRepetition(maximumRepetition) {
    Reset();
}

ExponentialBackOff::~ExponentialBackOff() {
    if (_currentSequence && _currentSequence->IsRunning()) _currentSequence->StopNow();
}

void ExponentialBackOff::StopScheduledRetry() {
    if (_currentSequence && _currentSequence->IsRunning()) _currentSequence->StopNow();
}

void ExponentialBackOff::Start() {
    Reset();
    _hasSucceded = false;
    _actionToRepeat(_nbRepeated);
}

void ExponentialBackOff::Failed() {
    _hasSucceded = false;
    ++_nbRepeated;
    // With a maximum of 3, the third failure raises the count to 3 and gives up, so the action has
    // run three times, with indexes 0 to 2.
    if (_maximumRepetition != -1 && _nbRepeated >= _maximumRepetition) {
        _hasFailed = true;
        return;
    }
    StopScheduledRetry();
    Sequence retry = Sequence::Create();
    retry.AddDelay(_currentDelay).AddAction([this] { _actionToRepeat(_nbRepeated); });
    // A new chain for each retry: the previous one may still count as running after StopNow, and a
    // running chain refuses to start again.
    _currentSequence = retry;
    retry.Run(0);
    _currentDelay *= _multiplicator;
}

void ExponentialBackOff::Succeded() {
    _hasFailed = false;
    _hasSucceded = true;
    _currentDelay = _initialTimeToWait;
}

void ExponentialBackOff::Reset() {
    StopScheduledRetry();
    _hasFailed = false;
    // Counts as succeeded while idle, so IsPending stays false until Start clears the flag.
    _hasSucceded = true;
    _nbRepeated = 0;
    _currentDelay = _initialTimeToWait;
}

}  // namespace Velkor::Tools
