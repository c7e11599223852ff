#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
class Collider;
}

// A portal: the ball that enters leaves at portalOut, with its speed along outDirection
// when oriented. Its trail and particles are switched off across the jump so no streak
// crosses the course.
class PortalsController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> ball;
    engine::Ref<engine::SceneObject> portalOut;
    engine::Vector3 outDirection{0.f, 0.f, 1.f};
    bool oriented = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::Rigidbody> body_;
    float magnitudeBall = 0.f;
    engine::Ref<engine::ParticleSystem> particles_;
    engine::Ref<engine::TrailRenderer> trail_;
};
