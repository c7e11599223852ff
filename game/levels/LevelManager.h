/*
 * Holds the settings and state for swapping one level for another: how fast and how far levels
 * slide, the slides under way and the outgoing objects. The public statics let other code, such as
 * the game modes, reach the running level and its template name without an instance.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameSingleton.h"
#include "game/levels/LevelController.h"

namespace engine {
class SceneObject;
}
class GameModeController;

// Creates each level from the current mode's choice and slides it in beside the outgoing one.
class LevelManager : public GameSingleton<LevelManager> {
public:
    float levelGoAwaySpeed = 1.5f;
    float levelGoInSpeed = 1.f;
    engine::AnimationCurve easing = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float transitionDistance = 60.f;

    static inline bool InTransition = false;
    // Bound to LevelController::Current, so both names are one handle: assigning through either
    // one changes what the other reads.
    static inline engine::Ref<LevelController>& CurrentLevel = LevelController::Current;
    static inline std::string CurrentLevelTemplateName;
    static int GlobalLevelIndex();
    static void SetGlobalLevelIndex(int value);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void LoadLevel(bool immediate);

private:
    void CopyPlayableLevel(GameModeController& controller);
    void SlideOut(LevelController& level);
    void SlideIn(LevelController& level);
    void StopSlides();
    void Track(engine::Tween slide);
    void OnClickedTapToContinueEndGame();

    GameEventSubscriptions subscriptions_;
    std::vector<engine::Tween> slides_;
    std::vector<engine::Ref<engine::SceneObject>> outgoing_;
};
