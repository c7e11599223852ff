#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

bool gAlive = false;
std::unique_ptr<PhysicsWorld>& Slot() {
    static std::unique_ptr<PhysicsWorld> world;
    return world;
}
// Scenes are torn down first (order -100), so the world is empty when it goes. The next
// one is made on first use: building a world is costly, and most runs of the harness
// never touch physics.
StaticReset physicsReset([] { Slot().reset(); });
const int physicsSystem = Runtime::AddSystem(Phase::FixedStep, [] {
    if (Slot()) Slot()->Step(Time::FixedDeltaTime());
});

// A trigger counts as touched when shapes overlap. A contact counts while the simulation
// keeps its points (it drops them past its breaking distance), so a rolling ball's small
// hops do not flicker Enter and Exit.
constexpr float kTriggerTouch = 0.f;
constexpr int kContactGraceSteps = 1;
constexpr int kPooledPairs = 128;

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(Bt(q), Bt(p)); }

BodyTag* TagOf(const btCollisionObject* o) { return o ? static_cast<BodyTag*>(o->getUserPointer()) : nullptr; }

// The layer matrix decides, and pairs of two static objects never need testing.
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        BodyTag* a = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        BodyTag* b = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b || (!a->rigidbody && !b->rigidbody)) return false;
        if (a->rigidbody && a->rigidbody == b->rigidbody) return false;
        return !(PhysicsWorld::Get().ignore[a->layer] & (1u << b->layer));
    }
};

const PhysicMaterial& MaterialOf(const Collider* c) {
    static const PhysicMaterial fallback;
    PhysicMaterial* m = c ? c->sharedMaterial.Get() : nullptr;
    return m ? *m : fallback;
}

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    auto& world = PhysicsWorld::Get();
    const auto& m0 = MaterialOf(world.ColliderOf(w0->getCollisionObject(), index0));
    const auto& m1 = MaterialOf(world.ColliderOf(w1->getCollisionObject(), index1));
    cp.m_combinedFriction =
        PhysicMaterial::Combine(m0.dynamicFriction, m1.dynamicFriction, m0.frictionCombine, m1.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(m0.bounciness, m1.bounciness, m0.bounceCombine, m1.bounceCombine);
    return true;
}

Vector3 SafeScale(const Vector3& s) {
    constexpr float kMin = 1e-4f;
    return {std::max(std::abs(s.x), kMin), std::max(std::abs(s.y), kMin), std::max(std::abs(s.z), kMin)};
}

// Drag as a per-second damping fraction with the same effect per fixed step as
// v *= 1 / (1 + drag * dt).
float DampingOf(float drag) {
    float dt = std::max(Time::FixedDeltaTime(), 1e-4f);
    if (drag <= 0) return 0.f;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

// Who hears of a contact, taken before the first call: a callback may add or destroy
// components. Held on the stack for the usual handful, since this runs for every pair at
// every step.
class Receivers {
public:
    void Add(const SceneObject& o) {
        for (auto& comp : o.Components()) {
            if (count_ < kInline) inline_[count_] = comp.get();
            else more_.emplace_back(comp.get());
            ++count_;
        }
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (size_t i = 0; i < count_; ++i) {
            const Ref<Component>& t = i < kInline ? inline_[i] : more_[i - kInline];
            if (Component* comp = t.Get(); comp && comp->IsActiveAndEnabled()) fn(*comp);
        }
    }

private:
    static constexpr size_t kInline = 16;
    std::array<Ref<Component>, kInline> inline_;
    std::vector<Ref<Component>> more_;
    size_t count_ = 0;
};

template <class Fn>
void ForReceivers(Collider& c, Fn&& fn) {
    Receivers targets;
    targets.Add(c.GetSceneObject());
    Rigidbody* rb = c.AttachedRigidbody();
    if (rb && &rb->GetSceneObject() != &c.GetSceneObject()) targets.Add(rb->GetSceneObject());
    targets.ForEach(fn);
}

}  // namespace

