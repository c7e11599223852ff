/*
 * Drives the Bullet body held in BodyState on behalf of a scene component. The velocity, force and
 * torque setters run in a fixed order: SyncFields applies edited fields, kinematic bodies return
 * early, and the change is followed by waking the body. Moves work differently: they are only
 * recorded in BodyState, where Position and Rotation read them back. Enabling and disabling add
 * the component to and remove it from PhysicsWorld, while the BodyState lasts as long as the
 * component.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

namespace engine {

namespace {
const auto reg = reflect::Register<Rigidbody, Component>("engine.Rigidbody")
                     .Field("mass", &Rigidbody::mass)
                     .Field("drag", &Rigidbody::drag)
                     .Field("angularDrag", &Rigidbody::angularDrag)
                     .Field("useGravity", &Rigidbody::useGravity)
                     .Field("isKinematic", &Rigidbody::isKinematic)
                     .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
                     .Field("constraints", &Rigidbody::constraints);

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

BodyState::BodyState(Rigidbody& r) : owner(r), empty(std::make_unique<btEmptyShape>()) {
    // Mass 1 and the empty shape are placeholders that let the Bullet object exist before
    // registration. Bullet keeps a raw pointer to the shape, so `empty` must outlive `body`, which
    // the member order ensures.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, empty.get());
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&tag);
    // Rest comes sooner than the simulation's default thresholds would allow.
    body->setSleepingThresholds(0.05f, 0.05f);
    tag.rigidbody = &r;
    tag.body = this;
}
BodyState::~BodyState() = default;

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>(*this)) {}

// Also runs for a body that was never enabled or is already disabled, so Remove has to accept
// those. `state_` is still intact during the call.
Rigidbody::~Rigidbody() {
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().Remove(*this); }

Vector3 Rigidbody::Velocity() const { return Gl(state_->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& v) {
    PhysicsWorld::Get().SyncFields(*state_);
    if (isKinematic) return;
    // The linear factor scales each axis: with factor (1, 0, 1), a velocity of (2, 3, 4) becomes
    // (2, 0, 4).
    state_->body->setLinearVelocity(Bt(v) * state_->body->getLinearFactor());
    state_->body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const { return Gl(state_->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    PhysicsWorld::Get().SyncFields(*state_);
    if (isKinematic) return;
    btVector3 v = Bt(w) * state_->body->getAngularFactor();
    float maxW = std::max(0.f, maxAngularVelocity);
    // Shortens the vector but keeps its direction: with a limit of 7, (0, 14, 0) becomes (0, 7,
    // 0). A zero vector never passes the test, so normalized() is not called on one.
    if (v.length() > maxW) v = v.normalized() * maxW;
    state_->body->setAngularVelocity(v);
    state_->body->activate(true);
}

// Force and Acceleration accumulate in Bullet until a step uses them, whereas the other two modes
// alter the velocity at once. An impulse of 10 on mass 2 adds 5. The mass floor keeps that
// division finite.
void Rigidbody::AddForce(const Vector3& v, ForceMode mode) {
    PhysicsWorld::Get().SyncFields(*state_);
    if (isKinematic) return;
    btRigidBody& b = *state_->body;
    float m = std::max(mass, 1e-7f);
    btVector3 f = Bt(v);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        case ForceMode::Acceleration: b.applyCentralForce(f * m); break;
        case ForceMode::Impulse: b.setLinearVelocity(b.getLinearVelocity() + f / m * b.getLinearFactor()); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor()); break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(const Vector3& v, ForceMode mode) {
    PhysicsWorld::Get().SyncFields(*state_);
    if (isKinematic) return;
    btRigidBody& b = *state_->body;
    btVector3 t = Bt(v);
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        // Inverting the inverse inertia gives the inertia tensor, so the resulting angular
        // acceleration is `t` whatever the body's shape or mass.
        case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
    }
    b.activate(true);
}

// A second call before the step replaces the first target.
void Rigidbody::MovePosition(const Vector3& position) {
    state_->pendingPos = true;
    state_->movePos = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    state_->pendingRot = true;
    state_->moveRot = rotation;
}

Vector3 Rigidbody::Position() const { return state_->pendingPos ? state_->movePos : GetTransform().Position(); }
Quaternion Rigidbody::Rotation() const { return state_->pendingRot ? state_->moveRot : GetTransform().Rotation(); }

void Rigidbody::Sleep() {
    // Velocities are cleared first, or the body would resume its old motion when woken.
    state_->body->setLinearVelocity({0, 0, 0});
    state_->body->setAngularVelocity({0, 0, 0});
    if (!isKinematic) state_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!isKinematic) state_->body->activate(true);
}

bool Rigidbody::IsSleeping() const { return !isKinematic && !state_->body->isActive(); }

}  // namespace engine
