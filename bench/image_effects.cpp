// A camera frame with the five image effects next to the same frame without them, on the
// null renderer, and each effect's own per-frame work (its property writes) alone. The
// effects' own work must not touch the heap: "allocs/frame" counts every allocation; in
// the whole frames it includes what the renderer records of each blit.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "framework/effects/Deform.h"
#include "framework/effects/DirectionalBlur.h"
#include "framework/effects/Dissolve.h"
#include "framework/effects/Inverter.h"
#include "framework/effects/ShockWave.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replaced global new and delete below pair malloc with free; g++ sees each half
// inlined apart and reports them as mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void CameraFrame(benchmark::State& state, bool withEffects) {
    engine::testing::Harness h;
    engine::Screen::Set(1080, 1920, 420.f);
    auto& camera = engine::SceneObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    if (withEffects) {
        camera.AddComponent<Dissolve>().Progress = 0.5f;
        auto& blur = camera.AddComponent<FX::DirectionalBlur>();
        blur.Progress = 1.f;
        blur.smoothTime = 0.2f;
        camera.AddComponent<Graphic::Deform>().Progress = 0.5f;
        camera.AddComponent<Graphic::ShockWave>().Progress = 0.5f;
        camera.AddComponent<Inverter>().Progress = 0.5f;
    }
    h.Step(3);  // first frames fill the materials' property tables
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        h.Step();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations());
}

void BM_CameraFrameWithoutEffects(benchmark::State& state) { CameraFrame(state, false); }
BENCHMARK(BM_CameraFrameWithoutEffects);

void BM_CameraFrameWithFiveEffects(benchmark::State& state) { CameraFrame(state, true); }
BENCHMARK(BM_CameraFrameWithFiveEffects);

// Opens the effect's per-frame step to the benchmark.
template <class Effect>
struct Probe : Effect {
    using Effect::SetProperties;
};

template <class Effect>
void PropertyWrites(benchmark::State& state) {
    engine::testing::Harness h;
    engine::Screen::Set(1080, 1920, 420.f);
    auto& camera = engine::SceneObject::Create("Main Camera");
    auto& effect = camera.AddComponent<Probe<Effect>>();
    engine::Material material("bench");
    effect.SetProperties(material);  // the first call creates the named properties
    const long before = g_allocations.load();
    for (auto _ : state) {
        effect.SetProperties(material);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(PropertyWrites<Dissolve>);
BENCHMARK(PropertyWrites<FX::DirectionalBlur>);
BENCHMARK(PropertyWrites<Graphic::Deform>);
BENCHMARK(PropertyWrites<Graphic::ShockWave>);
BENCHMARK(PropertyWrites<Inverter>);

}  // namespace

BENCHMARK_MAIN();
