/*
 * Reveals a button, and optionally a connected root object, once a rewarded ad is available for
 * its placement. Awake hides them, then Update polls ChannelAdsManager on a timer and passes the
 * answer to SetInteractable. The first positive answer reports the button as shown and clears
 * enableCheck, which ends the polling.
 */
#include "monetization/channel/ButtonAdsAvailable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace {
const auto reg_ = engine::reflect::Register<ButtonAdsAvailable, engine::Behaviour>("ButtonAdsAvailable")
                      .Field("enableCheck", &ButtonAdsAvailable::enableCheck)
                      .Field("place", &ButtonAdsAvailable::place)
                      .Field("connectInteractableRoot", &ButtonAdsAvailable::connectInteractableRoot);

void Apply(engine::CanvasGroup* group, bool value) {
    if (!group) return;
    group->alpha = value ? 1.f : 0.f;
    group->interactable = group->blocksRaycasts = value;
}
}  // namespace

void ButtonAdsAvailable::Awake() {
    btn = GetComponent<engine::Button>();
    group = &engine::CanvasGroup::Ensure(GetSceneObject());
    // Set directly because SetInteractable(false) returns early, leaving alpha untouched, when the
    // button is already non-interactable.
    group->alpha = enableCheck ? 0.f : 1.f;
    if (connectInteractableRoot) {
        rootGroup = &engine::CanvasGroup::Ensure(*connectInteractableRoot);
        rootLayout = connectInteractableRoot->GetComponent<engine::LayoutElement>();
    }
    if (enableCheck) SetInteractable(false);
}

void ButtonAdsAvailable::Update() {
    if (!enableCheck || !btn || place.empty()) return;
    curTime += engine::Time::DeltaTime();
    if (curTime < targetTime) return;
    curTime = 0;
    SetInteractable(ChannelAdsManager::isRewardedAvailable(place));
}

bool ButtonAdsAvailable::Interactable() const { return btn && btn->interactable; }

void ButtonAdsAvailable::SetInteractable(bool value) {
    // The button's own flag serves as the current state, so polls that repeat the same answer
    // change nothing.
    if (value == Interactable()) return;
    Apply(group.Get(), value);
    Apply(rootGroup.Get(), value);
    // Takes a hidden root out of its parent's layout so that it leaves no gap.
    if (rootLayout) rootLayout->ignoreLayout = !value;
    if (value) {
        ChannelAdsManager::OnShowRewardedVideoBtn(place);
        enableCheck = false;
    }
    if (btn) btn->interactable = value;
}
