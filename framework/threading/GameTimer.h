#pragma once

namespace Velkor::Tools {

// Seconds of real time since start-up minus the time spent without focus. It starts
// watching focus changes at its first GetTime.
class GameTimer {
public:
    static void Init();
    static float GetTime();
    static void OnAppFocus(bool hasFocus);
};

}  // namespace Velkor::Tools
