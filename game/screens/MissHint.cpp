/*
 * Times how long a launched ball has lain still and fades a hint in once that reaches restSeconds.
 * A launch starts the watch; a reset, fall, hole or level load ends it. Each of these goes through
 * Watch, which also clears the timer and hides the hint.
 */
#include "game/screens/MissHint.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/aiming/PlayerController.h"
#include "game/ball/Ball.h"
#include "game/basics/GameEvents.h"
#include "game/screens/GroupFade.h"

namespace {
const auto reg = engine::reflect::Register<MissHint, engine::Behaviour>("MissHint")
                     .Field("restSeconds", &MissHint::restSeconds)
                     .Field("fadeSeconds", &MissHint::fadeSeconds);

// Below this speed a launched ball counts as lying still: the course's friction lets a ball
// crawl for a long while, and a player reads a crawl this slow as a ball that has stopped.
constexpr float kRestSpeed = 0.3f;

// A missing player, ball or body, a ball not travelling or a kinematic body all count as not
// resting, so the timer in Update falls back to zero.
bool BallLiesStill() {
    PlayerController* player = PlayerController::Instance();
    Ball* ball = player ? player->ball.Get() : nullptr;
    const engine::Rigidbody* body = ball ? ball->Body() : nullptr;
    return ball && ball->IsTraveling && body && !body->isKinematic && glm::length(body->Velocity()) < kRestSpeed;
}
}  // namespace

void MissHint::Awake() {
    group_ = &engine::CanvasGroup::Ensure(GetSceneObject());
    // Set directly, without a fade, to agree with shown_ starting as false.
    group_->alpha = 0.f;
    group_->interactable = group_->blocksRaycasts = false;
}

void MissHint::OnEnable() {
    subscriptions_.Add(GameEvents::OnLaunchedBall, [this] { Watch(true); });
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] { Watch(false); });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) { Watch(false); });
    subscriptions_.Add(GameEvents::OnBallEnteredHole, [this](auto&&...) { Watch(false); });
    subscriptions_.Add(GameEvents::OnLoadedLevel, [this](auto&&...) { Watch(false); });
}

void MissHint::OnDisable() { subscriptions_.Clear(); }

void MissHint::Update() {
    if (!watching_ || shown_) return;
    // The rest must be unbroken: with restSeconds at 1, 0.6 s still, a short roll and another 0.6
    // s still do not show the hint.
    rested_ = BallLiesStill() ? rested_ + engine::Time::DeltaTime() : 0.f;
    if (rested_ >= restSeconds) SetShown(true);
}

void MissHint::Watch(bool on) {
    watching_ = on;
    rested_ = 0.f;
    SetShown(false);
}

void MissHint::SetShown(bool shown) {
    // Watch asks to hide on every event, mostly when nothing is shown; returning here avoids a
    // pointless fade.
    if (shown == shown_) return;
    shown_ = shown;
    if (engine::CanvasGroup* group = group_.Get()) FadeGroup(*group, shown ? 1.f : 0.f, fadeSeconds);
}
