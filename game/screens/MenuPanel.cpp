/*
 * Opens and closes a panel through its CanvasGroup, either with a fade or at once, and tells the
 * subclass through OnActivate or OnDeactivate. Initialize must run first, since it finds the group
 * and the state id.
 */
#include "game/screens/MenuPanel.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/Helpers.h"
#include "monetization/channel/OriginAdsRect.h"

namespace UI {

namespace {
const auto reg = engine::reflect::Register<MenuPanel, engine::Behaviour>("UI.MenuPanel")
                     .Field("transitionTime", &MenuPanel::transitionTime)
                     .Field("originAdsRect", &MenuPanel::originAdsRect)
                     .Method("SetValue", &MenuPanel::SetValue)
                     .Method("SetValueImmediate", &MenuPanel::SetValueImmediate)
                     .Method("SetOriginAds", &MenuPanel::SetOriginAds);
}  // namespace

engine::CanvasGroup* MenuPanel::Group() const { return group_.Get(); }

void MenuPanel::Initialize() {
    group_ = GetComponent<engine::CanvasGroup>();
    if (!group_)
        engine::Debug::LogError("[MenuPanel] " + GetSceneObject().Name() +
                                " has no CanvasGroup component: it can be neither shown nor hidden.");
    // The subclass returns its id here and it is kept from then on; before this call StateId()
    // gives 0.
    stateId_ = SetStateId();
}

void MenuPanel::SetValue(bool activate) {
    // A panel left and re-entered within one fade would otherwise have two fades writing
    // its opacity; the newer one decides.
    StopRoutine(fade_);
    if (engine::CanvasGroup* group = group_.Get())
        fade_ = StartRoutine(Helpers::ActivateElementGroupOverTime(*group, activate, transitionTime));
    // Set as the fade begins, not when it ends, so IsOpen tells where the panel is heading. The
    // hooks below also run before the fade has finished.
    isOpen_ = activate;
    if (activate)
        OnActivate(false);
    else
        OnDeactivate(false);
}

void MenuPanel::SetValueImmediate(bool activate) {
    // A fade still running would overwrite the immediate value on its next step.
    StopRoutine(fade_);
    if (engine::CanvasGroup* group = group_.Get()) Helpers::ActivateElementGroupImmediate(*group, activate);
    isOpen_ = activate;
    if (activate)
        OnActivate(true);
    else
        OnDeactivate(true);
}

void MenuPanel::SetOriginAds(bool toShow) {
    OriginAdsRect* rect = originAdsRect.Get();
    if (!rect) return;
    if (toShow)
        rect->ShowAds();
    else
        rect->HideAds();
}

}  // namespace UI
