#pragma once
// The simulation behind Rigidbody, the colliders and Physics: one Bullet world, the
// registration of enabled components, the per-step sync and the contact diff.
// Internal to the physics module.
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// What every Bullet object carries in its user pointer, for filtering and lookups.
struct BodyTag {
    Collider* collider = nullptr;    // own objects: the collider itself
    Rigidbody* rigidbody = nullptr;  // the body it moves with, if any
    BodyState* body = nullptr;       // set on a body's compound object
    int layer = 0;
};

struct ColliderState {
    explicit ColliderState(Collider& c) : owner(c) {}
    Collider& owner;
    bool registered = false;
    // Order of registration: colliders reach the simulation in it, whichever of them changed.
    uint64_t order = 0;
    // Waiting in the world's list of colliders to look at in the next step.
    bool dirty = false;
    // Looked at in every step: it rides on a body, or its shape follows outside data.
    bool everyStep = false;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> key;
    // Triggers and colliders without a body get an object of their own.
    std::unique_ptr<btCollisionObject> object;
    BodyTag tag;
    BodyState* body = nullptr;  // compound membership
    Vector3 offsetPos{0};
    Quaternion offsetRot{1, 0, 0, 0};
    Vector3 lastPos{0};
    Quaternion lastRot{1, 0, 0, 0};
    bool posed = false;
    // What the last full sync saw, so a collider that neither moved nor changed is passed
    // over: the transform's pose and the hierarchy's versions, the world's body count
    // version (a body added above changes who carries it), its shape values, centre and
    // trigger flag.
    uint64_t syncedPose = 0, syncedStructure = 0, syncedBodies = 0;
    // The collider's own transform, which never changes once it is on an object.
    const Transform* transform = nullptr;
    bool syncedTrigger = false;
    Vector3 syncedCenter{0};
    std::vector<float> shapeKey, scratch;
};

struct BodyState {
    explicit BodyState(Rigidbody& r);
    ~BodyState();
    Rigidbody& owner;
    bool registered = false;
    bool inWorld = false;
    bool compoundDirty = true;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    BodyTag tag;
    std::vector<Collider*> children;  // compound child order
    // Field values last applied, so edits are noticed.
    float mass = -1, drag = -1, angularDrag = -1;
    int constraints = -1;
    int kinematic = -1, gravity = -1;
    Vector3 lastPos{0};
    Quaternion lastRot{1, 0, 0, 0};
    bool posed = false;
    bool pendingPos = false, pendingRot = false;
    Vector3 movePos{0};
    Quaternion moveRot{1, 0, 0, 0};
    Vector3 preStepVelocity{0};
};

class PhysicsWorld {
public:
    static PhysicsWorld& Get();
    // False once the process is tearing the world down (late component destructors).
    static bool Alive();
    PhysicsWorld();
    ~PhysicsWorld();

    void Add(Collider& c);
    // With events: pairs of the collider end with Exit calls now.
    void Remove(Collider& c, bool withEvents);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);

    // The collider changed in a way its next step must see (shape values, pose, parent,
    // layer). Resting colliders are looked at only after this.
    void MarkDirty(Collider& c);
    // Applies edited fields of one body now (its methods call this first).
    void SyncFields(BodyState& b);
    void Push();
    void Step(float seconds);

    btDiscreteDynamicsWorld& World() { return *world_; }
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    // ignore_[a] bit b set: layers a and b do not collide.
    uint32_t ignore[32] = {};
    std::vector<std::string> layerNames;
    void LoadSettings();
    bool settingsLoaded = false;
    void RefreshPairs();
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;

private:
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        std::vector<ContactPoint> contacts;  // normals toward a
        int missedSteps = 0;
    };
    using Key = std::pair<int, int>;

    void MarkAllDirty();
    void MarkSubtreeDirty(SceneObject& o);
    void GatherColliders();
    void NoteEveryStep(ColliderState& s);
    static void Watch(Transform& t);
    static void TransformChanged(Transform& t);
    void SyncCollider(ColliderState& c);
    bool Unchanged(ColliderState& s);
    void NoteSynced(ColliderState& s);
    void SyncBody(BodyState& b);
    void RebuildCompound(BodyState& b);
    void AddBodyToWorld(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void Pull();
    std::map<Key, Pair> Collect();
    void Diff(std::map<Key, Pair> now);
    void Deliver(const Pair& p, int phase);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // Grows when a body joins or leaves, which can change the body any collider rides on.
    uint64_t bodiesVersion_ = 1;
    // The step's working copies of the lists (a callback may change the lists themselves).
    std::vector<Collider*> syncColliders_;
    // What the next step looks at besides the bodies: colliders marked dirty since the last
    // step, and those looked at in every step (in registration order, rebuilt when stale).
    std::vector<Collider*> dirty_;
    std::vector<Collider*> everyStep_;
    bool everyStepStale_ = false;
    uint64_t nextOrder_ = 0;
    std::vector<Rigidbody*> syncBodies_;
    std::vector<std::unique_ptr<btCollisionShape>> retired_;
    std::vector<std::unique_ptr<btCollisionObject>> retiredObjects_;
    std::map<Key, Pair> current_;
};

}  // namespace engine
