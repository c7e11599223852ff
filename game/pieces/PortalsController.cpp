/*
 * Carries the ball from the entered trigger to portalOut and gives it back its speed, either
 * unchanged or turned along outDirection. OnTriggerEnter does this in one call, in a fixed order:
 * read the velocity, switch the effects off, move, switch them on, write the velocity. It also
 * points ball, body_ and trail_ at the object that entered, and Update then disables that trail
 * component every frame.
 */
#include "game/pieces/PortalsController.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

namespace {

const auto reg = engine::reflect::Register<PortalsController, engine::Behaviour>("PortalsController")
                     .Field("ball", &PortalsController::ball)
                     .Field("portalOut", &PortalsController::portalOut)
                     .Field("outDirection", &PortalsController::outDirection)
                     .Field("oriented", &PortalsController::oriented);

void SetObjectActive(engine::Component* component, bool active) {
    // Accepts null, so a ball without particles or a trail passes through the same steps.
    if (component) component->GetSceneObject().SetActive(active);
}

}  // namespace

void PortalsController::Start() {
    if (!ball) return;
    trail_ = ball->GetComponent<engine::TrailRenderer>();
    if (!trail_) return;
    trail_->SetEnabled(false);
    trail_->GetSceneObject().SetActive(false);
}

void PortalsController::Update() {
    if (trail_) trail_->SetEnabled(false);
}

void PortalsController::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& object = other.GetSceneObject();
    if (!object.CompareTag("Ball") || !portalOut) return;
    ball = &object;
    body_ = other.AttachedRigidbody();
    engine::Vector3 velocity = body_ ? body_->Velocity() : engine::Vector3(0.f);
    magnitudeBall = glm::length(velocity);
    particles_ = object.GetComponentInChildren<engine::ParticleSystem>();
    trail_ = object.GetComponent<engine::TrailRenderer>();
    SetObjectActive(particles_.Get(), false);
    SetObjectActive(trail_.Get(), false);
    object.GetTransform().SetPosition(portalOut->GetTransform().Position());
    // The length of outDirection scales the exit speed: a ball at speed 5 leaves at (0, 0, 5) for
    // (0, 0, 1), but at twice that speed for (0, 0, 2).
    if (oriented) velocity = outDirection * magnitudeBall;
    SetObjectActive(particles_.Get(), true);
    SetObjectActive(trail_.Get(), true);
    // Switching the ball's object off and on may restart its body, so the velocity is put
    // back after the jump rather than trusted to survive it.
    if (body_) body_->SetVelocity(velocity);
}
