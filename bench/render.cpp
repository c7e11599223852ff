// Frames per second of the renderer for a scene of 500 meshes (built-in shapes under three
// shared materials, one of them transparent) and 200 UI quads on two overlay canvases:
// once through the null backend (the cost of culling, sorting and recording) and once
// through the GL backend on an offscreen llvmpipe context (skipped without EGL).
// Then the real game scene at a phone's 1080x1920 on the offscreen context: a frame with the
// read-back of the whole screen (glReadPixels, the step every screenshot pays, and the one
// that waits for the GPU to finish the frame), and the read-back alone after a finished frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBatch.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

constexpr int kMeshes = 500, kUiQuads = 200;
constexpr int kWidth = 640, kHeight = 360;

struct BenchScene {
    std::unique_ptr<Material> lit = std::make_unique<Material>("lit");
    std::unique_ptr<Material> unlit = std::make_unique<Material>("unlit");
    std::unique_ptr<Material> glass = std::make_unique<Material>("unlit");
    int collector = 0;

    BenchScene() {
        glass->color = {0.5f, 0.8f, 1.f, 0.4f};
        glass->SetRenderQueue(3000);
        auto& cam = SceneObject::Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 12, -30});
        cam.GetTransform().SetEulerAngles({20, 0, 0});
        cam.AddComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
        SceneObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50, -30, 0});
        const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                        PrimitiveType::Capsule};
        Material* materials[] = {lit.get(), unlit.get(), glass.get()};
        for (int i = 0; i < kMeshes; ++i) {
            auto& o = SceneObject::Create("m" + std::to_string(i));
            float a = i * 2.399f, r = 1.f + 20.f * std::sqrt(i / static_cast<float>(kMeshes));
            o.GetTransform().SetPosition({r * std::cos(a), 0.5f, r * std::sin(a)});
            o.AddComponent<MeshFilter>().SetPrimitive(shapes[i % 4]);
            o.AddComponent<MeshRenderer>().SetSharedMaterial(materials[i % 3]);
        }
        collector = UiBatch::AddCollector([] {
            for (int c = 0; c < 2; ++c) {
                auto& canvas = UiBatch::AddCanvas(false, c);
                for (int i = 0; i < kUiQuads / 2; ++i) {
                    float x = static_cast<float>((i % 10) * 60 + c * 10), y = static_cast<float>((i / 10) * 34);
                    UiQuad q;
                    q.corners[0] = {x, y, 0}, q.corners[1] = {x, y + 30, 0};
                    q.corners[2] = {x + 50, y + 30, 0}, q.corners[3] = {x + 50, y, 0};
                    q.color = {1, 1, 1, 0.8f};
                    canvas.quads.push_back(q);
                }
            }
        });
    }
    ~BenchScene() { UiBatch::RemoveCollector(collector); }
};

void RunFrames(benchmark::State& state) {
    for (auto _ : state) Graphics::RenderFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_NullBackendFrame(benchmark::State& state) {
    testing::Harness h;
    Screen::Set(kWidth, kHeight, 0);
    BenchScene scene;
    RunFrames(state);
}
BENCHMARK(BM_NullBackendFrame)->Unit(benchmark::kMillisecond);

void BM_OffscreenGlFrame(benchmark::State& state) {
    testing::Harness h;
    if (auto opened = Offscreen::Open(kWidth, kHeight); !opened) {
        state.SkipWithError(("no offscreen GL: " + opened.ErrorMessage()).c_str());
        return;
    }
    BenchScene scene;
    Graphics::RenderFrame();  // first frame compiles shaders and uploads meshes
    RunFrames(state);
    // Finish the GPU work inside the measurement's scope.
    std::vector<uint8_t> px;
    Graphics::Backend().ReadPixels(nullptr, Rect(0, 0, 1, 1), px);
}
BENCHMARK(BM_OffscreenGlFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kPhoneWidth = 1080, kPhoneHeight = 1920;

// The game scene on the offscreen context, settled past its first frames (shaders compiled,
// meshes and atlases uploaded, the home screen's fades done).
bool OpenGameScene(testing::Harness& h, benchmark::State& state) {
    if (auto opened = Offscreen::Open(kPhoneWidth, kPhoneHeight); !opened) {
        state.SkipWithError(("no offscreen GL: " + opened.ErrorMessage()).c_str());
        return false;
    }
    if (!h.Load("Game")) {
        state.SkipWithError("the game scene did not load");
        return false;
    }
    h.Step(120);
    return true;
}

bool ReadScreen(std::vector<uint8_t>& px) {
    return Graphics::Backend().ReadPixels(nullptr, Rect(0, 0, kPhoneWidth, kPhoneHeight), px);
}

// Distinct colours among sampled pixels: a handful would mean an empty frame was timed.
double SampledColours(const std::vector<uint8_t>& px) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < px.size(); i += 4 * 97)
        colours.insert(uint32_t(px[i]) << 24 | uint32_t(px[i + 1]) << 16 | uint32_t(px[i + 2]) << 8 | px[i + 3]);
    return static_cast<double>(colours.size());
}

void BM_GameSceneFrameWithReadback(benchmark::State& state) {
    testing::Harness h;
    if (!OpenGameScene(h, state)) return;
    std::vector<uint8_t> px;
    for (auto _ : state) {
        Graphics::RenderFrame();
        if (!ReadScreen(px)) state.SkipWithError("the read-back failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * px.size()));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["colours"] = SampledColours(px);
}
BENCHMARK(BM_GameSceneFrameWithReadback)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameSceneReadbackOnly(benchmark::State& state) {
    testing::Harness h;
    if (!OpenGameScene(h, state)) return;
    std::vector<uint8_t> px;
    Graphics::RenderFrame();
    ReadScreen(px);  // the frame is finished before the timing starts
    for (auto _ : state)
        if (!ReadScreen(px)) state.SkipWithError("the read-back failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * px.size()));
}
BENCHMARK(BM_GameSceneReadbackOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
