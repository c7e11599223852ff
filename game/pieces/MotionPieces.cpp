/*
 * Drives small scene pieces from engine callbacks: a spin scaled by frame time, a chase in the
 * physics step, a line redrawn each frame between two transforms, and a draw queue set once in
 * Awake. Pieces that depend on another object or component do nothing while it is absent.
 */
#include "game/pieces/MotionPieces.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace {

const auto regRotator = engine::reflect::Register<Rotator, engine::Behaviour>("Rotator")
                            .Field("anglePerSecond", &Rotator::anglePerSecond);
const auto regFollower = engine::reflect::Register<Follower, engine::Behaviour>("Follower")
                             .Field("target", &Follower::target)
                             .Field("followSpeed", &Follower::followSpeed)
                             .Field("offset", &Follower::offset)
                             .Field("useDefaultOffset", &Follower::useDefaultOffset);
const auto regLine = engine::reflect::Register<DrawLine, engine::Behaviour>("DrawLine")
                         .Field("connectedObject", &DrawLine::connectedObject)
                         .Field("originConnection", &DrawLine::originConnection);
const auto regQueue = engine::reflect::Register<SetRenderQueue, engine::Behaviour>("SetRenderQueue")
                          .Field("queues", &SetRenderQueue::queues);

}  // namespace

void Rotator::Update() {
    engine::Transform& t = GetTransform();
    float angle = anglePerSecond * engine::Time::DeltaTime();
    // Multiplying on the right turns the piece in its own frame, so a tilted piece spins about its
    // tilted axis. At 360 per second, a frame of 0.02 s adds 7.2.
    t.SetLocalRotation(t.LocalRotation() * engine::math::AngleAxis(angle, engine::math::Up()));
}

void Follower::Start() {
    // Keeps the gap the two objects were placed with; useDefaultOffset selects it over the offset
    // field.
    if (target) _defaultOffset = GetTransform().Position() - target->Position();
}

void Follower::FixedUpdate() {
    if (!target) return;
    engine::Transform& t = GetTransform();
    engine::Vector3 goal = target->Position() + (useDefaultOffset ? _defaultOffset : offset);
    // Each step closes the followSpeed share of the remaining gap: at 0.5 and with a still target,
    // a gap of 8 becomes 4, then 2, then 1. No delta time enters, so changing the physics step
    // length changes the pace.
    t.SetPosition(engine::math::Lerp(t.Position(), goal, followSpeed));
}

void DrawLine::Awake() {
    line_ = GetComponent<engine::LineRenderer>();
    // Both points must exist before Update writes to indices 0 and 1.
    if (line_) line_->SetPositionCount(2);
}

void DrawLine::Update() {
    if (!line_ || !connectedObject || !originConnection) return;
    line_->SetPosition(0, connectedObject->Position());
    line_->SetPosition(1, originConnection->Position());
}

// A renderer carries one shared material here, so only the first queue can apply.
void SetRenderQueue::Awake() {
    auto* renderer = GetComponent<engine::Renderer>();
    if (!renderer || queues.empty()) return;
    if (engine::Material* material = renderer->SharedMaterial()) material->SetRenderQueue(queues[0]);
}
