/*
 * Hands a ball in the trigger zone over to the ball's own pull: entering starts it, and each stay
 * call moves the ball toward this object's current position.
 */
#include "game/holes/HoleSnappingController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/ball/Ball.h"

namespace {

const auto reg = engine::reflect::Register<HoleSnappingController, engine::Behaviour>("HoleSnappingController");

// Needs both the tag and the component on the collider's own object; other colliders give null and
// are ignored.
Ball* BallOf(engine::Collider& other) {
    engine::SceneObject& object = other.GetSceneObject();
    return object.CompareTag("Ball") ? object.GetComponent<Ball>() : nullptr;
}

}  // namespace

void HoleSnappingController::OnTriggerEnter(engine::Collider& other) {
    if (Ball* ball = BallOf(other)) ball->StartBeingSnappedToHole();
}

void HoleSnappingController::OnTriggerStay(engine::Collider& other) {
    if (Ball* ball = BallOf(other)) ball->MoveTowards(GetTransform().Position());
}
