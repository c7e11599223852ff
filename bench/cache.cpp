// The key-value cache's hot paths over a real store file, swept over how many keys the
// cache already lists (1, 10, 1,000, 10,000):
//  - an envelope write + save of a key already listed, and of a new key (the key list then
//    grows; the target is a median of at most 30 us at 1,000 keys, flat in the key count);
//  - the same for the typed family (SetInt then Save);
//  - the floor beside them: the bare settings write + save of one entry of the same size in
//    a store holding as many entries.
// Every case runs 10 repetitions and reports their median; the machine may be shared.
// The stores are filled directly in the stored forms (envelopes, the "key_for_keys" JSON
// array, the "DataCache_Keys" {"value": [...]} object), so that filling 10,000 keys does not
// depend on how fast the cache under test adds them.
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

constexpr int kRepetitions = 10;

fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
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

std::string ListedKey(int i) { return "cached_key_" + std::to_string(i); }

// The envelope text a write of SmallRecord(i) stores (about 90 bytes).
std::string EnvelopeText(int i) {
    return "{\"data\":[{\"id\":\"item_" + std::to_string(i) + "\",\"unlocked\":true,\"count\":" + std::to_string(i) +
           "}],\"lifetime\":-1,\"date\":1766880000000}";
}

std::string JsonList(int keys) {
    std::string text = "[";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"" : "\"") + ListedKey(i) + "\"";
    return text + "]";
}

