/*
 * Runs a shot from press to launch and keeps the ball in step with the level. A press stores the
 * finger's index, Update turns that finger's drag into _currentAim and a 0..1 strength, and the
 * release launches with the values of the last Update. Game events reset, park or place the ball.
 * InGame opens at a level's first press and closes at the win, which starts a delayed analytics
 * report.
 */
#include "game/aiming/PlayerController.h"

#include <glm/geometric.hpp>

#include "analytics/events/HyperCasualGameEvents.h"
#include "device/sdk/AttributionSdk.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codecs.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "framework/sequences/Sequence.h"
#include "game/basics/GameEvents.h"
#include "game/basics/SkinShop.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameStates.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace {

using Velkor::Services::ExternalServices::Analytics::EventParameters;
using Velkor::Services::ExternalServices::Analytics::HyperCasualGameEvents;

const auto reg = engine::reflect::Register<PlayerController, engine::Behaviour>("PlayerController")
                     .Field("ball", &PlayerController::ball)
                     .Field("aimIndicator", &PlayerController::aimIndicator)
                     .Field("ballForceCurve", &PlayerController::ballForceCurve)
                     .Field("aimIndicatorMaxLength", &PlayerController::aimIndicatorMaxLength)
                     .Field("aimSensitivity", &PlayerController::aimSensitivity)
                     .Field("aimMinThreshold", &PlayerController::aimMinThreshold)
                     .Field("aimXMultiplier", &PlayerController::aimXMultiplier)
                     .Field("attributionTokenLevel59", &PlayerController::attributionTokenLevel59)
                     .Field("attributionTokenLevel29", &PlayerController::attributionTokenLevel29);

// InGame is static and outlives any one controller, so it needs a reset of its own.
const engine::StaticReset resetInGame([] { PlayerController::InGame = false; });

// At the default sensitivity of 5, a vertical drag of 112 pixels aims 5 units and 224 pixels
// reaches the full 10. Sideways drags count half through aimXMultiplier.
constexpr float kPixelsPerSensitivity = 112.f;
// In world units of aim, not pixels; a shorter aim is dropped on release as a tap.
constexpr float kLeastLaunchAim = 0.1f;
constexpr float kWinReportDelay = 1.5f;
const engine::Vector3 kParkedPosition{0.f, -50.f, 0.f};

// The shop screen blocks aiming while open; a missing shop service counts as closed.
bool ShopIsOpen() {
    const SkinShop* shop = SkinShop::Service();
    return shop && shop->IsOpen();
}

std::string CurrentModeName() { return GameModeName(GameModeManager::CurrentGameMode()); }

GameModeController* CurrentModeController() {
    GameModeManager* manager = GameModeManager::Instance();
    return manager ? manager->GetCurrentGameModeController() : nullptr;
}

// Null when there is no manager or the current mode is not a classic one, so callers must check.
ClassicGameModeController* CurrentClassicController() {
    return dynamic_cast<ClassicGameModeController*>(CurrentModeController());
}

// Special reward levels are reported under their own name and numbering; outside classic mode
// nothing is sent.
void ReportClassicLevelStart() {
    ClassicGameModeController* classic = CurrentClassicController();
    if (!classic) return;
    if (classic->IsSpecialRewardLevel())
        ChannelAdsManager::OnLevelStart("luck", ClassicGameModeController::SpecialLevelIndex());
    else
        ChannelAdsManager::OnLevelStart("classic", classic->LevelIndex());
}

}  // namespace

// A duplicate controller stops here and never answers these requests. They are held apart from the
// OnEnable subscriptions so that the ball can still be reset or hidden while this component is
// disabled.
void PlayerController::Awake() {
    GameSingleton::Awake();
    if (Instance() != this) return;
    lifeSubscriptions_.Add(GameEvents::OnResetBallRequested, [this] { ResetBall(); });
    lifeSubscriptions_.Add(GameEvents::OnHideBallRequested, [this] { HideBall(); });
}

void PlayerController::OnDestroy() { lifeSubscriptions_.Clear(); }

void PlayerController::OnEnable() {
    fingerDownHandle_ = engine::Input::OnFingerDown([this](engine::Finger& f) { OnFingerDown(f); });
    fingerUpHandle_ = engine::Input::OnFingerUp([this](engine::Finger& f) { OnFingerUp(f); });
    // A fall counts twice, once here and once in BallResetCount through ResetBall, so one fall
    // reports as 1 and 1.
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) {
        BallFallCount += 1;
        ResetBall();
    });
    subscriptions_.Add(GameEvents::OnWinCurrentLevel, [](bool custom) { OnWinCurrentLevel(custom); });
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] { ResetBallNextFrame(); });
    subscriptions_.Add(GameEvents::OnClickedTapToContinueEndGame, [this] { HideBall(); });
    // Clearing the flag makes the next accepted press start the new level. A level that slides in
    // has its ball placed by the transition event below instead.
    subscriptions_.Add(GameEvents::OnLoadedLevel, [this](engine::Ref<LevelController>, bool immediate) {
        _didFirstInput = false;
        if (immediate) InitializeBall();
    });
    subscriptions_.Add(GameEvents::OnLoadedLevelFinishedTransition,
                       [this](engine::Ref<LevelController>) { ResetBallNextFrame(); });
    subscriptions_.Add(GameEvents::OnSkipLevel, [this] { HideBall(); });
}