// ---- lifetime ------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Get() {
    auto& w = Slot();
    if (!w) w = std::make_unique<PhysicsWorld>();
    return *w;
}
bool PhysicsWorld::Alive() { return gAlive; }

PhysicsWorld::PhysicsWorld() {
    (void)physicsSystem;
    // Bullet fills its pools' free lists at once, touching every page: 4,096 contact
    // manifolds and algorithms by default (4 MB, most of a start's page faults). A course
    // keeps a few dozen pairs in contact; past the pools Bullet allocates from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(Bt(gravity));
    // Every pose we hand over comes with its own AABB update, so Bullet need not redo the
    // boxes of objects nothing moved (all the statics) at every step.
    world_->setForceUpdateAllAabbs(false);
    Transform::SetChangeHook(&PhysicsWorld::TransformChanged);
    filter_ = std::make_unique<LayerFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    gContactAddedCallback = &CombineMaterials;
    gAlive = true;
}

PhysicsWorld::~PhysicsWorld() {
    gAlive = false;
    // Components that outlive a reset must not reach back into a dead world.
    for (auto* c : colliders_) {
        if (c->State().object) world_->removeCollisionObject(c->State().object.get());
        c->State().registered = false;
        c->State().body = nullptr;
    }
    for (auto* rb : bodies_) {
        if (rb->State().inWorld) world_->removeRigidBody(rb->State().body.get());
        rb->State().inWorld = rb->State().registered = false;
    }
    world_.reset();
    gAlive = Slot() != nullptr && Slot().get() != this;
}

void PhysicsWorld::LoadSettings() {
    if (settingsLoaded) return;
    settingsLoaded = true;
    layerNames = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    layerNames.resize(32);
    LayerCollisionMatrix* m = nullptr;
    try {
        m = Resources::Load<LayerCollisionMatrix>("Physics/LayerCollisionMatrix");
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Layer collision matrix ignored: ") + e.what());
    }
    if (!m) return;
    for (size_t i = 0; i < m->layerNames.size() && i < 32; ++i)
        if (!m->layerNames[i].empty()) layerNames[i] = m->layerNames[i];
    for (auto& pair : m->ignoredPairs) {
        if (pair.size() != 2 || pair[0] < 0 || pair[0] > 31 || pair[1] < 0 || pair[1] > 31) {
            Debug::LogError("Layer collision matrix: ignored pairs need two layers in 0..31");
            continue;
        }
        ignore[pair[0]] |= 1u << pair[1];
        ignore[pair[1]] |= 1u << pair[0];
    }
}

// ---- registration --------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    LoadSettings();
    auto& s = c.State();
    if (s.registered) return;
    s.registered = true;
    s.posed = false;
    s.order = nextOrder_++;
    colliders_.push_back(&c);
    MarkDirty(c);
    // The owning body picks the collider up at its next sync.
    if (Rigidbody* rb = c.AttachedRigidbody()) rb->State().compoundDirty = true;
}

void PhysicsWorld::Remove(Collider& c, bool withEvents) {
    auto& s = c.State();
    if (!s.registered) return;
    s.registered = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    if (s.dirty) dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), &c), dirty_.end());
    if (s.everyStep) everyStepStale_ = true;
    s.dirty = s.everyStep = false;
    if (s.object) {
        world_->removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (s.body) {
        BodyState& b = *s.body;
        s.body = nullptr;
        RebuildCompound(b);  // now, because the shape dies with the collider
    }
    s.shape.reset();
    s.key.clear();
    std::vector<Pair> ended;
    for (auto it = current_.begin(); it != current_.end();) {
        if (it->second.a == &c || it->second.b == &c) {
            ended.push_back(std::move(it->second));
            it = current_.erase(it);
        } else {
            ++it;
        }
    }
    if (!withEvents) return;
    for (auto& p : ended) Deliver(p, 2);
}

