/*
 * Static front end to the one shared PhysicsWorld: gravity, layer rules, ray casts, manual steps
 * and layer names. Calls other than Step reach the world through a helper that loads the layer
 * settings first. A ray cast pushes scene changes into Bullet, filters candidates by layer and
 * trigger flag, then maps the closest hit back to a collider.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

namespace engine {

namespace {
const auto reg = reflect::Register<LayerCollisionMatrix, Asset>("engine.LayerCollisionMatrix")
                     .Field("layerNames", &LayerCollisionMatrix::layerNames)
                     .Field("ignoredPairs", &LayerCollisionMatrix::ignoredPairs);

// Bullet works in finite spans; nothing in a course is this far away.
constexpr float kFarthest = 1e5f;

// Loading comes before any read or edit because it runs once and ORs the asset's ignored pairs in:
// a pair re-enabled earlier would be ignored again. It also sizes layerNames to 32, which
// LayerToName's indexing relies on.
PhysicsWorld& W() {
    auto& w = PhysicsWorld::Get();
    w.LoadSettings();
    return w;
}

bool ValidLayer(int l) { return l >= 0 && l < 32; }

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, int mask_, bool triggers_)
        : ClosestRayResultCallback(from, to), mask(mask_), triggers(triggers_) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* tag = static_cast<BodyTag*>(o->getUserPointer());
        if (!tag || !(static_cast<uint32_t>(mask) & (1u << tag->layer))) return false;
        return triggers || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Called for each closer hit, so child ends up belonging to the nearest one. It tells
        // ColliderOf which collider of a compound body was struck; -1 falls back to the first.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int mask;
    bool triggers;
    int child = -1;
};
}  // namespace

Vector3 Physics::Gravity() { return W().gravity; }

void Physics::SetGravity(const Vector3& g) {
    auto& w = W();
    // The field is kept in step with Bullet's own value because SyncFields reads it when a body's
    // gravity is applied again.
    w.gravity = g;
    w.World().setGravity(btVector3(g.x, g.y, g.z));
}

bool Physics::QueriesHitTriggers() { return W().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { W().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto& w = W();
    auto set = [&](int x, int y) { w.ignore[x] = ignore ? w.ignore[x] | (1u << y) : w.ignore[x] & ~(1u << y); };
    set(a, b);
    set(b, a);
    // Existing pairs were admitted under the old matrix.
    w.RefreshPairs();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return ValidLayer(a) && ValidLayer(b) && (W().ignore[a] & (1u << b));
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction queryTriggers) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected along with zero. On every false
    // return hit is left untouched.
    if (!(len > 0) || !(maxDistance > 0)) return false;
    auto& w = W();
    // Queries see transforms moved since the last step.
    w.Push();
    // The default distance is infinite, which would make the end point infinite or NaN.
    float dist = std::min(maxDistance, kFarthest);
    Vector3 dir = direction / len;
    Vector3 end = origin + dir * dist;
    bool triggers = queryTriggers == QueryTriggerInteraction::Collide ||
                    (queryTriggers == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
    btVector3 from(origin.x, origin.y, origin.z), to(end.x, end.y, end.z);
    RayFilter cb(from, to, layerMask, triggers);
    w.World().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    Collider* c = w.ColliderOf(cb.m_collisionObject, cb.child);
    hit.point = {cb.m_hitPointWorld.x(), cb.m_hitPointWorld.y(), cb.m_hitPointWorld.z()};
    hit.normal = {cb.m_hitNormalWorld.x(), cb.m_hitNormalWorld.y(), cb.m_hitNormalWorld.z()};
    // The fraction runs along the clamped ray: 0.25 of a 20-unit cast is 5, whatever the length of
    // direction.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = c;
    hit.rigidbody = c ? c->AttachedRigidbody() : nullptr;
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction queryTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, queryTriggers);
}

// Skips the settings helper because the world's Step loads them itself through Push.
void Physics::Step(float seconds) { PhysicsWorld::Get().Step(seconds); }

// ---- layers --------------------------------------------------------------------------

int LayerMask::NameToLayer(const std::string& name) {
    if (name.empty()) return -1;
    auto& names = W().layerNames;
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::string LayerMask::LayerToName(int layer) { return ValidLayer(layer) ? W().layerNames[layer] : std::string(); }

// Unknown or empty names add no bit. With the built-in names, "Default" (0) and "Water" (4) give 1
// | 16 = 17.
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (auto& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

}  // namespace engine
