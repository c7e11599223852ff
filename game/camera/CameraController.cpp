#include "game/camera/CameraController.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "game/basics/GameEvents.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/GameModeController.h"
#include "game/pieces/TriggerToCamera.h"

namespace {
const auto reg = engine::reflect::Register<CameraController, engine::Behaviour>("CameraController")
                     .Field("shakeCamDuration", &CameraController::shakeCamDuration)
                     .Field("shakeCamStrength", &CameraController::shakeCamStrength)
                     .Method("TransitionToStartCamera",
                             static_cast<void (CameraController::*)()>(&CameraController::TransitionToStartCamera))
                     .Method("KillTweens", &CameraController::KillTweens);

const engine::StaticReset reset{[] { CameraController::MainCamera.Reset(); }};

constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.f;
}  // namespace

void CameraController::Awake() {
    GameSingleton::Awake();
    if (Instance() != this) return;
    MainCamera = GetComponent<engine::Camera>();
    // The modes send a shot that did not end the level back through this rig; going through
    // Instance keeps the hook harmless once the rig is gone.
    GameModeController::TransitionToStartCamera = [] {
        if (CameraController* rig = Instance()) rig->TransitionToStartCamera();
    };
}

void CameraController::OnEnable() {
    subscriptions_.Add(GameEvents::OnLoadedLevel, [this](engine::Ref<LevelController> level, bool immediate) {
        OnLoadedLevel(level.Get(), immediate);
    });
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] { TransitionToStartCamera(); });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) { TransitionToStartCamera(); });
    subscriptions_.Add(GameEvents::OnTriggerCameraPosition,
                       [this](engine::Ref<engine::Camera> cam, float time, engine::AnimationCurve curve) {
                           if (engine::Camera* pose = cam.Get()) TransitionTo(pose->GetTransform(), {0, 0, 0}, time, curve);
                       });
    subscriptions_.Add(GameEvents::OnWinCurrentLevel, [this](bool) {
        if (!inTransition) ShakeCamera();
    });
}

void CameraController::OnDisable() { subscriptions_.Clear(); }

void CameraController::TransitionTo(engine::Transform& pose, const engine::Vector3& offset, float time,
                                    const engine::AnimationCurve& curve) {
    KillTweens();
    inTransition = true;
    engine::Transform& self = GetTransform();
    // Physics-step updates keep the view in lock-step with the ball it frames; unscaled time
    // keeps moves at their pace when the game's time is slowed or stopped.
    moveTween_ = engine::Tweens::Move(self, pose.Position() + offset, time)
                     .SetEase(curve)
                     .SetUpdate(engine::TweenUpdate::Fixed, true);
    rotateTween_ = engine::Tweens::Rotate(self, pose.EulerAngles(), time)
                       .SetEase(curve)
                       .SetUpdate(engine::TweenUpdate::Fixed, true)
                       .OnComplete([this] { inTransition = false; });
}

void CameraController::TransitionToStartCamera() { TransitionToStartCamera({0, 0, 0}); }

void CameraController::TransitionToStartCamera(const engine::Vector3& offset) {
    TriggerToCamera* start = StartPose(LevelManager::CurrentLevel.Get());
    if (!start) return;
    TransitionTo(start->cam->GetTransform(), offset, start->transitionTime, start->transitionCurve);
}

void CameraController::KillTweens() {
    moveTween_.Kill();
    rotateTween_.Kill();
    moveTween_ = {};
    rotateTween_ = {};
}

TriggerToCamera* CameraController::StartPose(const LevelController* level) {
    if (!level) {
        engine::Debug::LogWarning("[CameraController] No current level to take the start view from.");
        return nullptr;
    }
    auto* start = dynamic_cast<TriggerToCamera*>(level->cameraStart.Get());
    if (!start || !start->cam) {
        engine::Debug::LogWarning("[CameraController] The level " + level->GetSceneObject().Name() +
                                  " has no start camera.");
        return nullptr;
    }
    return start;
}

// A level placed in place (a mode change) has no slide to follow: the view jumps to its
// start. A move still running toward the previous level would drag the view off that pose
// on its next step, and its completion would never come once killed, so the jump also
// ends the move.
void CameraController::OnLoadedLevel(LevelController* level, bool immediate) {
    if (!immediate) {
        const float distance = LevelManager::Instance() ? LevelManager::Instance()->transitionDistance : 0.f;
        TransitionToStartCamera({-distance, 0, 0});
        return;
    }
    TriggerToCamera* start = StartPose(level);
    if (!start) return;
    KillTweens();
    inTransition = false;
    const engine::Transform& pose = start->cam->GetTransform();
    GetTransform().SetPositionAndRotation(pose.Position(), pose.Rotation());
}

// Not stored: a move that starts during the shake leaves it running.
void CameraController::ShakeCamera() {
    engine::Camera* camera = MainCamera.Get();
    if (!camera) return;
    engine::Transform& target = camera->GetTransform();
    const engine::Vector3 strength(shakeCamStrength);
    engine::Tweens::ShakePosition(target, shakeCamDuration, strength, kShakeVibrato, kShakeRandomness, true);
    engine::Tweens::ShakeRotation(target, shakeCamDuration, strength, kShakeVibrato, kShakeRandomness, true);
}
