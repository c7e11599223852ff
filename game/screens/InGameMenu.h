#pragma once
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/screens/MenuPanel.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace UI {

class InGameMenu : public MenuPanel {
public:
    engine::Ref<engine::Animator> resetButtonAnimator;
    // The coin count shown while a special reward level is played.
    engine::Ref<engine::SceneObject> coinTextHolder;

    int SetStateId() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnClickedReset();

private:
    void SetResetVisible(bool visible);
    void SetCoinTextVisible(bool visible);

    GameEventSubscriptions subscriptions_;
};

}  // namespace UI
