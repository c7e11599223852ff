#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Bit flags, combined in Rigidbody::constraints.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

struct BodyState;

// A simulated body. The fields are plain data (scenes set them); every method applies
// changed fields to the simulation first, so toggling isKinematic and pushing at once works.
// Its colliders are those on its object and on children without a body of their own.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    float maxAngularVelocity = 7.f;
    int constraints = FreezeNone;

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    void AddForce(const Vector3& v, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& v, ForceMode mode = ForceMode::Force);
    // Both take effect at the next step, which moves the transform too.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    Vector3 Position() const;
    Quaternion Rotation() const;
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    BodyState& State() const { return *state_; }

private:
    std::unique_ptr<BodyState> state_;
};

}  // namespace engine
