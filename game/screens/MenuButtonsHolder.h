#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine
class PushItem;
class SettingView;

// The home screen's buttons (shop, modes, no ads, settings) and the cross-promotion item.
// They step aside while a level is played and at its end, and keep the banner up.
class MenuButtonsHolder : public engine::Behaviour {
public:
    engine::Ref<engine::Button> openShopButton;
    engine::Ref<engine::Button> gameModeUiButton;
    engine::Ref<engine::Button> noAdsButton;
    engine::Ref<engine::Button> settingButton;
    engine::Ref<SettingView> settingView;
    engine::Ref<PushItem> pushItem;
    float transitionTime = 0.2f;
    bool Visible = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void Show();
    void Hide();

private:
    void OnGameStateChanged(int stateId);
    void Fade(bool show);

    engine::Ref<engine::CanvasGroup> group_;
    engine::RoutineHandle fade_;
    GameEventSubscriptions subscriptions_;
};
