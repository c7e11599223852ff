/*
 * Holds a page's open state and passes every open and close through SetValue, which moves the
 * canvas group, calls the subclass hook and then shows or hides the ad rectangle. Awake puts the
 * page in the closed state without calling a hook. Start runs _Initialize first, so a page that
 * opens at start is initialised before its _OnOpen.
 */
#include "game/screens/UiPage.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/Helpers.h"
#include "monetization/channel/OriginAdsRect.h"

namespace {
const auto reg = engine::reflect::Register<UiPage, engine::Behaviour>("UiPage")
                     .Field("openCloseDuration", &UiPage::openCloseDuration)
                     .Field("originAdsRect", &UiPage::originAdsRect)
                     .Method("Open", &UiPage::Open)
                     .Method("Close", &UiPage::Close)
                     .Method("OpenImmediate", &UiPage::OpenImmediate)
                     .Method("CloseImmediate", &UiPage::CloseImmediate);
}  // namespace

engine::CanvasGroup* UiPage::Group() const { return group_.Get(); }

void UiPage::Awake() {
    group_ = GetComponent<engine::CanvasGroup>();
    if (engine::CanvasGroup* group = group_.Get())
        Helpers::ActivateElementGroupImmediate(*group, false);
    else
        engine::Debug::LogError("[UiPage] " + GetSceneObject().Name() + " has no CanvasGroup component.");
    isOpen_ = false;
}

void UiPage::Start() {
    _Initialize();
    if (ShouldBeOpenOnStart()) SetValue(true, true);
}

void UiPage::SetValue(bool value, bool immediate) {
    if (value == isOpen_) return;
    // Set before the hooks run, so a hook that reads IsOpen sees the new state, and one that asks
    // for the same state again returns at once.
    isOpen_ = value;
    // Stopped before a new fade starts; otherwise a quick open and close would leave two routines
    // driving the same group.
    StopRoutine(fade_);
    fade_ = {};
    // A page without a group loses only the visual change; its hook and ads still follow.
    if (engine::CanvasGroup* group = group_.Get()) {
        if (immediate)
            Helpers::ActivateElementGroupImmediate(*group, value);
        else
            fade_ = StartRoutine(Helpers::ActivateElementGroupOverTime(*group, value, openCloseDuration));
    }
    if (value)
        _OnOpen();
    else
        _OnClose();
    SetOriginAds(value, originAdsRect.Get());
}

void UiPage::SetOriginAds(bool toShow, OriginAdsRect* rect) {
    if (!rect) return;
    if (toShow)
        rect->ShowAds();
    else
        rect->HideAds();
}
