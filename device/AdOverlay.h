#pragma once
#include <functional>
#include <string>

namespace device {

// What a person sees of an ad: the kind is what the overlay names, never the placement
// id (an internal name of the publisher's back end).
enum class AdKind { Interstitial, RewardedVideo, Banner };
const char* AdKindName(AdKind kind);

// Where a banner strip sits.
enum class BannerEdge { Bottom, Top };

// An ad the simulated SDK is showing. `Finish` ends it: for a rewarded ad, true when it
// was watched to the end, false when closed early. A banner stays until its placement is
// removed and never finishes.
struct AdShow {
    std::string placement;
    AdKind kind = AdKind::Interstitial;
    float countdownSeconds = 5.f;
    std::function<void(bool completed)> Finish;
    // Banners only: a strip across the screen, as high as the screen is wide times this
    // (the banner's own height over its width).
    float bannerHeightPerWidth = 1.f / 6.f;
    BannerEdge bannerEdge = BannerEdge::Bottom;

    bool Rewarded() const { return kind == AdKind::RewardedVideo; }
};

// Where a shown ad goes when a person plays in a window. The app sets a presenter (a
// full-screen overlay with a countdown and a close button, or a banner strip) and a
// remover (a banner closed by the game); without them, as in tests and headless runs, ads
// answer from the device profile.
class AdOverlay {
public:
    using Presenter = std::function<void(const AdShow& show)>;
    using Remover = std::function<void(const std::string& placement)>;
    static void SetPresenter(Presenter presenter, Remover remover = {});
    static bool HasPresenter();
    // Returns false when there is no presenter.
    static bool Present(const AdShow& show);
    // Takes what shows for the placement off the screen; false when there is no remover.
    static bool Remove(const std::string& placement);
    static void Reset();
};

}  // namespace device
