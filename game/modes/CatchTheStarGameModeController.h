#pragma once
#include <functional>

#include "game/modes/GameModeController.h"

// Star mode: a hole wins only once one of the level's stars has been collected.
class CatchTheStarGameModeController : public GameModeController {
public:
    GameMode Mode() const override { return GameMode::star; }
    void InitializeLevel(LevelController& level) override;
    void PrepareCollectible();

    // How a hole without the star puts the shot back: the ball to its start and the view to
    // the level's start camera. The player and camera rigs set these when they are created.
    static inline std::function<void()> ResetBall;
    static inline std::function<void()> TransitionToStartCamera;

protected:
    void _OnLaunchedBall() override {}
    void _OnClickedResetButton() override { PrepareCollectible(); }
    void _OnBallEnteredLoseTrigger() override { PrepareCollectible(); }
    void _OnBallEnteredHole(LevelController* level, LevelHole* hole, bool& winLevel, bool& customAnalytics) override;
};
