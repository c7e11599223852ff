/*
 * Builds Bullet shapes for the sphere, box, capsule and mesh colliders and keeps the physics world
 * informed about them. Enabling adds a collider to PhysicsWorld and disabling removes it; in
 * between, assigning a ColliderField marks it dirty so the world looks at it again. ShapeKey gives
 * the values a shape depends on, and BuildShape makes the shape for a given scale. Centres stay
 * out of both, since LocalCenter reports them separately.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace engine {

namespace reflect {
// Stored as the plain value; loading goes through the field so the world hears of it.
template <class T>
struct Codec<ColliderField<T>> {
    static void Read(const Json& j, ColliderField<T>& out, LoadContext& ctx) {
        T value = out.Get();
        ReadValue(j, value, ctx);
        out = value;
    }
    static void Write(const ColliderField<T>& v, Json& out, SaveContext& ctx) { WriteInto(v.Get(), out, ctx); }
};
}  // namespace reflect

namespace {
const auto regCollider = reflect::Register<Collider, Component>("engine.Collider")
                             .Field("isTrigger", &Collider::isTrigger)
                             .Field("sharedMaterial", &Collider::sharedMaterial);
const auto regSphere = reflect::Register<SphereCollider, Collider>("engine.SphereCollider")
                           .Field("center", &SphereCollider::center)
                           .Field("radius", &SphereCollider::radius);
const auto regBox = reflect::Register<BoxCollider, Collider>("engine.BoxCollider")
                        .Field("center", &BoxCollider::center)
                        .Field("size", &BoxCollider::size);
const auto regCapsule = reflect::Register<CapsuleCollider, Collider>("engine.CapsuleCollider")
                            .Field("center", &CapsuleCollider::center)
                            .Field("radius", &CapsuleCollider::radius)
                            .Field("height", &CapsuleCollider::height)
                            .Field("direction", &CapsuleCollider::direction);
// These two are plain members, so setting them marks nothing dirty; the change shows up in
// ShapeKey, and ShapeFollowsOutsideData asks the world to check that at every step.
const auto regMesh = reflect::Register<MeshCollider, Collider>("engine.MeshCollider")
                         .Field("convex", &MeshCollider::convex)
                         .Field("sharedMesh", &MeshCollider::sharedMesh);

constexpr float kMinSize = 1e-4f;

float MaxAbs(const Vector3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
void Append(std::vector<float>& out, const Vector3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

// Keeps the triangle data alive as long as the shape that points into it.
struct MeshHolder {
    std::unique_ptr<btTriangleMesh> mesh;
};
// Base order matters: MeshHolder comes first, so the mesh exists before the Bullet base reads it
// and is destroyed after that base.
class OwnedMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
public:
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};
}  // namespace

// ---- Collider ------------------------------------------------------------------------

Collider::Collider() : state_(std::make_unique<ColliderState>(*this)) {}

Collider::~Collider() {
    // The derived part is already gone here, so Remove must not reach BuildShape, ShapeKey or
    // other overrides. The world may be gone too, hence the check.
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Collider::ShapeChanged() {
    if (state_->registered && PhysicsWorld::Alive()) PhysicsWorld::Get().MarkDirty(*this);
}
void Collider::OnDisable() { PhysicsWorld::Get().Remove(*this, true); }

Rigidbody* Collider::AttachedRigidbody() const {
    const uint64_t version = Runtime::StructureVersion();
    // A null result is cached as well. The pointer is reused while the version stands still, so
    // adding or destroying a Rigidbody must change StructureVersion, or this returns a stale
    // pointer.
    if (attachedVersion_ != version) {
        attached_ = GetSceneObject().GetComponentInParent<Rigidbody>();
        attachedVersion_ = version;
    }
    return attached_;
}

Bounds Collider::GetBounds() const {
    const ColliderState& s = *state_;
    btVector3 lo, hi;
    if (s.object) {
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
    } else if (s.body && s.shape) {
        // The offset is in the body's space, so it is applied before the body's transform. With an
        // unrotated body at x 10 and an offset of 2, a sphere of radius 0.5 spans x 11.5 to 12.5.
        btTransform child(btQuaternion(s.offsetRot.x, s.offsetRot.y, s.offsetRot.z, s.offsetRot.w),
                          btVector3(s.offsetPos.x, s.offsetPos.y, s.offsetPos.z));
        s.shape->getAabb(s.body->body->getWorldTransform() * child, lo, hi);
    } else {
        return Bounds{};
    }
    return Bounds{{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}};
}

// ---- primitives ----------------------------------------------------------------------

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    // Bullet's sphere shape has one radius, so the largest axis wins: radius 0.5 at scale (1, 2,
    // -3) gives 1.5.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius.Get()) * MaxAbs(scale), kMinSize));
}
void SphereCollider::ShapeKey(std::vector<float>& out) const { out.push_back(radius); }

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    // Bullet takes half extents. A size of (2, 1, 0) at scale 1 gives (1, 0.5, 0.0001), so a flat
    // box keeps some thickness.
    Vector3 h = glm::max(glm::abs(size.Get() * scale) * 0.5f, Vector3(kMinSize));
    auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    // The default margin would round off small boxes; keep it inside the box.
    shape->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
    return shape;
}
void BoxCollider::ShapeKey(std::vector<float>& out) const { Append(out, size.Get()); }

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    int axis = std::clamp(direction.Get(), 0, 2);
    float along = std::abs(scale[axis]);
    float across = std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
    float r = std::max(std::abs(radius.Get()) * across, kMinSize);
    // Bullet wants the length between the cap centres, so both caps come off: radius 0.5 and
    // height 2 along y leave 1. With an x scale of 2 the radius becomes 1 and nothing is left,
    // which makes a sphere.
    float cylinder = std::max(std::abs(height.Get()) * along - 2 * r, 0.f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}
void CapsuleCollider::ShapeKey(std::vector<float>& out) const {
    out.insert(out.end(), {radius.Get(), height.Get(), static_cast<float>(direction.Get())});
}

// ---- mesh ----------------------------------------------------------------------------

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Changes the key even when the new triangles have the same counts as the old.
    ++revision_;
    ShapeChanged();
}

void MeshCollider::SetMesh(const Mesh& mesh) { SetTriangles(mesh.vertices, mesh.indices); }

void MeshCollider::Source(const std::vector<Vector3>*& vertices, const std::vector<uint32_t>*& indices) const {
    vertices = &vertices_;
    indices = &indices_;
    // Only the vertices decide, and both lists switch together so that indices match their
    // vertices. Setting an empty vertex list therefore goes back to sharedMesh.
    if (vertices_.empty())
        if (Mesh* m = sharedMesh.Get()) {
            vertices = &m->vertices;
            indices = &m->indices;
        }
}

void MeshCollider::ShapeKey(std::vector<float>& out) const {
    const std::vector<Vector3>* v;
    const std::vector<uint32_t>* i;
    Source(v, i);
    Mesh* m = vertices_.empty() ? sharedMesh.Get() : nullptr;
    // Contents are not compared, so an edit to a shared mesh that keeps its counts is noticed only
    // if the mesh's Revision changes.
    out.insert(out.end(), {convex ? 1.f : 0.f, static_cast<float>(revision_), static_cast<float>(v->size()),
                           static_cast<float>(i->size()), m ? static_cast<float>(m->Revision()) : 0.f,
                           m ? static_cast<float>(m->InstanceId()) : 0.f});
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    const std::vector<Vector3>* v;
    const std::vector<uint32_t>* idx;
    Source(v, idx);
    bool moving = AttachedRigidbody() != nullptr;
    if (convex || moving || idx->size() < 3) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The false puts off the bounds update for each point; recalcLocalAabb does it once at the
        // end. Without vertices, a single point keeps the hull from being empty.
        for (auto& p : *v) hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), false);
        if (v->empty()) hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto tris = std::make_unique<btTriangleMesh>();
    auto at = [&](uint32_t i) {
        // An index past the end yields the origin instead of reading outside the vertices.
        const Vector3& p = i < v->size() ? (*v)[i] : Vector3(0);
        return btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z);
    };
    // Left-over indices are ignored: seven give two triangles.
    for (size_t i = 0; i + 2 < idx->size(); i += 3) tris->addTriangle(at((*idx)[i]), at((*idx)[i + 1]), at((*idx)[i + 2]));
    return std::make_unique<OwnedMeshShape>(std::move(tris));
}

}  // namespace engine
