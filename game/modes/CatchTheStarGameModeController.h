#pragma once
#include "game/modes/GameModeController.h"

// Star mode: a hole wins only once one of the level's stars has been collected.
class CatchTheStarGameModeController : public GameModeController {
public:
    GameMode Mode() const override { return GameMode::star; }
    void InitializeLevel(LevelController& level) override;
    void PrepareCollectible();

protected:
    void _OnLaunchedBall() override {}
    void _OnClickedResetButton() override { PrepareCollectible(); }
    void _OnBallEnteredLoseTrigger() override { PrepareCollectible(); }
    void _OnBallEnteredHole(LevelController* level, HoleController* hole, bool& winLevel,
                            bool& customAnalytics) override;
};
