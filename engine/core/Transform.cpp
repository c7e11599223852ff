/*
 * Stores a local pose per transform and derives world values by walking up the parents, which are
 * found through the owning scene object. Setters for world values convert into the parent's space
 * and end in the three local setters, where changes are counted. Those counts drive two things:
 * the global counter invalidates cached world matrices, and the per-transform counter feeds
 * PoseVersion. Hierarchy calls are passed on to the scene object.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Bumped by every change of any local pose; a cached world matrix older than it is redone.
// One counter for all transforms keeps a child's cache honest when an ancestor moves,
// without each transform tracking its descendants. Never reset: versions only grow.
uint64_t gPoses = 1;
}  // namespace

// Setting an equal value leaves the counters and the hook alone, so caches stay valid, but still
// raises hasChanged. The other two local setters follow the same rule.
void Transform::SetLocalPosition(const Vector3& p) {
    if (p != localPosition_) {
        ++gPoses;
        ++localVersion_;
        ReportChange();
    }
    localPosition_ = p;
    hasChanged = true;
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalising before the comparison means a scaled copy of the current rotation is not
    // normally taken for a change, and the stored quaternion stays of unit length, as the matrix
    // and the inverses expect.
    const Quaternion normalised = glm::normalize(q);
    if (normalised != localRotation_) {
        ++gPoses;
        ++localVersion_;
        ReportChange();
    }
    localRotation_ = normalised;
    hasChanged = true;
}

void Transform::SetLocalScale(const Vector3& s) {
    if (s != localScale_) {
        ++gPoses;
        ++localVersion_;
        ReportChange();
    }
    localScale_ = s;
    hasChanged = true;
}

void Transform::SetChangeHook(ChangeHook hook) { changeHook_ = hook; }

// Each term only grows, so the sum rises when this transform or an ancestor changes: own version 3
// under a parent at 2 gives 5, and one move of the parent gives 6. Compare it only with earlier
// values of the same transform under the same hierarchy, since other chains can reach the same
// sum.
uint64_t Transform::PoseVersion() const {
    uint64_t sum = 0;
    for (const Transform* t = this; t; t = t->Parent()) sum += t->localVersion_;
    return sum;
}

// Reparenting is a hierarchy change, which the runtime's structure version counts.
Matrix4 Transform::LocalToWorldMatrix() const {
    const uint64_t structure = Runtime::StructureVersion();
    // Both stamps must match: the pose counter misses reparenting and the structure version misses
    // moves. The stamps start at 0 and gPoses at 1, so the first call always computes.
    if (worldPoses_ == gPoses && worldStructure_ == structure) return world_;
    // Applied right to left: scale first, then rotation, then translation.
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    // The recursion also refreshes the caches of the ancestors, so siblings asked next find their
    // parent's matrix ready.
    world_ = Parent() ? Parent()->LocalToWorldMatrix() * local : local;
    worldPoses_ = gPoses;
    worldStructure_ = structure;
    return world_;
}

Matrix4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

// The local position is a point in the parent's space, so the parent's matrix alone places it;
// this transform's own rotation and scale play no part.
Vector3 Transform::Position() const {
    if (auto* p = Parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    if (auto* p = Parent())
        SetLocalPosition(p->InverseTransformPoint(world));
    else
        SetLocalPosition(world);
}

Quaternion Transform::Rotation() const {
    // Normalising at each level keeps rounding errors from building up along a deep chain.
    if (auto* p = Parent()) return glm::normalize(p->Rotation() * localRotation_);
    return localRotation_;
}

// Solves parent * local = world for the local rotation by putting the parent's inverse on the
// left; quaternion products do not commute, so the order matters.
void Transform::SetRotation(const Quaternion& world) {
    if (auto* p = Parent())
        SetLocalRotation(glm::inverse(p->Rotation()) * world);
    else
        SetLocalRotation(world);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies the scales component by component and ignores rotations between the levels, so under
// a rotated child of a non-uniformly scaled parent it only approximates the true world scale.
Vector3 Transform::LossyScale() const {
    if (auto* p = Parent()) return p->LossyScale() * localScale_;
    return localScale_;
}

// In Self space the delta is turned by the rotation but not scaled, so its length stays in world
// units even under a scaled parent.
void Transform::Translate(const Vector3& delta, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the transform's own axes, on the left about the world's
// axes.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion r = math::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    Vector3 dir = worldTarget - Position();
    // A target at the same position gives no direction to look in, so the rotation is left as it
    // was.
    if (glm::length(dir) > 1e-6f) SetRotation(math::LookRotation(dir, up));
}

// The fourth component of 1 lets the translation apply; TransformVector passes 0, which keeps
// rotation and scale but drops the translation.
Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1.f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1.f));
}

// Undoes the rotation only, so the length of the direction is kept, unlike a trip through the
// inverse matrix.
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(LocalToWorldMatrix() * Vector4(v, 0.f)); }

Transform* Transform::Parent() const {
    auto* p = GetSceneObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetSceneObject().SetParent(parent ? &parent->GetSceneObject() : nullptr, worldPositionStays);
}

// A transform without a parent is its own root.
Transform& Transform::Root() const {
    const Transform* t = this;
    while (auto* p = t->Parent()) t = p;
    return const_cast<Transform&>(*t);
}

size_t Transform::ChildCount() const { return GetSceneObject().ChildCount(); }

Transform* Transform::GetChild(size_t index) const {
    auto* c = GetSceneObject().Child(index);
    return c ? &c->GetTransform() : nullptr;
}

Transform* Transform::Find(const std::string& path) const {
    auto* c = GetSceneObject().FindChild(path);
    return c ? &c->GetTransform() : nullptr;
}

int Transform::GetSiblingIndex() const { return GetSceneObject().SiblingIndex(); }
void Transform::SetSiblingIndex(int index) { GetSceneObject().SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { GetSceneObject().SetSiblingIndex(1 << 30); }

// The walk starts at this transform, so it counts as a child of itself; deeper descendants count
// too.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &other) return true;
    return false;
}

}  // namespace engine
