// Frame cost of a headless scene: 10,000 components with an empty Update and 1,000 live
// routines waiting a frame each; and the cost of saving 100 changed settings.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"

namespace {

// Times harness frames and settings saves, with all setup done before each timed loop. The frame
// run builds one tree, 100 groups of 100 idle components plus 1,000 objects that each start a
// routine, and then times single steps. The settings run works in a scratch folder that it clears
// before and after, and times each round of changes together with its save.
class Empty : public engine::Behaviour {
public:
    void Update() override {}
};

class Looper : public engine::Behaviour {
public:
    static engine::Routine Loop() {
        // Has no exit, so a routine started once in Start is still waiting in the timed frames.
        for (;;) co_await engine::NextFrame{};
    }
    void Start() override { StartRoutine(Loop()); }
};

void BM_Frame(benchmark::State& state) {
    engine::testing::Harness h;
    auto& root = engine::SceneObject::Create("root");
    for (int i = 0; i < 100; ++i) {
        auto& group = engine::SceneObject::Create("group", &root);
        for (int j = 0; j < 100; ++j) group.AddComponent<Empty>();
    }
    for (int i = 0; i < 1000; ++i) engine::SceneObject::Create("routine", &root).AddComponent<Looper>();
    h.Step(2);
    for (auto _ : state) h.Step(1);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

void BM_PrefsSave100(benchmark::State& state) {
    engine::testing::Harness h;
    auto dir = std::filesystem::temp_directory_path() / "golf-bench-frame-prefs";
    std::filesystem::remove_all(dir);
    if (!engine::Prefs::OpenFile(dir / "prefs.db")) state.SkipWithError("no store");
    int generation = 0;
    for (auto _ : state) {
        // A fresh value each round makes all 100 keys differ from the last save: the first round
        // writes 1, the second 2.
        ++generation;
        for (int k = 0; k < 100; ++k) engine::Prefs::SetInt("key" + std::to_string(k), generation);
        if (!engine::Prefs::Save()) state.SkipWithError("Save failed");
    }
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSave100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
