// The key-value cache's hot paths: an envelope write with the store's save (target: a
// median of at most 30 us), and an envelope read from memory; beside the naive store that
// rewrites a whole settings file with fsync on every write. The machine may be shared:
// compare medians of --benchmark_repetitions runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/cache/DataCache.h"

namespace {
namespace fs = std::filesystem;
namespace json = Velkor::Libs::JSON;
using Velkor::Services::DataCache;

fs::path TempDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

json::JSONObjectPtr SmallRecord(int i) {
    auto o = json::JSONObject::Make();
    o["id"] = "item_" + std::to_string(i);
    o["unlocked"] = true;
    o["count"] = i;
    return o;
}

void BM_CacheJSONObjectWithSave(benchmark::State& state) {
    engine::testing::Harness h;
    Velkor::Tools::MainThreadExecutor::initMainThread();
    fs::path dir = TempDir("golf-bench-cache");
    if (!engine::Prefs::OpenFile(dir / "prefs.db")) state.SkipWithError("no store");
    int i = 0;
    for (auto _ : state) DataCache::CacheJSONObject("shop_state", SmallRecord(++i), -1);
    engine::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_CacheJSONObjectWithSave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetJSONObjectFromMemory(benchmark::State& state) {
    engine::testing::Harness h;
    Velkor::Tools::MainThreadExecutor::initMainThread();
    DataCache::CacheJSONObject("shop_state", SmallRecord(1), -1);
    for (auto _ : state) benchmark::DoNotOptimize(DataCache::GetJSONObject("shop_state"));
}
BENCHMARK(BM_GetJSONObjectFromMemory)->Unit(benchmark::kMicrosecond);

// The cache's own share of a write: the same call over the in-memory store, whose Save
// has no file to commit to.
void BM_CacheJSONObjectInMemory(benchmark::State& state) {
    engine::testing::Harness h;
    Velkor::Tools::MainThreadExecutor::initMainThread();
    int i = 0;
    for (auto _ : state) DataCache::CacheJSONObject("shop_state", SmallRecord(++i), -1);
}
BENCHMARK(BM_CacheJSONObjectInMemory)->Unit(benchmark::kMicrosecond);

// The floor a naive store would pay: rewrite the whole file and fsync it.
void BM_NaiveSettingsFileRewrite(benchmark::State& state) {
    fs::path dir = TempDir("golf-bench-naive");
    std::string body(4096, 'x');
    for (auto _ : state) {
        fs::path tmp = dir / "settings.tmp";
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, body.data(), body.size()) < 0 || ::fsync(fd) != 0) state.SkipWithError("io");
        ::close(fd);
        fs::rename(tmp, dir / "settings.json");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_NaiveSettingsFileRewrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
