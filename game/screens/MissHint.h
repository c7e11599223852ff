#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"

namespace engine {
class CanvasGroup;
}

// After a shot that stops short of the hole the ball just sits there and drags are ignored
// until a reset: this hint says so once the ball has rested for a moment, and leaves with
// the reset, a fall, a hole or the next level.
class MissHint : public engine::Behaviour {
public:
    // Seconds the ball must lie still before the hint shows.
    float restSeconds = 1.f;
    float fadeSeconds = 0.25f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool Shown() const { return shown_; }

private:
    void Watch(bool on);
    void SetShown(bool shown);

    engine::Ref<engine::CanvasGroup> group_;
    GameEventSubscriptions subscriptions_;
    bool watching_ = false;
    bool shown_ = false;
    float rested_ = 0.f;
};