void PhysicsWorld::Add(Rigidbody& rb) {
    LoadSettings();
    auto& b = rb.State();
    if (b.registered) return;
    b.registered = true;
    b.posed = false;
    b.compoundDirty = true;
    bodies_.push_back(&rb);
    ++bodiesVersion_;
    // Colliders that were static until now move into the body at the next sync.
    for (auto* c : colliders_) c->State().key.clear();
    MarkAllDirty();
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    auto& b = rb.State();
    if (!b.registered) return;
    b.registered = false;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
    ++bodiesVersion_;
    RemoveBodyFromWorld(b);
    for (auto* c : colliders_) {
        auto& s = c->State();
        if (s.body == &b) s.body = nullptr;
        if (s.tag.rigidbody == &rb) s.tag.rigidbody = nullptr;
        s.key.clear();
    }
    MarkAllDirty();
    b.children.clear();
    b.compound.reset();
    b.body->setCollisionShape(b.empty.get());
}

void PhysicsWorld::MarkDirty(Collider& c) {
    auto& s = c.State();
    if (!s.registered || s.dirty) return;
    s.dirty = true;
    dirty_.push_back(&c);
}

void PhysicsWorld::MarkAllDirty() {
    for (auto* c : colliders_) MarkDirty(*c);
}

// Only marked objects can have resting colliders at or below them, so the walk stops at
// the first unmarked one.
void PhysicsWorld::MarkSubtreeDirty(SceneObject& o) {
    if (!o.GetTransform().watched) return;
    for (auto& comp : o.Components())
        if (auto* c = ComponentTypes::Cast<Collider>(*comp)) MarkDirty(*c);
    for (size_t i = 0, n = o.ChildCount(); i < n; ++i) MarkSubtreeDirty(*o.Child(i));
}

// Stays installed for the process: marks outlive a world, and without one nothing listens.
void PhysicsWorld::TransformChanged(Transform& t) {
    if (Slot()) Slot()->MarkSubtreeDirty(t.GetSceneObject());
}

// A resting collider hears of changes above it through its ancestors' marks. The whole
// chain, every time: a marked object may just have moved under an unmarked parent.
void PhysicsWorld::Watch(Transform& t) {
    for (Transform* p = &t; p; p = p->Parent()) p->watched = true;
}

void PhysicsWorld::NoteEveryStep(ColliderState& s) {
    bool every = s.body || s.tag.rigidbody || s.owner.ShapeFollowsOutsideData();
    if (!every) Watch(s.owner.GetTransform());
    if (every == s.everyStep) return;
    s.everyStep = every;
    everyStepStale_ = true;
}

// The step's colliders in registration order, the order a full pass over all of them
// would have reached the simulation in.
void PhysicsWorld::GatherColliders() {
    if (everyStepStale_) {
        everyStepStale_ = false;
        everyStep_.clear();
        for (auto* c : colliders_)
            if (c->State().everyStep) everyStep_.push_back(c);
    }
    auto byOrder = [](const Collider* a, const Collider* b) { return a->State().order < b->State().order; };
    std::sort(dirty_.begin(), dirty_.end(), byOrder);
    syncColliders_.clear();
    std::merge(everyStep_.begin(), everyStep_.end(), dirty_.begin(), dirty_.end(), std::back_inserter(syncColliders_),
               byOrder);
    syncColliders_.erase(std::unique(syncColliders_.begin(), syncColliders_.end()), syncColliders_.end());
    for (auto* c : dirty_) c->State().dirty = false;
    dirty_.clear();
}

void PhysicsWorld::AddBodyToWorld(BodyState& b) {
    if (b.inWorld) return;
    world_->addRigidBody(b.body.get());
    b.inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    BodyTag* t = TagOf(o);
    if (!t) return nullptr;
    if (t->collider) return t->collider;
    if (!t->body || t->body->children.empty()) return nullptr;
    size_t i = childIndex >= 0 && static_cast<size_t>(childIndex) < t->body->children.size() ? childIndex : 0;
    return t->body->children[i];
}

