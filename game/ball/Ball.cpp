/*
 * Moves the ball and turns its trigger contacts into game events. A launch goes through AddForce,
 * FixedUpdate sets the spin from the velocity, and near a hole StartBeingSnappedToHole must come
 * before MoveTowards has any effect. Contacts count only in play and in flight. PlayerController
 * sets IsTraveling at launch and clears it on resets, while EnterHole clears it when the ball is
 * in.
 */
#include "game/ball/Ball.h"

#include <glm/geometric.hpp>

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/aiming/PlayerController.h"
#include "game/basics/GameEvents.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/pieces/Collectible.h"

namespace {

const auto reg = engine::reflect::Register<Ball, engine::Behaviour>("Ball")
                     .Field("appearTime", &Ball::appearTime)
                     .Field("rotationSpeed", &Ball::rotationSpeed)
                     .Field("maxAngularVelocity", &Ball::maxAngularVelocity)
                     .Field("ballOnSurfaceLayer", &Ball::ballOnSurfaceLayer)
                     .Field("trailRenderer", &Ball::trailRenderer)
                     .Field("trailParticleSystem", &Ball::trailParticleSystem)
                     .Field("holeSnapForceMode", &Ball::holeSnapForceMode);

// Drops the ball into the cup so it does not roll over the far rim.
const engine::Vector3 kHoleDrop{0.f, -15.f, 0.f};

// Dividing a near-zero vector by its length would give NaN or a wild direction, so it becomes
// zero.
engine::Vector3 NormalizedOrZero(const engine::Vector3& v) {
    float length = glm::length(v);
    return length > 1e-6f ? v / length : engine::Vector3(0.f);
}

// Appends the active components of a skin model (itself and its children) after entry 0.
template <class T>
void KeepOwnAndAdd(std::vector<engine::Ref<T>>& list, engine::SceneObject* model) {
    // The last skin's entries go first, so skins do not pile up; a null model leaves just the
    // ball's own.
    if (list.size() > 1) list.resize(1);
    if (!model) return;
    for (T* found : model->GetComponentsInChildren<T>(false))
        if (found->IsActiveAndEnabled()) list.emplace_back(found);
}

}  // namespace

// The scale is saved before Appear or HideBall can shrink the ball, because Appear and
// RestoreScale both return to it.
void Ball::Awake() {
    body_ = GetComponent<engine::Rigidbody>();
    if (body_) body_->maxAngularVelocity = maxAngularVelocity;
    _defaultScale = GetTransform().LocalScale();
    TrailRenderers = {trailRenderer};
    ParticleSystems = {trailParticleSystem};
}

void Ball::OnEnable() {
    subscriptions_.Add(GameEvents::OnSkinChanged,
                       [this](engine::Ref<engine::SceneObject> model) { OnSkinChanged(model); });
}

void Ball::OnDisable() { subscriptions_.Clear(); }

// Replaces the spin physics gave the body with one that looks like rolling. A velocity of (0, 0,
// 2) gives axis (1, 0, 0) and 3 * 2 = 6 radians per second. Straight up or down, the cross product
// is zero and so is the spin.
void Ball::FixedUpdate() {
    if (!body_) return;
    engine::Vector3 v = body_->Velocity();
    engine::Vector3 axis = NormalizedOrZero(glm::cross(engine::math::Up(), v));
    body_->SetAngularVelocity(axis * (rotationSpeed * glm::length(v)));
}

void Ball::AddForce(const engine::Vector3& force, engine::ForceMode mode) {
    if (!body_) return;
    // A kinematic body ignores forces, and StopPhysics leaves it kinematic, so this must come
    // first.
    body_->isKinematic = false;
    body_->AddForce(force, mode);
}

// Freezes the body until the next AddForce and ends any pull toward a hole.
void Ball::StopPhysics() {
    if (body_) body_->isKinematic = true;
    _isBeingSnappedToHole = false;
}

void Ball::ResetLayer() {
    GetSceneObject().SetLayer(ballOnSurfaceLayer);
    _isBeingSnappedToHole = false;
}

// An older scale animation is stopped first, or the two would fight over the size.
void Ball::Appear() {
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(t);
    t.SetLocalScale(engine::Vector3(0.f));
    engine::Tweens::LocalScale(t, _defaultScale, appearTime).SetEase(engine::Ease::OutCubic);
}

void Ball::RestoreScale() {
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(t);
    t.SetLocalScale(_defaultScale);
}

void Ball::EnableTrails() {
    for (auto& trail : TrailRenderers)
        if (trail) {
            // Without the clear, a trail enabled after a move would draw a line from the old
            // place.
            trail->Clear();
            trail->SetEnabled(true);
        }
}

void Ball::DisableTrails() {
    for (auto& trail : TrailRenderers)
        if (trail) trail->SetEnabled(false);
}

void Ball::EnableParticles() {
    for (auto& particles : ParticleSystems)
        if (particles) particles->Play();
}

void Ball::DisableParticles(engine::ParticleSystemStopBehavior behavior) {
    for (auto& particles : ParticleSystems)
        if (particles) particles->Stop(true, behavior);
}

// Repeated calls change nothing until the pull ends, so the strength is read once per approach.
// With no level loaded it is 16.
void Ball::StartBeingSnappedToHole() {
    if (_isBeingSnappedToHole) return;
    _isBeingSnappedToHole = true;
    _snapStrength = LevelManager::CurrentLevel ? LevelManager::CurrentLevel->holeSnappingStrength : 16.f;
}

// The pull has the same strength at any distance: from the origin toward (3, 0, 4) at strength 16
// it is (9.6, 0, 12.8).
void Ball::MoveTowards(const engine::Vector3& position) {
    if (!_isBeingSnappedToHole || !body_) return;
    body_->AddForce(NormalizedOrZero(position - GetTransform().Position()) * _snapStrength, holeSnapForceMode);
}

void Ball::OnTriggerEnter(engine::Collider& other) {
    if (!PlayerController::InGame || !IsTraveling || LevelManager::InTransition) return;
    engine::SceneObject& object = other.GetSceneObject();
    if (object.CompareTag("Collectible"))
        if (auto* star = object.GetComponent<Collectible>()) star->OnTrigger();
    if (object.CompareTag("HoleVictory")) EnterHole(other);
    if (object.CompareTag("Lose")) GameEvents::OnBallEnteredLoseTrigger.Raise(GetTransform().Position());
}

// The pull ends first so that it does not work against the drop. Without a HoleController no event
// is raised and the ball still counts as travelling.
void Ball::EnterHole(engine::Collider& other) {
    _isBeingSnappedToHole = false;
    if (body_) body_->AddForce(kHoleDrop, engine::ForceMode::VelocityChange);
    auto* hole = other.GetSceneObject().GetComponentInParent<HoleController>();
    if (!hole) {
        engine::Debug::LogError(other.GetSceneObject().Name() + " should have a HoleController component.");
        return;
    }
    // Cleared before the event, so listeners find the ball landed and later contacts are ignored.
    IsTraveling = false;
    GameEvents::OnBallEnteredHole.Raise(engine::Ref<HoleController>(hole));
}

void Ball::OnSkinChanged(const engine::Ref<engine::SceneObject>& model) {
    KeepOwnAndAdd(TrailRenderers, model.Get());
    KeepOwnAndAdd(ParticleSystems, model.Get());
}