void PlayerController::OnDisable() {
    engine::Input::Unsubscribe(fingerDownHandle_);
    engine::Input::Unsubscribe(fingerUpHandle_);
    subscriptions_.Clear();
}

// The arrow and the clamp in Update share one length, so a full arrow means full strength.
void PlayerController::Start() {
    if (aimIndicator) aimIndicator->MaxLength = aimIndicatorMaxLength;
}

// Checked at press and at release, so a drag that ends over the interface or during a transition
// does not launch.
bool PlayerController::InputBlocked(const engine::Finger& finger) const {
    return (ball && ball->IsTraveling) || finger.IsOverGui || LevelManager::InTransition || ShopIsOpen();
}

// OnStartAiming is raised before the first-press work, so listeners hear it even when that press
// is then dropped. A later finger that passes the checks takes over the aim.
void PlayerController::OnFingerDown(engine::Finger& finger) {
    if (InputBlocked(finger)) return;
    GameEvents::OnStartAiming.Raise();
    if (!_didFirstInput && !StartLevelPlay()) return;
    _aimFinger = finger.Index;
}

// The first press of a level; false when the press must be dropped.
bool PlayerController::StartLevelPlay() {
    _didFirstInput = true;
    InGame = true;
    // ResetBall also counts the placement after a level slides in. Clearing at the first press
    // keeps that out of the win report.
    BallResetCount = 0;
    BallFallCount = 0;
    Velkor::GameFlow::GameFlow::Instance()->SetTrigger(Velkor::Generated::GameFlowParameters::Start);
    std::string mode = CurrentModeName();
    if (GameModeManager::CurrentGameMode() == GameMode::classic) {
        ClassicGameModeController* classic = CurrentClassicController();
        if (!classic) return false;
        if (classic->IsSpecialRewardLevel()) mode += "_Special";
    }
    HyperCasualGameEvents::StartGame(mode, LevelManager::GlobalLevelIndex());
    ReportClassicLevelStart();
    return true;
}

// The finger is forgotten even when the launch is refused, so the next Update hides the arrow and
// clears the aim.
void PlayerController::OnFingerUp(engine::Finger& finger) {
    _aimFinger.reset();
    if (InputBlocked(finger) || glm::length(_currentAim) < kLeastLaunchAim || !ball) return;
    ball->IsTraveling = true;
    // Strength acts through both the aim's length and the curve. An aim of 5 out of 10 gives an
    // impulse of length 5 times the curve's value at 0.5.
    float factor = ballForceCurve.Evaluate(_currentAimForce01);
    ball->AddForce(_currentAim * factor, engine::ForceMode::Impulse);
    GameEvents::OnLaunchedBall.Raise();
}

// Height is removed first so that a camera looking down still yields a plain turn about the up
// axis. Without a main camera the aim stays in world axes.
float PlayerController::CameraYaw() const {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return 0.f;
    engine::Vector3 forward = camera->GetTransform().Forward();
    forward.y = 0.f;
    return engine::math::SignedAngle(engine::math::Forward(), forward, engine::math::Up());
}

// Without a tracked finger, or once its index no longer finds one, the aim drops to zero.
void PlayerController::Update() {
    engine::Finger* finger = _aimFinger ? engine::Input::GetFinger(*_aimFinger) : nullptr;
    if (!finger) {
        if (aimIndicator) aimIndicator->Hide();
        _currentAim = engine::Vector3(0.f);
        return;
    }
    // A finger that barely moves keeps the previous aim and arrow, which steadies a held shot.
    if (glm::length(finger->ScaledDelta()) < aimMinThreshold) return;
    // The signs are flipped so the ball flies opposite to the drag, like a slingshot. At the
    // defaults a drag of (112, -112) pixels gives d = (5, -5) and localAim = (-2.5, 0, 5), about
    // 5.6 long and so 0.56 strength.
    engine::Vector2 d = (finger->ScreenPosition - finger->StartScreenPosition) / kPixelsPerSensitivity * aimSensitivity;
    engine::Vector3 localAim{-d.x * aimXMultiplier, 0.f, -d.y};
    _currentAim = engine::math::AngleAxis(CameraYaw(), engine::math::Up()) * localAim;
    float length = glm::length(_currentAim);
    // Scaling the whole vector keeps its direction: a length of 20 against a limit of 10 is
    // halved.
    if (length > aimIndicatorMaxLength) {
        _currentAim *= aimIndicatorMaxLength / length;
        _currentAimForce01 = 1.f;
    } else {
        _currentAimForce01 = length / aimIndicatorMaxLength;
    }
    if (aimIndicator && ball) {
        engine::Vector3 from = ball->GetTransform().Position();
        aimIndicator->AimUpdate(from, from + _currentAim, _currentAimForce01);
    }
}