void PhysicsWorld::RefreshPairs() {
    auto& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
}

// ---- sync ----------------------------------------------------------------------------

bool PhysicsWorld::Unchanged(ColliderState& s) {
    Collider& c = s.owner;
    if (!s.object || s.body || !s.posed || !s.transform) return false;
    if (bodiesVersion_ != s.syncedBodies || c.isTrigger != s.syncedTrigger ||
        Runtime::StructureVersion() != s.syncedStructure || s.transform->PoseVersion() != s.syncedPose ||
        c.GetSceneObject().Layer() != s.tag.layer || c.LocalCenter() != s.syncedCenter)
        return false;
    s.scratch.clear();
    c.ShapeKey(s.scratch);
    return s.scratch == s.shapeKey;
}

void PhysicsWorld::NoteSynced(ColliderState& s) {
    Collider& c = s.owner;
    s.transform = &c.GetTransform();
    s.syncedPose = s.transform->PoseVersion();
    s.syncedStructure = Runtime::StructureVersion();
    s.syncedBodies = bodiesVersion_;
    s.syncedTrigger = c.isTrigger;
    s.syncedCenter = c.LocalCenter();
    s.shapeKey.clear();
    c.ShapeKey(s.shapeKey);
}

void PhysicsWorld::SyncCollider(ColliderState& s) {
    // Most of a course never moves: a collider of its own whose pose, hierarchy, carrying
    // body, shape, trigger flag and layer are as the last sync left them needs nothing.
    if (Unchanged(s)) return;
    Collider& c = s.owner;
    Transform& t = c.GetTransform();
    Rigidbody* rb = c.AttachedRigidbody();
    if (rb && !rb->State().registered) rb = nullptr;
    Vector3 scale = SafeScale(t.LossyScale());
    // Colliders on a moving body come here at every step: the key is built in place.
    std::vector<float>& key = s.scratch;
    key.clear();
    c.ShapeKey(key);
    key.insert(key.end(), {scale.x, scale.y, scale.z, c.isTrigger ? 1.f : 0.f, rb ? 1.f : 0.f});
    bool rebuilt = key != s.key || !s.shape;
    if (rebuilt) {
        if (s.shape) retired_.push_back(std::move(s.shape));
        s.shape = c.BuildShape(scale);
        s.key = key;
    }
    Vector3 pos = t.TransformPoint(c.LocalCenter());
    Quaternion rot = t.Rotation();
    int layer = c.GetSceneObject().Layer();

    if (rb && !c.isTrigger) {
        if (s.object) {
            world_->removeCollisionObject(s.object.get());
            retiredObjects_.push_back(std::move(s.object));
        }
        BodyState& b = rb->State();
        Transform& bt = rb->GetTransform();
        Quaternion inv = glm::inverse(bt.Rotation());
        Vector3 offPos = inv * (pos - bt.Position());
        Quaternion offRot = inv * rot;
        if (s.body != &b || rebuilt || offPos != s.offsetPos || offRot != s.offsetRot) {
            if (s.body && s.body != &b) s.body->compoundDirty = true;
            s.body = &b;
            s.offsetPos = offPos;
            s.offsetRot = offRot;
            b.compoundDirty = true;
        }
        return;
    }
    if (s.body) {
        s.body->compoundDirty = true;
        s.body = nullptr;
    }
    bool created = false;
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserPointer(&s.tag);
        created = true;
    }
    s.tag.collider = &c;
    s.tag.rigidbody = rb;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Triggers riding on a body are moved by us, like kinematic objects; they must stay
    // awake so pairs against sleeping or static objects are still tested.
    flags |= rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    s.object->setCollisionFlags(flags);
    if (rb) s.object->forceActivationState(DISABLE_DEACTIVATION);
    if (rebuilt) s.object->setCollisionShape(s.shape.get());
    bool moved = !s.posed || pos != s.lastPos || rot != s.lastRot;
    if (moved) {
        s.object->setWorldTransform(Pose(pos, rot));
        s.lastPos = pos;
        s.lastRot = rot;
        s.posed = true;
    }
    if (created) {
        s.tag.layer = layer;
        world_->addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    } else if (layer != s.tag.layer || rebuilt) {
        s.tag.layer = layer;
        world_->refreshBroadphaseProxy(s.object.get());
    } else if (moved) {
        world_->updateSingleAabb(s.object.get());
    }
    NoteSynced(s);
}

