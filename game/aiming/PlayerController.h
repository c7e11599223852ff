#pragma once
#include <optional>
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "game/aiming/AimIndicator.h"
#include "game/ball/Ball.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameSingleton.h"

namespace engine {
struct Finger;
}

// Turns the player's finger into a shot, starts play at a level's first press, places the
// ball for resets, falls and level changes, and reports a won level's end.
class PlayerController : public GameSingleton<PlayerController> {
public:
    engine::Ref<Ball> ball;
    engine::Ref<AimIndicator> aimIndicator;
    // Aim strength (0..1) to impulse factor.
    engine::AnimationCurve ballForceCurve;
    float aimIndicatorMaxLength = 10.f;
    // World units of aim per 112 pixels of drag.
    float aimSensitivity = 5.f;
    float aimMinThreshold = 1.f;
    float aimXMultiplier = 0.5f;
    // Attribution events of two classic milestones (build settings).
    std::string attributionTokenLevel59 = "q7k2m9";
    std::string attributionTokenLevel29 = "z4w8n1";

    // A level is being played, from its first press until it is won.
    static inline bool InGame = false;
    int BallResetCount = 0;
    int BallFallCount = 0;

    void ResetBall();
    void HideBall();
    void InitializeBall();
    static void OnWinCurrentLevel(bool customAnalytics);
    engine::Routine WinAnalyticsEvent();

    void OnFingerDown(engine::Finger& finger);
    void OnFingerUp(engine::Finger& finger);

    const engine::Vector3& CurrentAim() const { return _currentAim; }
    float CurrentAimForce01() const { return _currentAimForce01; }

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    bool InputBlocked(const engine::Finger& finger) const;
    bool StartLevelPlay();
    void ResetBallNextFrame();
    void PlaceAtBallStart();
    float CameraYaw() const;

    std::optional<int> _aimFinger;
    engine::Vector3 _currentAim{0.f};
    float _currentAimForce01 = 0.f;
    bool _didFirstInput = false;
    int fingerDownHandle_ = 0;
    int fingerUpHandle_ = 0;
    GameEventSubscriptions subscriptions_;
    GameEventSubscriptions lifeSubscriptions_;  // while this is the registered instance
};
