#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"

namespace engine {
class Animator;
}

namespace UI {

// One ball of the end screen's row: lit or dark, animated or at once.
class UiLevelBall : public engine::Behaviour {
public:
    bool Active = false;

    void Awake() override;
    void SetActive(bool value);
    void SetActiveImmediate(bool value);

private:
    engine::Ref<engine::Animator> animator_;
};

}  // namespace UI

// The row of five balls that marks the won level's place in its colour batch.
class EndGameLevelCounter : public engine::Behaviour {
public:
    std::vector<engine::Ref<UI::UiLevelBall>> uiLevelBalls;

    void OnEnable() override;
    void OnDisable() override;

    void ActivateUpToIndex(int index);
    void DeactivateAll();

private:
    GameEventSubscriptions subscriptions_;
};