void PhysicsWorld::SyncFields(BodyState& b) {
    Rigidbody& rb = b.owner;
    btRigidBody& body = *b.body;
    int kinematic = rb.isKinematic ? 1 : 0;
    int gravityOn = rb.useGravity ? 1 : 0;
    bool massChanged = rb.mass != b.mass || kinematic != b.kinematic;
    if (kinematic != b.kinematic) {
        bool was = b.inWorld;
        RemoveBodyFromWorld(b);
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags | (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0) |
                               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        if (kinematic) {
            body.setLinearVelocity({0, 0, 0});
            body.setAngularVelocity({0, 0, 0});
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        b.kinematic = kinematic;
        b.gravity = -1;
        if (was) AddBodyToWorld(b);
    }
    if (massChanged) {
        b.mass = rb.mass;
        if (!b.compoundDirty) RebuildCompound(b);  // recomputes mass and inertia
    }
    if (gravityOn != b.gravity) {
        b.gravity = gravityOn;
        int flags = body.getFlags();
        body.setFlags(gravityOn ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(gravityOn && !kinematic ? Bt(gravity) : btVector3(0, 0, 0));
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(DampingOf(rb.drag), DampingOf(rb.angularDrag));
    }
    if (rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        int c = rb.constraints;
        auto axis = [c](int bit) { return (c & bit) ? 0.f : 1.f; };
        body.setLinearFactor({axis(FreezePositionX), axis(FreezePositionY), axis(FreezePositionZ)});
        body.setAngularFactor({axis(FreezeRotationX), axis(FreezeRotationY), axis(FreezeRotationZ)});
    }
}

void PhysicsWorld::RebuildCompound(BodyState& b) {
    b.compoundDirty = false;
    b.children.clear();
    for (auto* c : colliders_)
        if (c->State().body == &b && c->State().shape) b.children.push_back(c);
    bool was = b.inWorld;
    RemoveBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(b.children.size() > 1);
    for (auto* c : b.children)
        compound->addChildShape(Pose(c->State().offsetPos, c->State().offsetRot), c->State().shape.get());
    btRigidBody& body = *b.body;
    // One centred collider is used as the body's shape itself: swept motion only works on
    // convex shapes, and its own inertia is exact (a ball rolls as a ball).
    bool direct = b.children.size() == 1 && b.children[0]->State().offsetPos == Vector3(0) &&
                  b.children[0]->State().offsetRot == Quaternion(1, 0, 0, 0);
    btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                              : direct           ? b.children[0]->State().shape.get()
                                                 : compound.get();
    body.setCollisionShape(shape);
    b.compound = std::move(compound);

    float mass = b.owner.isKinematic ? 0.f : std::max(b.owner.mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        // Children share the mass; each adds its own inertia plus its offset's.
        float share = mass / std::max<size_t>(1, b.children.size());
        for (auto* c : b.children) {
            btVector3 local;
            c->State().shape->calculateLocalInertia(share, local);
            Vector3 d = c->State().offsetPos;
            inertia += local + btVector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y) * share;
        }
        if (b.children.empty()) inertia = btVector3(1, 1, 1) * mass;
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    // A struck ball covers more than its own size in one step; sweeping it keeps it from
    // passing through thin walls.
    if (mass > 0 && !b.children.empty()) {
        btVector3 centre;
        btScalar radius;
        shape->getBoundingSphere(centre, radius);
        body.setCcdMotionThreshold(radius * 0.5f);
        body.setCcdSweptSphereRadius(radius * 0.5f);
    } else {
        body.setCcdMotionThreshold(0);
    }
    // A body without colliders stays out of the simulation until it gets one.
    (void)was;
    if (b.registered && !b.children.empty()) AddBodyToWorld(b);
}

void PhysicsWorld::SyncBody(BodyState& b) {
    SyncFields(b);
    if (b.compoundDirty) RebuildCompound(b);
    Transform& t = b.owner.GetTransform();
    if (b.pendingPos || b.pendingRot) {
        Vector3 p = b.pendingPos ? b.movePos : t.Position();
        Quaternion q = b.pendingRot ? b.moveRot : t.Rotation();
        b.pendingPos = b.pendingRot = false;
        t.SetPositionAndRotation(p, q);
    }
    Vector3 pos = t.Position();
    Quaternion rot = t.Rotation();
    int layer = b.owner.GetSceneObject().Layer();
    if (layer != b.tag.layer) {
        b.tag.layer = layer;
        if (b.inWorld) world_->refreshBroadphaseProxy(b.body.get());
    }
    if (b.posed && pos == b.lastPos && rot == b.lastRot) return;
    btTransform pose = Pose(pos, rot);
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its previous pose as the interpolation pose: the step derives
    // its velocity from the two, so what it pushes feels the motion.
    if (!b.owner.isKinematic || !b.posed) b.body->setInterpolationWorldTransform(pose);
    if (b.inWorld) world_->updateSingleAabb(b.body.get());
    if (b.posed) b.body->activate(true);
    b.lastPos = pos;
    b.lastRot = rot;
    b.posed = true;
}

void PhysicsWorld::Push() {
    LoadSettings();
    // Bodies first, so colliders measure their offsets from where the body now stands.
    syncBodies_.assign(bodies_.begin(), bodies_.end());
    for (auto* rb : syncBodies_) SyncBody(rb->State());
    GatherColliders();
    for (auto* c : syncColliders_) {
        SyncCollider(c->State());
        NoteEveryStep(c->State());
    }
    for (auto* rb : syncBodies_)
        if (rb->State().compoundDirty) RebuildCompound(rb->State());
    retired_.clear();
    retiredObjects_.clear();
}

void PhysicsWorld::Pull() {
    for (auto* rb : bodies_) {
        BodyState& b = rb->State();
        if (!b.inWorld || rb->isKinematic) continue;
        btRigidBody& body = *b.body;
        btVector3 w = body.getAngularVelocity();
        float maxW = std::max(0.f, rb->maxAngularVelocity);
        if (w.length() > maxW) body.setAngularVelocity(w.normalized() * maxW);
        if (!body.isActive()) continue;
        const btTransform& pose = body.getWorldTransform();
        Transform& t = rb->GetTransform();
        t.SetPositionAndRotation(Gl(pose.getOrigin()), Gl(pose.getRotation()));
        // What the transform reports back, so rounding through parents is not a move.
        b.lastPos = t.Position();
        b.lastRot = t.Rotation();
    }
}

void PhysicsWorld::Step(float seconds) {
    Push();
    for (auto* rb : bodies_) rb->State().preStepVelocity = Gl(rb->State().body->getLinearVelocity());
    world_->stepSimulation(seconds, 0, seconds);
    Pull();
    Diff(Collect());
}

// ---- contacts ------------------------------------------------------------------------

std::map<PhysicsWorld::Key, PhysicsWorld::Pair> PhysicsWorld::Collect() {
    std::map<Key, Pair> now;
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            Vector3 normal = Gl(pt.m_normalWorldOnB);
            if (a->InstanceId() > b->InstanceId()) {
                std::swap(a, b);
                normal = -normal;
            }
            bool trigger = a->isTrigger || b->isTrigger;
            if (trigger && pt.getDistance() > kTriggerTouch) continue;
            if (!trigger) {
                // Contacts are reported when a simulated (not kinematic) body takes part.
                Rigidbody* ra = a->AttachedRigidbody();
                Rigidbody* rbb = b->AttachedRigidbody();
                if (!(ra && !ra->isKinematic) && !(rbb && !rbb->isKinematic)) continue;
            }
            auto [it, fresh] = now.try_emplace(Key{a->InstanceId(), b->InstanceId()});
            if (fresh) {
                it->second.a = a;
                it->second.b = b;
                it->second.trigger = trigger;
            }
            // Midway between the two surfaces, so it reads the same from either side.
            Vector3 at = (Gl(pt.getPositionWorldOnA()) + Gl(pt.getPositionWorldOnB())) * 0.5f;
            if (!trigger) it->second.contacts.push_back({at, normal, pt.getDistance()});
        }
    }
    return now;
}

