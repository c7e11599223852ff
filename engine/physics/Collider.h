#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Mesh.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
class Collider;
struct ColliderState;

// A value the collider's simulated shape depends on. Setting it tells the world, which
// then looks at this collider again at its next step instead of checking every resting
// collider at every step. Reads like the value itself.
template <class T>
class ColliderField {
public:
    ColliderField(Collider& owner, T value) : owner_(owner), value_(std::move(value)) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(const T& value);

    operator const T&() const { return value_; }
    const T& Get() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    Collider& owner_;
    T value_;
};

// Base of every collider. Registered with the world while enabled and active; a collider
// switched off or deactivated ends its contacts with Exit calls at once. Shapes are sized
// by the transform's lossy scale (a zero scale is clamped to a tiny size).
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    ColliderField<bool> isTrigger{*this, false};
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
    // Tells the world a value its shape depends on changed.
    void ShapeChanged();
    // True where the shape follows data the collider cannot watch (a shared mesh), so the
    // world checks it at every step.
    virtual bool ShapeFollowsOutsideData() const { return false; }

private:
    std::unique_ptr<ColliderState> state_;
    // The body found last and the hierarchy version it was found under: contacts ask for
    // it several times per step, and only a change of the hierarchy can change the answer.
    mutable Rigidbody* attached_ = nullptr;
    mutable uint64_t attachedVersion_ = 0;
};

template <class T>
ColliderField<T>& ColliderField<T>::operator=(const T& value) {
    value_ = value;
    owner_.ShapeChanged();
    return *this;
}

class SphereCollider : public Collider {
public:
    ColliderField<Vector3> center{*this, Vector3(0)};
    ColliderField<float> radius{*this, 0.5f};
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapeKey(std::vector<float>& out) const override;
    Vector3 LocalCenter() const override { return center; }
};

class BoxCollider : public Collider {
public:
    ColliderField<Vector3> center{*this, Vector3(0)};
    ColliderField<Vector3> size{*this, Vector3(1, 1, 1)};
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapeKey(std::vector<float>& out) const override;
    Vector3 LocalCenter() const override { return center; }
};

// direction: 0 = x, 1 = y, 2 = z; height includes both caps.
class CapsuleCollider : public Collider {
public:
    ColliderField<Vector3> center{*this, Vector3(0)};
    ColliderField<float> radius{*this, 0.5f};
    ColliderField<float> height{*this, 2.f};
    ColliderField<int> direction{*this, 1};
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
    bool ShapeFollowsOutsideData() const override { return true; }

private:
    void Source(const std::vector<Vector3>*& vertices, const std::vector<uint32_t>*& indices) const;
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t revision_ = 0;
};

}  // namespace engine
