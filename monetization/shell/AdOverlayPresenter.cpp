#include "monetization/shell/AdOverlayPresenter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {
const auto reg_ = engine::reflect::Register<AdOverlayView, engine::Behaviour>("AdOverlayView")
                      .Method("Close", &AdOverlayView::Close);

engine::RectTransform& Panel(const char* name, engine::SceneObject& parent, engine::Color color) {
    auto& rect = engine::RectTransform::Create(name, &parent);
    rect.GetSceneObject().AddComponent<engine::Image>().color = color;
    return rect;
}

engine::Text& Label(engine::SceneObject& parent, int size) {
    auto& rect = engine::RectTransform::Create("Text", &parent);
    rect.Stretch();
    auto& text = rect.GetSceneObject().AddComponent<engine::Text>();
    text.fontSize = size;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color::White();
    return text;
}

// Full-screen ads stand over everything; banners over the game's screens, under those.
constexpr int kOverlayOrder = 32000;
constexpr int kBannerOrder = 31000;

// Overlay canvases work in screen pixels: sizes are laid out for the 540-pixel-wide window
// and grow with wider screens, so a 1080-pixel phone sees them as large.
float Scale() { return std::max(1.f, static_cast<float>(engine::Screen::Width()) / 540.f); }
// On a 1080-pixel-wide screen the scale is 2 and Sized(40) gives 80; at 540 pixels or fewer it
// stays 1 and gives 40.
int Sized(float pixels) { return static_cast<int>(std::lround(pixels * Scale())); }

// Seconds are rounded up, so 4.2 left reads "5 s" and the last fraction still reads "1 s". At zero
// or below the line is dropped.
std::string Caption(const device::AdShow& show, float remaining) {
    std::string caption = device::AdKindName(show.kind);
    if (remaining > 0) caption += "\n" + std::to_string(static_cast<int>(std::ceil(remaining))) + " s";
    return caption;
}
}  // namespace

void AdOverlayView::Update() {
    if (remaining <= 0) return;
    // Unscaled time keeps the countdown going while the game's time scale is zero. The step that
    // reaches zero still updates the label, which removes the seconds.
    remaining -= engine::Time::UnscaledDeltaTime();
    if (label) label->text = Caption(show, remaining);
}

void AdOverlayView::Close() {
    if (finished_) return;
    // Set before Finish is called, so a callback that closes the view again, or a second click
    // before the object is gone, cannot report twice.
    finished_ = true;
    // Closing a 5-second ad after 3 seconds leaves 2 and reports false. An ad without a countdown
    // starts at 0 and counts as completed at once.
    bool completed = remaining <= 0;
    if (show.Finish) show.Finish(completed);
    engine::Destroy(GetSceneObject());
}

AdOverlayView& AdOverlayPresenter::Present(const device::AdShow& show) {
    auto& root = engine::RectTransform::Create("AdOverlay");
    root.GetSceneObject().AddComponent<engine::Canvas>().sortingOrder = kOverlayOrder;
    auto& view = root.GetSceneObject().AddComponent<AdOverlayView>();
    view.show = show;
    view.remaining = show.countdownSeconds;

    auto& backdrop = Panel("Backdrop", root.GetSceneObject(), {0.05f, 0.05f, 0.08f, 0.96f});
    backdrop.Stretch();
    view.label = &Label(backdrop.GetSceneObject(), Sized(40));
    view.label->text = Caption(show, view.remaining);

    auto& close = Panel("Close", root.GetSceneObject(), {0.8f, 0.2f, 0.2f, 1.f});
    // Anchors and pivot all sit in the top right corner, so the negative offset moves the button
    // inwards. At 1080 pixels wide it measures 240 by 120, 40 pixels from both edges.
    close.anchorMin = close.anchorMax = {1.f, 1.f};
    close.pivot = {1.f, 1.f};
    close.sizeDelta = engine::Vector2{120.f, 60.f} * Scale();
    close.anchoredPosition = engine::Vector2{-20.f, -20.f} * Scale();
    Label(close.GetSceneObject(), Sized(24)).text = "Close";
    // The Ref lets the click handler notice that the view has been destroyed, which a plain
    // pointer could not.
    engine::Ref<AdOverlayView> ref = &view;
    close.GetSceneObject().AddComponent<engine::Button>().onClick.AddListener([ref] {
        if (ref) ref->Close();
    });
    // The overlay must survive a scene change: Finish is called only from its Close.
    root.GetSceneObject().KeepAcrossSceneLoads();
    return view;
}

// The name is the only link between a placement and its strip, so PresentBanner and Remove must
// both build it here.
std::string AdOverlayPresenter::BannerObjectName(const std::string& placement) { return "AdBanner " + placement; }

engine::RectTransform& AdOverlayPresenter::PresentBanner(const device::AdShow& show) {
    const std::string name = BannerObjectName(show.placement);
    if (auto* shown = engine::SceneObject::Find(name))
        if (auto* rect = shown->GetComponent<engine::RectTransform>()) return *rect;
    auto& root = engine::RectTransform::Create(name);
    root.GetSceneObject().AddComponent<engine::Canvas>().sortingOrder = kBannerOrder;
    auto& strip = Panel("Strip", root.GetSceneObject(), {0.93f, 0.93f, 0.9f, 1.f});
    const bool top = show.bannerEdge == device::BannerEdge::Top;
    strip.anchorMin = {0.f, top ? 1.f : 0.f};
    strip.anchorMax = {1.f, top ? 1.f : 0.f};
    // The pivot lies on the same edge as the anchors, so the strip grows into the screen from the
    // top or the bottom.
    strip.pivot = {0.5f, top ? 1.f : 0.f};
    strip.anchoredPosition = {0.f, 0.f};
    // Screen-overlay units are pixels, so the strip's height follows the screen's width.
    strip.sizeDelta = {0.f, static_cast<float>(engine::Screen::Width()) * show.bannerHeightPerWidth};
    // Text takes 30 percent of the strip's height, with a floor of 10. A 162-pixel strip gives
    // 48.6, cut to 48.
    auto& label = Label(strip.GetSceneObject(), std::max(10, static_cast<int>(strip.sizeDelta.y * 0.3f)));
    label.text = device::AdKindName(show.kind);
    label.color = {0.25f, 0.25f, 0.3f, 1.f};
    root.GetSceneObject().KeepAcrossSceneLoads();
    return strip;
}

void AdOverlayPresenter::Remove(const std::string& placement) {
    auto* shown = engine::SceneObject::Find(BannerObjectName(placement));
    if (!shown) return;
    // Destroying waits for the frame's end; a banner opened again before that gets a strip
    // of its own rather than the dying one.
    shown->SetName(shown->Name() + " (closed)");
    engine::Destroy(*shown);
}

// Removal needs only the placement, as the banner's name follows from it. Full-screen ads are not
// removed this way; their own Close does it.
void AdOverlayPresenter::Install() {
    device::AdOverlay::SetPresenter(
        [](const device::AdShow& show) {
            if (show.kind == device::AdKind::Banner)
                PresentBanner(show);
            else
                Present(show);
        },
        [](const std::string& placement) { Remove(placement); });
}
