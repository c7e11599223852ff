#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale of a scene object, relative to its parent.
class Transform : public Component {
public:
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const { return Rotation() * math::Forward(); }
    Vector3 Right() const { return Rotation() * math::Right(); }
    Vector3 Up() const { return Rotation() * math::Up(); }
    void SetForward(const Vector3& forward) { SetRotation(math::LookRotation(forward)); }

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldTarget, const Vector3& up = {0, 1, 0});

    Matrix4 LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root() const;
    size_t ChildCount() const;
    Transform* GetChild(size_t index) const;
    // A direct child by name or a "a/b" path.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;

    // Set on every change of the local pose; whoever consumes it clears it.
    bool hasChanged = true;
    // Grows with every change of this pose or an ancestor's, and only then, as long as the
    // hierarchy stays as it is (the runtime's structure version counts reparenting): the
    // cheap "did this move?" test of per-step consumers such as the physics world.
    uint64_t PoseVersion() const;

    // Set by a consumer that must hear of changes at or above what it tracks (the physics
    // world marks its resting colliders and their ancestors): a marked transform reports
    // changes of its pose, parent or layer through the hook, so nothing has to poll it.
    bool watched = false;
    using ChangeHook = void (*)(Transform&);
    static void SetChangeHook(ChangeHook hook);
    void ReportChange() {
        if (watched && changeHook_) changeHook_(*this);
    }

private:
    static inline ChangeHook changeHook_ = nullptr;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    // The world matrix as last worked out, with the pose and hierarchy versions it was
    // worked out under. A UI frame asks for the same matrices hundreds of times (four
    // corners per glyph, each walking up to its canvas) between two pose changes.
    mutable Matrix4 world_{1.f};
    // Changes of this transform's own local pose.
    uint64_t localVersion_ = 0;
    mutable uint64_t worldPoses_ = 0;
    mutable uint64_t worldStructure_ = 0;
};

}  // namespace engine
