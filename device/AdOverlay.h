#pragma once
#include <functional>
#include <string>

namespace device {

// An ad the simulated SDK is showing. `Finish` ends it: for a rewarded ad, true when it
// was watched to the end, false when closed early.
struct AdShow {
    std::string placement;
    bool rewarded = false;
    float countdownSeconds = 5.f;
    std::function<void(bool completed)> Finish;
};

// Where a shown ad goes when a person plays in a window. The app sets a presenter (a
// full-screen overlay with a countdown and a close button); without one, as in tests and
// headless runs, ads answer from the device profile.
class AdOverlay {
public:
    using Presenter = std::function<void(const AdShow& show)>;
    static void SetPresenter(Presenter presenter);
    static bool HasPresenter();
    // Returns false when there is no presenter.
    static bool Present(const AdShow& show);
    static void Reset();
};

}  // namespace device
