#include "monetization/shell/AdOverlayPresenter.h"

#include <cmath>

#include "engine/core/Runtime.h"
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

std::string Caption(const device::AdShow& show, float remaining) {
    std::string kind = show.rewarded ? "Rewarded ad" : "Ad";
    std::string caption = kind + " \"" + show.placement + "\"";
    if (remaining > 0) caption += "\n" + std::to_string(static_cast<int>(std::ceil(remaining))) + " s";
    return caption;
}
}  // namespace

void AdOverlayView::Update() {
    if (remaining <= 0) return;
    remaining -= engine::Time::UnscaledDeltaTime();
    if (label) label->text = Caption(show, remaining);
}

void AdOverlayView::Close() {
    if (finished_) return;
    finished_ = true;
    bool completed = remaining <= 0;
    if (show.Finish) show.Finish(completed);
    engine::Destroy(GetSceneObject());
}

AdOverlayView& AdOverlayPresenter::Present(const device::AdShow& show) {
    auto& root = engine::RectTransform::Create("AdOverlay");
    root.GetSceneObject().AddComponent<engine::Canvas>().sortingOrder = 32000;
    auto& view = root.GetSceneObject().AddComponent<AdOverlayView>();
    view.show = show;
    view.remaining = show.countdownSeconds;

    auto& backdrop = Panel("Backdrop", root.GetSceneObject(), {0.05f, 0.05f, 0.08f, 0.96f});
    backdrop.Stretch();
    view.label = &Label(backdrop.GetSceneObject(), 40);
    view.label->text = Caption(show, view.remaining);

    auto& close = Panel("Close", root.GetSceneObject(), {0.8f, 0.2f, 0.2f, 1.f});
    close.anchorMin = close.anchorMax = {1.f, 1.f};
    close.pivot = {1.f, 1.f};
    close.sizeDelta = {120.f, 60.f};
    close.anchoredPosition = {-20.f, -20.f};
    Label(close.GetSceneObject(), 24).text = "Close";
    engine::Ref<AdOverlayView> ref = &view;
    close.GetSceneObject().AddComponent<engine::Button>().onClick.AddListener([ref] {
        if (ref) ref->Close();
    });
    root.GetSceneObject().KeepAcrossSceneLoads();
    return view;
}

void AdOverlayPresenter::Install() {
    device::AdOverlay::SetPresenter([](const device::AdShow& show) { Present(show); });
}
