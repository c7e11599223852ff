#pragma once
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "game/basics/GameEvent.h"

namespace engine {
class Collider;
}

// A zone that pushes the ball along the zone's forward axis, at most addForceCount times
// per attempt at the level (a reset or a fall starts a new attempt).
class SpeedBooster : public engine::Behaviour {
public:
    // Which contact of the ball with the zone boosts.
    enum class TriggerType { OnZoneEnter = 0, OnZoneStay = 1, OnZoneExit = 2 };

    float force = 20.f;
    engine::ForceMode forceMode = engine::ForceMode::Impulse;
    TriggerType triggerType = TriggerType::OnZoneStay;
    int addForceCount = 1;
    bool resetBallVelocityOnFirstTrigger = true;

    int Count() const { return _count; }

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void TryBoost(engine::Collider& other, TriggerType contact);

    int _count = 0;
    GameEventSubscriptions subscriptions_;
};
