/*
 * Declares a behaviour that polls one placement's ad and stops once the button has been revealed.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"

// Keeps a rewarded-ad button hidden until its placement's ad is ready.
class ButtonAdsAvailable : public engine::Behaviour {
public:
    bool enableCheck = true;
    std::string place;
    engine::Ref<engine::SceneObject> connectInteractableRoot;
    // Starts equal to targetTime so the first eligible Update checks at once; after that, checks
    // come about 2 s apart.
    float curTime = 2.f;
    float targetTime = 2.f;

    void Awake() override;
    void Update() override;

    bool Interactable() const;
    void SetInteractable(bool value);

private:
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::CanvasGroup> rootGroup;
    engine::Ref<engine::LayoutElement> rootLayout;
};