// The controller may be destroyed during the wait, so the action holds a Ref and tests it rather
// than using a bare this.
void PlayerController::ResetBallNextFrame() {
    Velkor::Tools::Sequence::Create().AddFrameDelay(1).AddAction([self = engine::Ref<PlayerController>(this)] {
        if (self) self->ResetBall();
    }).Run();
}

// The ball must exist; both callers check it. Without a level or a ballStart the ball stays where
// it is and just loses its rotation.
void PlayerController::PlaceAtBallStart() {
    engine::Vector3 start = LevelManager::CurrentLevel && LevelManager::CurrentLevel->ballStart
                                ? LevelManager::CurrentLevel->ballStart->Position()
                                : ball->GetTransform().Position();
    ball->GetTransform().SetPositionAndRotation(start, engine::math::Identity());
}

// Places the ball at full size with no appear animation and, unlike ResetBall, without adding to
// BallResetCount.
void PlayerController::InitializeBall() {
    if (!ball) return;
    ball->IsTraveling = false;
    ball->StopPhysics();
    ball->DisableTrails();
    ball->DisableParticles(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    PlaceAtBallStart();
    // A level loaded at once can replace one that was sliding in while the ball was parked
    // at scale 0 for the slide; the slide's end would have grown it back, but it never comes.
    ball->RestoreScale();
    // The trail is cleared as it is enabled, so this must follow the move or a streak would join
    // the old and new places.
    ball->EnableTrails();
    ball->EnableParticles();
}

// Clearing IsTraveling opens aiming again. Particles already in the air may fade out here, whereas
// InitializeBall clears them at once.
void PlayerController::ResetBall() {
    if (!ball) return;
    ball->IsTraveling = false;
    ball->DisableTrails();
    ball->DisableParticles(engine::ParticleSystemStopBehavior::StopEmitting);
    PlaceAtBallStart();
    ball->ResetLayer();
    ball->StopPhysics();
    ball->Appear();
    ball->EnableTrails();
    ball->EnableParticles();
    BallResetCount += 1;
}

// Parks the ball at scale 0 below the origin. ResetBall brings it back by growing it,
// InitializeBall by restoring its scale at once.
void PlayerController::HideBall() {
    if (!ball) return;
    ball->DisableTrails();
    ball->GetTransform().SetPosition(kParkedPosition);
    ball->GetTransform().SetLocalScale(engine::Vector3(0.f));
    ball->EnableTrails();
    ball->DisableParticles(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
}

// Closing InGame first makes a repeated win event do nothing. With custom analytics the level
// still ends, but this report is left out.
void PlayerController::OnWinCurrentLevel(bool customAnalytics) {
    if (!InGame) return;
    InGame = false;
    if (customAnalytics) return;
    if (PlayerController* self = Instance()) self->StartRoutine(self->WinAnalyticsEvent());
}

// Waits 1.5 seconds of engine time, about 90 frames at 60 per second. Mode, counts and level name
// are read after the wait, not at the win.
engine::Routine PlayerController::WinAnalyticsEvent() {
    float elapsed = 0.f;
    while (elapsed < kWinReportDelay) {
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    GameModeController* mode = CurrentModeController();
    if (mode && mode->Mode() == GameMode::classic) {
        if (mode->LevelIndex() == 59) device::AttributionSdk::TrackEvent(attributionTokenLevel59);
        if (mode->LevelIndex() == 29) device::AttributionSdk::TrackEvent(attributionTokenLevel29);
    }
    // Looked up again after the wait; with no registered controller both counts go out as 0.
    PlayerController* self = Instance();
    EventParameters parameters;
    parameters.Add("ResetCount", self ? self->BallResetCount : 0);
    parameters.Add("FallCount", self ? self->BallFallCount : 0);
    parameters.Add("LevelPrefabName", LevelManager::CurrentLevelTemplateName);
    parameters.Add("GameMode", CurrentModeName());
    HyperCasualGameEvents::EndGameSuccess(1.f, std::move(parameters));
}
