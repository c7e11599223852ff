#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

// One ball slot of the special level's counter.
class SpecialLevelBallHolderUi : public engine::Behaviour {
public:
    void Initialize();
    void ShowBall();
    void HideBall();

private:
    engine::Ref<engine::Animator> animator_;
};

// The balls left on a special level, drawn right to left as they are launched.
class SpecialLevelBallCounter : public engine::Behaviour {
public:
    std::vector<engine::Ref<SpecialLevelBallHolderUi>> BallHolders;
    int currentBall = -1;

    void Initialize();
    void ActivateAllBalls();
    // Only while a ball is shown (currentBall >= 0).
    void RemoveNextBall();
};
