#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

class OriginAdsRect;

// A dialog shown and hidden through its opacity group, with an optional native ad area.
class PanelBase : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<OriginAdsRect> originAdsRect;
    bool isShowing = false;

    virtual void Show();
    virtual void Hide();
};
