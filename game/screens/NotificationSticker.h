#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"

namespace engine {
class CanvasGroup;
}

// A small "new" badge that fades in to draw the eye to a button.
class NotificationSticker : public engine::Behaviour {
public:
    static constexpr float FadeTime = 0.2f;

    void Awake() override;
    void Start() override;

    void Show();
    void Hide();

private:
    void FadeTo(float alpha);

    engine::Ref<engine::CanvasGroup> group_;
};

// The badge on the home screen's mode button: up when a mode unlocks, down once the page
// has been seen.
class GameModeNotificationSticker : public NotificationSticker {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    GameEventSubscriptions subscriptions_;
};
