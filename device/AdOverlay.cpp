#include "device/AdOverlay.h"

namespace device {

namespace {
AdOverlay::Presenter& Slot() {
    static AdOverlay::Presenter presenter;
    return presenter;
}
}  // namespace

void AdOverlay::SetPresenter(Presenter presenter) { Slot() = std::move(presenter); }
bool AdOverlay::HasPresenter() { return static_cast<bool>(Slot()); }

bool AdOverlay::Present(const AdShow& show) {
    if (!Slot()) return false;
    Slot()(show);
    return true;
}

// The presenter belongs to the app's window, not to a test: resets leave it alone.
void AdOverlay::Reset() {}

}  // namespace device