void PhysicsWorld::Diff(std::map<Key, Pair> now) {
    // Snapshot of what to say, built before any callback can change the world.
    std::vector<std::pair<Pair, int>> events;
    events.reserve(current_.size() + now.size());
    for (auto& [key, p] : current_) {
        if (now.count(key)) continue;
        // A rolling ball's contact point is dropped and re-made in the next step; a contact
        // missing for a single step is carried over so that does not read as Exit + Enter.
        if (!p.trigger && p.missedSteps < kContactGraceSteps && p.a && p.b) {
            Pair carried = p;
            ++carried.missedSteps;
            now.emplace(key, std::move(carried));
            continue;
        }
        events.emplace_back(p, 2);
    }
    for (auto& [key, p] : now) events.emplace_back(p, current_.count(key) ? 1 : 0);
    current_ = std::move(now);
    for (auto& [p, phase] : events) {
        if (!p.a || !p.b) continue;
        // A callback may have switched one side off; its pairs then ended already.
        if (phase != 2 && !current_.count(Key{p.a->InstanceId(), p.b->InstanceId()})) continue;
        Deliver(p, phase);
    }
}

void PhysicsWorld::Deliver(const Pair& p, int phase) {
    auto say = [&](Collider& self, Collider& other, bool flip) {
        if (p.trigger) {
            ForReceivers(self, [&](Component& comp) {
                if (!p.b || !p.a) return;
                if (phase == 0) comp.OnTriggerEnter(other);
                else if (phase == 1) comp.OnTriggerStay(other);
                else comp.OnTriggerExit(other);
            });
            return;
        }
        Collision col;
        col.collider = &other;
        col.rigidbody = other.AttachedRigidbody();
        col.gameObject = &other.GetSceneObject();
        Rigidbody* mine = self.AttachedRigidbody();
        Vector3 v0 = mine && mine->State().registered ? mine->State().preStepVelocity : Vector3(0);
        Vector3 v1 =
            col.rigidbody && col.rigidbody->State().registered ? col.rigidbody->State().preStepVelocity : Vector3(0);
        col.relativeVelocity = v0 - v1;
        col.contacts.reserve(p.contacts.size());
        for (auto cp : p.contacts) {
            if (flip) cp.normal = -cp.normal;
            col.contacts.push_back(cp);
        }
        ForReceivers(self, [&](Component& comp) {
            if (!p.b || !p.a) return;
            if (phase == 0) comp.OnCollisionEnter(col);
            else if (phase == 1) comp.OnCollisionStay(col);
            else comp.OnCollisionExit(col);
        });
    };
    if (Collider* a = p.a.Get(); a && p.b) say(*a, *p.b, false);
    if (Collider* b = p.b.Get(); b && p.a) say(*b, *p.a, true);
}

}  // namespace engine
