/*
 * Announces a camera move when the ball enters the zone: the camera, duration and curve go out
 * through OnTriggerCameraPosition, and nothing here moves the view itself.
 */
#include "game/pieces/TriggerToCamera.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Codecs.h"
#include "engine/reflect/Reflect.h"
#include "game/aiming/PlayerController.h"
#include "game/basics/GameEvents.h"

namespace {

const auto reg = engine::reflect::Register<TriggerToCamera, engine::Behaviour>("TriggerToCamera")
                     .Field("cam", &TriggerToCamera::cam)
                     .Field("transitionTime", &TriggerToCamera::transitionTime)
                     .Field("transitionCurve", &TriggerToCamera::transitionCurve);
const auto regMarker = engine::reflect::Register<TriggerToCameraPosition, engine::Behaviour>("TriggerToCameraPosition");

}  // namespace

void TriggerToCamera::Awake() {
    if (cam) cam->SetEnabled(false);
}

void TriggerToCamera::OnTriggerEnter(engine::Collider& other) {
    // An entry made while InGame is false is dropped, not remembered for when play begins.
    if (!other.GetSceneObject().CompareTag("Ball") || !PlayerController::InGame) return;
    GameEvents::OnTriggerCameraPosition.Raise(cam, transitionTime, transitionCurve);
}
