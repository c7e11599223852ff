#pragma once
#include <functional>

#include "device/AdOverlay.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// A shown ad when a person plays in a window: a full-screen panel naming the placement,
// with a countdown and a close button. Closing a rewarded ad before the countdown ends
// reports it as not watched.
class AdOverlayView : public engine::Behaviour {
public:
    device::AdShow show;
    engine::Ref<engine::Text> label;
    float remaining = 0;

    void Update() override;
    void Close();

private:
    bool finished_ = false;
};

class AdOverlayPresenter {
public:
    // The app calls this once its window is open.
    static void Install();
    // Builds the overlay for one ad (what the installed presenter does).
    static AdOverlayView& Present(const device::AdShow& show);
};
