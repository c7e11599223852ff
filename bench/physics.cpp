// Fixed steps per second of a course of N static boxes (a floor of tiles, walls and
// obstacles), 20 trigger volumes and one ball kept rolling across them, for N = 50, 200
// and 800; beside it, Bullet alone stepping the same course, the floor the engine's own
// bookkeeping is measured against.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

struct BoxSpec {
    Vector3 pos, size;
    bool trigger;
};

// A floor of g x g tiles of 2 m, 4g walls around it, obstacles for the rest of `statics`,
// and 20 triggers. 200 statics give the course the frame benchmark plays on.
std::vector<BoxSpec> Course(int statics) {
    std::vector<BoxSpec> out;
    const int g = static_cast<int>(std::ceil(std::sqrt(statics / 2.0)));
    const float half = static_cast<float>(g);
    for (int x = 0; x < g && static_cast<int>(out.size()) < statics; ++x)
        for (int z = 0; z < g && static_cast<int>(out.size()) < statics; ++z)
            out.push_back({{x * 2.f - half + 1, -0.5f, z * 2.f - half + 1}, {2, 1, 2}, false});
    for (int i = 0; i < g && static_cast<int>(out.size()) + 4 <= statics; ++i) {
        float p = i * 2.f - half + 1;
        out.push_back({{p, 0.5f, -half - 0.5f}, {2, 1, 1}, false});
        out.push_back({{p, 0.5f, half + 0.5f}, {2, 1, 1}, false});
        out.push_back({{-half - 0.5f, 0.5f, p}, {1, 1, 2}, false});
        out.push_back({{half + 0.5f, 0.5f, p}, {1, 1, 2}, false});
    }
    const int obstacles = statics - static_cast<int>(out.size());
    for (int i = 0; i < obstacles; ++i) {
        float a = i * 2.399f;  // golden-angle spiral keeps them spread and apart
        float r = 2.f + (half - 3.f) * std::sqrt(static_cast<float>(i) / static_cast<float>(obstacles));
        out.push_back({{r * std::cos(a), 0.25f, r * std::sin(a)}, {0.4f, 0.5f, 0.4f}, false});
    }
    for (int i = 0; i < 20; ++i) out.push_back({{(i % 5) * 4.f - 8, 0.5f, (i / 5) * 4.f - 6}, {1.5f, 1, 1.5f}, true});
    return out;
}

// The kick every second that keeps the ball rolling through triggers and off walls.
Vector3 Kick(int step) {
    float a = step * 0.37f;
    return {3 * std::cos(a), 0, 3 * std::sin(a)};
}

// Steps before the timed ones, so the first step's registration of the whole course and
// the broadphase settling in stay out of the per-step figure (short runs, such as under an
// instruction counter, would otherwise be mostly setup).
template <class Fn>
void WarmUp(Fn&& step) {
    for (int i = 0; i < 20; ++i) step();
}

// Shows the run really crossed triggers (a figure over a ball at rest would flatter).
struct TriggerCount : Behaviour {
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

void BM_PhysicsCourseStep(benchmark::State& state) {
    engine::testing::Harness h;
    for (const BoxSpec& spec : Course(static_cast<int>(state.range(0)))) {
        auto& o = SceneObject::Create(spec.trigger ? "Trigger" : "Box");
        o.GetTransform().SetPosition(spec.pos);
        auto& b = o.AddComponent<BoxCollider>();
        b.size = spec.size;
        b.isTrigger = spec.trigger;
    }
    auto& ball = SceneObject::Create("Ball");
    ball.GetTransform().SetPosition({0.5f, 0.5f, 0.5f});
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.maxAngularVelocity = 14;
    auto& count = ball.AddComponent<TriggerCount>();
    h.Step(1);
    // A query hands the whole course to the simulation now, as Bullet alone gets it in setup.
    RaycastHit hit;
    Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit);
    WarmUp([] { Physics::Step(0.02f); });
    int step = 0;
    for (auto _ : state) {
        if (step++ % 50 == 0) rb.AddForce(Kick(step), ForceMode::VelocityChange);
        Physics::Step(0.02f);
    }
    state.counters["trigger_enters"] = count.enters;
}
BENCHMARK(BM_PhysicsCourseStep)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// Bullet by itself on the same course: static boxes, triggers that collide but push
// nothing, one sphere with the same mass, damping and kicks, one fixed step per iteration.
void BM_BulletAloneCourseStep(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const BoxSpec& spec : Course(static_cast<int>(state.range(0)))) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(spec.size.x, spec.size.y, spec.size.z) * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {spec.pos.x, spec.pos.y, spec.pos.z}));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (spec.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    btSphereShape sphere(0.25f);
    btVector3 inertia;
    sphere.calculateLocalInertia(1, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), {0.5f, 0.5f, 0.5f}));
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &sphere, inertia));
    ball.setDamping(0, 0.05f);
    ball.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&ball);
    WarmUp([&world] { world.stepSimulation(0.02f, 0, 0.02f); });
    int step = 0;
    for (auto _ : state) {
        if (step++ % 50 == 0) {
            Vector3 k = Kick(step);
            ball.setLinearVelocity(ball.getLinearVelocity() + btVector3(k.x, k.y, k.z));
        }
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    world.removeRigidBody(&ball);
    for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_BulletAloneCourseStep)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
