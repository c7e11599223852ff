#pragma once
#include "game/modes/GameModeController.h"

// Differs from the base only by its level templates.
class BoosterGameModeController : public GameModeController {
public:
    GameMode Mode() const override { return GameMode::speed; }
};
