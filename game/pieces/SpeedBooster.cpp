/*
 * Pushes the ball's rigidbody when the kind of zone contact matches triggerType. The three trigger
 * callbacks all go through TryBoost, which adds one to _count per push and stops at addForceCount.
 * The reset and lose events set the count back to zero.
 */
#include "game/pieces/SpeedBooster.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"

namespace {

const auto reg = engine::reflect::Register<SpeedBooster, engine::Behaviour>("SpeedBooster")
                     .Field("force", &SpeedBooster::force)
                     .Field("forceMode", &SpeedBooster::forceMode)
                     .Field("triggerType", &SpeedBooster::triggerType)
                     .Field("addForceCount", &SpeedBooster::addForceCount)
                     .Field("resetBallVelocityOnFirstTrigger", &SpeedBooster::resetBallVelocityOnFirstTrigger);

}  // namespace

// For its whole life, not only while enabled: a booster switched off by its level must
// still start the next attempt fresh.
void SpeedBooster::Awake() {
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] { _count = 0; });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) { _count = 0; });
}

// The handlers capture this, so they must be gone before the booster is.
void SpeedBooster::OnDestroy() { subscriptions_.Clear(); }

void SpeedBooster::OnTriggerEnter(engine::Collider& other) { TryBoost(other, TriggerType::OnZoneEnter); }
void SpeedBooster::OnTriggerStay(engine::Collider& other) { TryBoost(other, TriggerType::OnZoneStay); }
void SpeedBooster::OnTriggerExit(engine::Collider& other) { TryBoost(other, TriggerType::OnZoneExit); }

void SpeedBooster::TryBoost(engine::Collider& other, TriggerType contact) {
    // With OnZoneStay and addForceCount 3, the first three stay callbacks push and later ones
    // return here until the count is reset.
    if (contact != triggerType || _count >= addForceCount || !other.GetSceneObject().CompareTag("Ball")) return;
    engine::Rigidbody* body = other.AttachedRigidbody();
    if (!body) return;
    // Only the first push of an attempt drops the incoming speed; later pushes add to what the
    // ball already has.
    if (_count == 0 && resetBallVelocityOnFirstTrigger) body->SetVelocity(engine::Vector3(0.f));
    body->AddForce(GetTransform().Forward() * force, forceMode);
    // Reached only after a push, so a contact without a rigidbody uses up nothing.
    _count += 1;
}
