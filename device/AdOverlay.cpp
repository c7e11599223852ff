/*
 * Hands ads to the callbacks the app installed, which sit in one function-local static. Present
 * and Remove return false when their callback is empty, since calling an empty std::function would
 * throw.
 */
#include "device/AdOverlay.h"

namespace device {

namespace {
struct Slots {
    AdOverlay::Presenter presenter;
    AdOverlay::Remover remover;
};
Slots& S() {
    static Slots slots;
    return slots;
}
}  // namespace

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::RewardedVideo: return "Rewarded video";
        case AdKind::Banner: return "Banner";
        case AdKind::Interstitial: break;
    }
    return "Interstitial";
}

// Both slots are replaced together: leaving out the remover clears an earlier one, and Remove then
// returns false.
void AdOverlay::SetPresenter(Presenter presenter, Remover remover) {
    S().presenter = std::move(presenter);
    S().remover = std::move(remover);
}

bool AdOverlay::HasPresenter() { return static_cast<bool>(S().presenter); }

bool AdOverlay::Present(const AdShow& show) {
    if (!S().presenter) return false;
    S().presenter(show);
    return true;
}

bool AdOverlay::Remove(const std::string& placement) {
    if (!S().remover) return false;
    S().remover(placement);
    return true;
}

// The presenter belongs to the app's window, not to a test: resets leave it alone.
void AdOverlay::Reset() {}

}  // namespace device
