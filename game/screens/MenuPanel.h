#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace engine {
class CanvasGroup;
}
class OriginAdsRect;

namespace UI {

// One full-screen panel per game-flow state. Panels are shown and hidden only through their
// screen-element group, never by disabling their object, so a hidden panel keeps listening.
class MenuPanel : public engine::Behaviour {
public:
    float transitionTime = 0.5f;
    engine::Ref<OriginAdsRect> originAdsRect;

    bool IsOpen() const { return isOpen_; }
    int StateId() const { return stateId_; }
    engine::CanvasGroup* Group() const;

    void Initialize();
    void SetValue(bool activate);
    void SetValueImmediate(bool activate);
    void SetOriginAds(bool toShow);

    virtual int SetStateId() = 0;
    virtual void OnActivate(bool /*immediate*/) {}
    virtual void OnDeactivate(bool /*immediate*/) {}

private:
    engine::Ref<engine::CanvasGroup> group_;
    engine::RoutineHandle fade_;
    bool isOpen_ = false;
    int stateId_ = 0;
};

}  // namespace UI