// A store file with `keys` envelopes, all listed for the logout wipe, and `keys` typed
// integers, all in the typed key list; saved, then the cache starts afresh over it.
class FilledStore {
public:
    FilledStore(const std::string& name, int keys) : dir_(TempDir(name)) {
        Velkor::Tools::MainThreadExecutor::initMainThread();
        ok_ = static_cast<bool>(engine::Prefs::OpenFile(dir_ / "prefs.db"));
        for (int i = 0; i < keys; ++i) {
            engine::Prefs::SetString(ListedKey(i), EnvelopeText(i));
            engine::Prefs::SetInt("typed_" + ListedKey(i), i);
        }
        engine::Prefs::SetString(DataCache::KEY_FOR_KEYS, JsonList(keys));
        std::string typed = "{\"value\":[";
        for (int i = 0; i < keys; ++i) typed += (i ? ",\"typed_" : "\"typed_") + ListedKey(i) + "\"";
        engine::Prefs::SetString(DataCache::CacheKeysKey, typed + "]}");
        ok_ = ok_ && static_cast<bool>(engine::Prefs::Save());
        DataCache::Reset();
        DataCache::OnGameStart();
        // The logout list loads on the first envelope call: not part of any timed write.
        DataCache::Initialize();
    }
    ~FilledStore() {
        engine::Prefs::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    FilledStore(const FilledStore&) = delete;
    FilledStore& operator=(const FilledStore&) = delete;
    bool Ok() const { return ok_; }

private:
    fs::path dir_;
    bool ok_ = false;
};

int KeysArg(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Label(benchmark::State& state) { state.SetLabel(std::to_string(KeysArg(state)) + " keys cached"); }

void BM_CacheWriteSaveExistingKey(benchmark::State& state) {
    engine::testing::Harness h;
    FilledStore store("golf-bench-cache-existing", KeysArg(state));
    if (!store.Ok()) state.SkipWithError("no store");
    // The middle of the list: a scan from either end pays for half of it.
    std::string key = ListedKey(KeysArg(state) / 2);
    int i = 0;
    for (auto _ : state) DataCache::CacheJSONObject(key, SmallRecord(++i), -1);
    Label(state);
}

// Each new key is removed again outside the timed part, so the list keeps its size.
void BM_CacheWriteSaveNewKey(benchmark::State& state) {
    engine::testing::Harness h;
    FilledStore store("golf-bench-cache-new", KeysArg(state));
    if (!store.Ok()) state.SkipWithError("no store");
    int i = 0;
    for (auto _ : state) {
        std::string key = "new_key_" + std::to_string(++i);
        DataCache::CacheJSONObject(key, SmallRecord(i), -1);
        state.PauseTiming();
        DataCache::RemoveOne(key);
        state.ResumeTiming();
    }
    Label(state);
}

void BM_TypedSetIntSaveExistingKey(benchmark::State& state) {
    engine::testing::Harness h;
    FilledStore store("golf-bench-typed-existing", KeysArg(state));
    if (!store.Ok()) state.SkipWithError("no store");
    std::string key = "typed_" + ListedKey(KeysArg(state) / 2);
    int i = 0;
    for (auto _ : state) {
        DataCache::SetInt(key, ++i);
        DataCache::Save();
    }
    Label(state);
}

void BM_TypedSetIntSaveNewKey(benchmark::State& state) {
    engine::testing::Harness h;
    FilledStore store("golf-bench-typed-new", KeysArg(state));
    if (!store.Ok()) state.SkipWithError("no store");
    int i = 0;
    for (auto _ : state) {
        std::string key = "typed_new_" + std::to_string(++i);
        DataCache::SetInt(key, i);
        DataCache::Save();
        state.PauseTiming();
        DataCache::DeleteKey(key);
        state.ResumeTiming();
    }
    Label(state);
}

// The floor: one entry of an envelope's size written and committed, nothing else.
void BM_BareSettingsSaveExistingKey(benchmark::State& state) {
    engine::testing::Harness h;
    FilledStore store("golf-bench-bare-existing", KeysArg(state));
    if (!store.Ok()) state.SkipWithError("no store");
    std::string key = ListedKey(KeysArg(state) / 2);
    int i = 0;
    for (auto _ : state) {
        engine::Prefs::SetString(key, EnvelopeText(++i));
        if (!engine::Prefs::Save()) state.SkipWithError("Save failed");
    }
    Label(state);
}

void BM_BareSettingsSaveNewKey(benchmark::State& state) {
    engine::testing::Harness h;
    FilledStore store("golf-bench-bare-new", KeysArg(state));
    if (!store.Ok()) state.SkipWithError("no store");
    int i = 0;
    for (auto _ : state) {
        std::string key = "new_key_" + std::to_string(++i);
        engine::Prefs::SetString(key, EnvelopeText(i));
        if (!engine::Prefs::Save()) state.SkipWithError("Save failed");
        state.PauseTiming();
        engine::Prefs::DeleteKey(key);
        static_cast<void>(engine::Prefs::Save());
        state.ResumeTiming();
    }
    Label(state);
}

void Sweep(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(10)->Arg(1000)->Arg(10000);
    b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_BareSettingsSaveExistingKey)->Apply(Sweep);
BENCHMARK(BM_CacheWriteSaveExistingKey)->Apply(Sweep);
BENCHMARK(BM_TypedSetIntSaveExistingKey)->Apply(Sweep);
BENCHMARK(BM_BareSettingsSaveNewKey)->Apply(Sweep);
BENCHMARK(BM_CacheWriteSaveNewKey)->Apply(Sweep);
BENCHMARK(BM_TypedSetIntSaveNewKey)->Apply(Sweep);

void BM_GetJSONObjectFromMemory(benchmark::State& state) {
    engine::testing::Harness h;
    Velkor::Tools::MainThreadExecutor::initMainThread();
    DataCache::CacheJSONObject("shop_state", SmallRecord(1), -1);
    for (auto _ : state) benchmark::DoNotOptimize(DataCache::GetJSONObject("shop_state"));
}
BENCHMARK(BM_GetJSONObjectFromMemory)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// The cache's own share of a write: the same call over the in-memory store, whose Save
// has no file to commit to.
void BM_CacheJSONObjectInMemory(benchmark::State& state) {
    engine::testing::Harness h;
    Velkor::Tools::MainThreadExecutor::initMainThread();
    int i = 0;
    for (auto _ : state) DataCache::CacheJSONObject("shop_state", SmallRecord(++i), -1);
}
BENCHMARK(BM_CacheJSONObjectInMemory)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_NaiveSettingsFileRewrite)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
