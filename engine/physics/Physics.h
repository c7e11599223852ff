#pragma once
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0.f;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
};

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// The 32 layers' names and which pairs ignore each other. Loaded from the settings asset
// "Physics/LayerCollisionMatrix" when present; by default every pair collides.
class LayerCollisionMatrix : public Asset {
public:
    std::vector<std::string> layerNames;        // index = layer; empty names are unnamed
    std::vector<std::vector<int>> ignoredPairs;  // [a, b] pairs that do not collide
};

class LayerMask {
public:
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string> names);
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr int AllLayers = ~0;

    static Vector3 Gravity();
    static void SetGravity(const Vector3& g);
    // Whether ray casts hit triggers when a query says UseGlobal (on by default).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);

    // Runs one simulation step now (the runtime does this in every fixed step).
    static void Step(float seconds);
};

}  // namespace engine
