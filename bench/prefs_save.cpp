// Cost of one Prefs::Save of 100 changed keys on a store file, and of a Save with nothing
// to write (the game saves on every cache write and on focus loss).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/storage/Prefs.h"

namespace {
namespace fs = std::filesystem;

constexpr int kKeys = 100;

class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        if (dir_.empty() || !engine::Prefs::OpenFile(dir_ / "prefs.db")) engine::Debug::LogError("prefs bench: no store");
    }
    ~TempStore() {
        engine::Prefs::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

private:
    fs::path dir_;
};

// Half ints, half short strings, like the game's progress and cache keys.
void ChangeKeys(int generation) {
    for (int i = 0; i < kKeys; ++i) {
        std::string key = "LOCAL_key_" + std::to_string(i);
        if (i % 2) engine::Prefs::SetInt(key, generation);
        else engine::Prefs::SetString(key, "{\"value\":" + std::to_string(generation) + ",\"pad\":\"0123456789\"}");
    }
}

void BM_PrefsSave100ChangedKeys(benchmark::State& state) {
    TempStore store;
    int generation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ChangeKeys(++generation);
        state.ResumeTiming();
        if (!engine::Prefs::Save()) state.SkipWithError("Save failed");
    }
}
BENCHMARK(BM_PrefsSave100ChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_PrefsSaveNothingChanged(benchmark::State& state) {
    TempStore store;
    ChangeKeys(1);
    if (!engine::Prefs::Save()) state.SkipWithError("Save failed");
    for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::Save());
}
BENCHMARK(BM_PrefsSaveNothingChanged);

}  // namespace

BENCHMARK_MAIN();
