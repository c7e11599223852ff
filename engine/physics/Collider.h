#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Mesh.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
struct ColliderState;

// Base of every collider. Registered with the world while enabled and active; a collider
// switched off or deactivated ends its contacts with Exit calls at once. Shapes are sized
// by the transform's lossy scale (a zero scale is clamped to a tiny size).
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Ref<PhysicMaterial> sharedMaterial;

    bool Enabled() const { return IsEnabled(); }
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }
    // The nearest body on this object or a parent (null for static colliders).
    Rigidbody* AttachedRigidbody() const;
    // World-space box around the shape as the simulation last saw it.
    Bounds GetBounds() const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape in world units (scale applied), centred on the collider's origin.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    // Values the shape depends on; the world rebuilds the shape when they change.
    virtual void ShapeKey(std::vector<float>& out) const = 0;
    // Offset of the shape's origin from the transform, in local (unscaled) space.
    virtual Vector3 LocalCenter() const { return Vector3(0); }

    ColliderState& State() const { return *state_; }

private:
    std::unique_ptr<ColliderState> state_;
};

class SphereCollider : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapeKey(std::vector<float>& out) const override;
    Vector3 LocalCenter() const override { return center; }
};

class BoxCollider : public Collider {
public:
    Vector3 center{0};
    Vector3 size{1, 1, 1};
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapeKey(std::vector<float>& out) const override;
    Vector3 LocalCenter() const override { return center; }
};

// direction: 0 = x, 1 = y, 2 = z; height includes both caps.
class CapsuleCollider : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapeKey(std::vector<float>& out) const override;
    Vector3 LocalCenter() const override { return center; }
};

// Triangles in the object's own space. Static (any body) as a triangle mesh, or convex
// (its hull) when `convex` is set; a non-convex mesh on a moving body collides as its hull
// too, since the simulation cannot move concave meshes.
// Sources, first present wins: triangles given with SetTriangles/SetMesh, else sharedMesh.
class MeshCollider : public Collider {
public:
    bool convex = false;
    Ref<Mesh> sharedMesh;

    void SetTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    // Copies the mesh's triangles (the render module calls this when a mesh is assigned).
    void SetMesh(const Mesh& mesh);
    const std::vector<Vector3>& Vertices() const { return vertices_; }

    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapeKey(std::vector<float>& out) const override;

private:
    void Source(const std::vector<Vector3>*& vertices, const std::vector<uint32_t>*& indices) const;
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t revision_ = 0;
};

}  // namespace engine
