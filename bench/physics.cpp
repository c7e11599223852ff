// Fixed steps per second of a course: 200 static boxes (a floor of tiles, walls and
// obstacles), 20 trigger volumes and one ball kept rolling across them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

void Box(const Vector3& pos, const Vector3& size, bool trigger) {
    auto& o = SceneObject::Create(trigger ? "Trigger" : "Box");
    o.GetTransform().SetPosition(pos);
    auto& b = o.AddComponent<BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
}

// 100 floor tiles of 2 m over 20 m, 40 walls around them, 60 obstacles, 20 triggers.
void BuildCourse() {
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) Box({x * 2.f - 9, -0.5f, z * 2.f - 9}, {2, 1, 2}, false);
    for (int i = 0; i < 10; ++i) {
        float p = i * 2.f - 9;
        Box({p, 0.5f, -10.5f}, {2, 1, 1}, false);
        Box({p, 0.5f, 10.5f}, {2, 1, 1}, false);
        Box({-10.5f, 0.5f, p}, {1, 1, 2}, false);
        Box({10.5f, 0.5f, p}, {1, 1, 2}, false);
    }
    for (int i = 0; i < 60; ++i) {
        float a = i * 2.399f;  // golden-angle spiral keeps them spread and apart
        float r = 2.f + 7.f * std::sqrt(i / 60.f);
        Box({r * std::cos(a), 0.25f, r * std::sin(a)}, {0.4f, 0.5f, 0.4f}, false);
    }
    for (int i = 0; i < 20; ++i) Box({(i % 5) * 4.f - 8, 0.5f, (i / 5) * 4.f - 6}, {1.5f, 1, 1.5f}, true);
}

// Shows the run really crossed triggers (a figure over a ball at rest would flatter).
struct TriggerCount : Behaviour {
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

void BM_PhysicsCourseStep(benchmark::State& state) {
    engine::testing::Harness h;
    BuildCourse();
    auto& ball = SceneObject::Create("Ball");
    ball.GetTransform().SetPosition({0.5f, 0.5f, 0.5f});
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.maxAngularVelocity = 14;
    auto& count = ball.AddComponent<TriggerCount>();
    h.Step(1);
    int step = 0;
    for (auto _ : state) {
        // A kick every second keeps the ball rolling through triggers and off walls.
        if (step++ % 50 == 0) {
            float a = step * 0.37f;
            rb.AddForce({3 * std::cos(a), 0, 3 * std::sin(a)}, ForceMode::VelocityChange);
        }
        Physics::Step(0.02f);
    }
    state.counters["trigger_enters"] = count.enters;
    state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsCourseStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
