/*
 * Switches a dialog between shown and hidden without deactivating its scene object, keeping the
 * flag, the opacity group and the ad area in step.
 */
#include "monetization/shell/PanelBase.h"

#include "engine/reflect/Reflect.h"
#include "monetization/channel/OriginAdsRect.h"

namespace {
const auto reg_ = engine::reflect::Register<PanelBase, engine::Behaviour>("PanelBase")
                      .Field("canvasGroup", &PanelBase::canvasGroup)
                      .Field("originAdsRect", &PanelBase::originAdsRect)
                      .Method("Show", &PanelBase::Show)
                      .Method("Hide", &PanelBase::Hide);

void SetGroup(engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.f : 0.f;
    // Opacity alone is not enough: a panel at alpha 0 that still blocked raycasts would swallow
    // taps meant for what lies below.
    group->interactable = group->blocksRaycasts = shown;
}
}  // namespace

void PanelBase::Show() {
    isShowing = true;
    SetGroup(canvasGroup.Get(), true);
    if (originAdsRect) originAdsRect->ShowAds();
}

void PanelBase::Hide() {
    isShowing = false;
    SetGroup(canvasGroup.Get(), false);
    if (originAdsRect) originAdsRect->HideAds();
}
