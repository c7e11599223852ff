#pragma once
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/levels/LevelNumberDisplay.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

// The level number standing in the level itself; it steps aside while the player plays.
class WorldLevelCounter : public LevelNumberDisplay {
public:
    using Mode = LevelCounterMode;

    float transitionTime = 0.1f;
    engine::Ref<engine::Text> levelNumber;
    engine::Ref<engine::Text> specialLevelText;

    void Awake() override;
    void OnDestroy() override;

    void SetNumber(int number) override;
    void SetMode(Mode mode) override;
    void Show();
    void Hide();
    void HideImmediate();

private:
    void FadeTo(float alpha);

    engine::Ref<engine::CanvasGroup> group_;
    // Held from creation to destruction: the counter stays subscribed while its level is
    // parked inactive, so it comes back in the right state.
    GameEventSubscriptions subscriptions_;
};
