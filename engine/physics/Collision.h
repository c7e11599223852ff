#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vector3 point{0};
    // Points away from the other collider, toward the receiver.
    Vector3 normal{0};
    float separation = 0.f;
};

// What a receiver learns about a contact: every field describes the other side.
struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // null when the other side is static
    Ref<SceneObject> gameObject;
    // Receiver's velocity minus the other's, taken before the step that made the contact.
    Vector3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
