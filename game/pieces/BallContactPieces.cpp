/*
 * Reacts only to objects tagged "Ball". Trigger callbacks rewrite the ball's layer on entry and
 * exit, while collision callbacks act on the piece's own side: the tile uses the rigidbody it
 * found at Start, the pin the one assigned to its rb field.
 */
#include "game/pieces/BallContactPieces.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Reflect.h"

namespace {

const auto regLayer = engine::reflect::Register<ChangeBallLayer, engine::Behaviour>("ChangeBallLayer")
                          .Field("layerOnEnter", &ChangeBallLayer::layerOnEnter)
                          .Field("layerOnExit", &ChangeBallLayer::layerOnExit);
const auto regFall = engine::reflect::Register<HexagoneFall, engine::Behaviour>("HexagoneFall");
const auto regPin = engine::reflect::Register<ExplodeBowling, engine::Behaviour>("ExplodeBowling")
                        .Field("forceBoom", &ExplodeBowling::forceBoom)
                        .Field("rb", &ExplodeBowling::rb);

bool IsBall(const engine::Collision& collision) {
    return collision.gameObject && collision.gameObject->CompareTag("Ball");
}

void SetLayerOfBall(engine::Collider& other, int layer) {
    if (other.GetSceneObject().CompareTag("Ball")) other.GetSceneObject().SetLayer(layer);
}

}  // namespace

void ChangeBallLayer::OnTriggerEnter(engine::Collider& other) { SetLayerOfBall(other, layerOnEnter); }
void ChangeBallLayer::OnTriggerExit(engine::Collider& other) { SetLayerOfBall(other, layerOnExit); }

void HexagoneFall::Start() { body_ = GetComponent<engine::Rigidbody>(); }

void HexagoneFall::OnCollisionEnter(engine::Collision& collision) {
    // Clearing the kinematic flag hands the tile over to the simulation. Later touches change
    // nothing more, and a tile without a rigidbody stays put.
    if (IsBall(collision) && body_) body_->isKinematic = false;
}

void ExplodeBowling::OnCollisionEnter(engine::Collision& collision) {
    if (!IsBall(collision) || !rb || forceBoom == 0.f) return;
    // The speed the ball came in with: the contact's relative velocity is taken before the
    // step that slowed it, and the pin stands still until hit.
    float ballSpeed = glm::length(collision.relativeVelocity);
    // This vector is not normalised, so the distance between the centres scales the push too. With
    // centres 0.5 apart, ball speed 6 and forceBoom 2, the impulse is 0.5 * 6 / 2 = 1.5; a larger
    // forceBoom weakens it.
    engine::Vector3 away = GetTransform().Position() - collision.gameObject->GetTransform().Position();
    rb->AddForce(away * ballSpeed / forceBoom, engine::ForceMode::Impulse);
}
