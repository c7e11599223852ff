/*
 * Ties winning a level to its stars. They are switched on when a level is initialised, activated
 * again after a reset or a lost ball, and checked when a ball enters a hole; without a collected
 * star the ball goes back and play continues.
 */
#include "game/modes/CatchTheStarGameModeController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/pieces/Collectible.h"

namespace {
const auto reg = engine::reflect::Register<CatchTheStarGameModeController, GameModeController>(
    "CatchTheStarGameModeController");

}  // namespace

void CatchTheStarGameModeController::InitializeLevel(LevelController& level) {
    GameModeController::InitializeLevel(level);
    for (auto& star : level.Collectibles)
        if (star) star->GetSceneObject().SetActive(true);
}

void CatchTheStarGameModeController::PrepareCollectible() {
    // The reset and lose-trigger handlers receive no level, so the running one is taken from the
    // level manager.
    LevelController* level = LevelManager::CurrentLevel.Get();
    if (!level) return;
    for (auto& star : level->Collectibles)
        if (star) star->Activate();
}

void CatchTheStarGameModeController::_OnBallEnteredHole(LevelController* level, HoleController*, bool& winLevel,
                                                        bool& customAnalytics) {
    customAnalytics = false;
    // One collected star is enough, even if the level holds three. A null level or an empty list
    // gives false, so the hole does not win.
    winLevel = level && std::any_of(level->Collectibles.begin(), level->Collectibles.end(),
                                    [](const auto& star) { return star && star->Collected(); });
    if (winLevel) return;
    PutBallBack();
    ReturnToStartView();
}
