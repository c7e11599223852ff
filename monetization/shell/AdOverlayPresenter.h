#pragma once
#include <functional>
#include <string>

#include "device/AdOverlay.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// A shown ad when a person plays in a window: a full-screen panel naming the kind of ad,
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
    // Builds the overlay for one full-screen ad (what the installed presenter does).
    static AdOverlayView& Present(const device::AdShow& show);
    // Shows a banner as a strip along its edge, under every full-screen ad; one strip per
    // placement however often it is opened.
    static engine::RectTransform& PresentBanner(const device::AdShow& show);
    // Takes the placement's banner strip away (the game hid it); nothing when none shows.
    static void Remove(const std::string& placement);
    // The scene object a placement's banner strip lives on.
    static std::string BannerObjectName(const std::string& placement);
};
