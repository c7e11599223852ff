#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameSingleton.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class LevelController;
class TriggerToCamera;

// Moves the game's camera between the poses the levels carry (their start view and their
// camera zones), and shakes it on a win when it is standing still.
class CameraController : public GameSingleton<CameraController> {
public:
    // The camera on the registered controller's object; null until one registers.
    static inline engine::Ref<engine::Camera> MainCamera;

    float shakeCamDuration = 0.7f;
    // Units of position and degrees of rotation, on each axis.
    float shakeCamStrength = 0.3f;
    // From the start of a move until its rotation arrives.
    bool inTransition = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // A new move replaces the running one from wherever the camera is now. The target is
    // the pose's world position when the move starts, plus the offset.
    void TransitionTo(engine::Transform& pose, const engine::Vector3& offset, float time,
                      const engine::AnimationCurve& curve);
    void TransitionToStartCamera();
    void TransitionToStartCamera(const engine::Vector3& offset);
    // Stops the running move where it is; its completion does not run.
    void KillTweens();

private:
    // The start view of a level: null (and logged) when the level carries none.
    static TriggerToCamera* StartPose(const LevelController* level);
    void OnLoadedLevel(LevelController* level, bool immediate);
    void ShakeCamera();

    engine::Tween moveTween_;
    engine::Tween rotateTween_;
    GameEventSubscriptions subscriptions_;
};
