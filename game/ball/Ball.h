#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/basics/GameEvent.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

// The one ball: a body the player launches. Its trigger contacts decide a level (hole,
// lose zone, star); near a hole the snapping zone pulls it toward the cup.
class Ball : public engine::Behaviour {
public:
    float appearTime = 0.15f;
    // Spin in radians per second for each unit of speed.
    float rotationSpeed = 3.f;
    float maxAngularVelocity = 14.f;
    int ballOnSurfaceLayer = 0;
    engine::Ref<engine::TrailRenderer> trailRenderer;
    engine::Ref<engine::ParticleSystem> trailParticleSystem;
    engine::ForceMode holeSnapForceMode = engine::ForceMode::Force;

    // Entry 0 is always the ball's own; the current skin's follow.
    std::vector<engine::Ref<engine::TrailRenderer>> TrailRenderers;
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleSystems;
    // In flight after a launch; while false, trigger contacts are ignored and aiming is open.
    bool IsTraveling = false;

    void AddForce(const engine::Vector3& force, engine::ForceMode mode);
    void StopPhysics();
    void ResetLayer();
    void Appear();
    // Back to full size at once, cutting any appear animation short.
    void RestoreScale();
    void EnableTrails();
    void DisableTrails();
    void EnableParticles();
    void DisableParticles(engine::ParticleSystemStopBehavior behavior);
    void StartBeingSnappedToHole();
    void MoveTowards(const engine::Vector3& position);

    bool IsBeingSnappedToHole() const { return _isBeingSnappedToHole; }
    engine::Rigidbody* Body() const { return body_.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void OnSkinChanged(const engine::Ref<engine::SceneObject>& model);
    void EnterHole(engine::Collider& other);

    engine::Ref<engine::Rigidbody> body_;
    engine::Vector3 _defaultScale{1.f};
    float _snapStrength = 0.f;
    bool _isBeingSnappedToHole = false;
    GameEventSubscriptions subscriptions_;
};
