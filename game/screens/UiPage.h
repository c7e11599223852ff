#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace engine {
class CanvasGroup;
}
class OriginAdsRect;

// A page that opens over the state panels: it fades its screen-element group and calls its
// hooks only on a real change, so opening an open page touches nothing.
class UiPage : public engine::Behaviour {
public:
    float openCloseDuration = 0.15f;
    engine::Ref<OriginAdsRect> originAdsRect;

    bool IsOpen() const { return isOpen_; }
    engine::CanvasGroup* Group() const;

    void Awake() override;
    void Start() override;

    void Open() { SetValue(true, false); }
    void Close() { SetValue(false, false); }
    void OpenImmediate() { SetValue(true, true); }
    void CloseImmediate() { SetValue(false, true); }
    void SetValue(bool value, bool immediate);
    static void SetOriginAds(bool toShow, OriginAdsRect* rect);

protected:
    virtual void _Initialize() = 0;
    virtual void _OnOpen() = 0;
    virtual void _OnClose() = 0;
    virtual bool ShouldBeOpenOnStart() = 0;

private:
    engine::Ref<engine::CanvasGroup> group_;
    engine::RoutineHandle fade_;
    bool isOpen_ = false;
};
