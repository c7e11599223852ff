// Reading the game's data files at start-up: the check a level template gets when its scene
// loads (its tree waits until the level is played) and every other data file gets on its
// load, and a whole file read into the JSON library's tree by the engine's fast reader
// beside the library's own parser. Built against an engine without the fast reader, it
// times the library's parser alone (the figures before).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#if __has_include("engine/assets/JsonReader.h")
#include "engine/assets/JsonReader.h"
#define GOLF_HAS_JSON_READER 1
#endif

namespace {
namespace fs = std::filesystem;

// Every .json file under a folder of the game's assets.
std::vector<std::string> Texts(const std::string& folder) {
    std::vector<std::string> texts;
    for (auto& entry : fs::recursive_directory_iterator(fs::path(GOLF_ASSETS_DIR) / folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

std::int64_t Bytes(const std::vector<std::string>& texts) {
    std::int64_t n = 0;
    for (const std::string& t : texts) n += static_cast<std::int64_t>(t.size());
    return n;
}

const std::vector<std::string>& Levels() {
    static const std::vector<std::string> texts = Texts("Prefabs/Levels");
    return texts;
}

const std::vector<std::string>& AllFiles() {
    static const std::vector<std::string> texts = Texts("");
    return texts;
}

#ifdef GOLF_HAS_JSON_READER
void BM_LevelCheck(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : Levels()) benchmark::DoNotOptimize(engine::JsonReader::IsTemplateText(text));
    state.SetBytesProcessed(state.iterations() * Bytes(Levels()));
}
BENCHMARK(BM_LevelCheck)->Unit(benchmark::kMillisecond);

// Start-up asks the same of every data file it loads: most of them are no template, and
// many are written out with indentation, so their check meets space the levels lack.
void BM_AllFilesCheck(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : AllFiles()) benchmark::DoNotOptimize(engine::JsonReader::IsTemplateText(text));
    state.SetBytesProcessed(state.iterations() * Bytes(AllFiles()));
}
BENCHMARK(BM_AllFilesCheck)->Unit(benchmark::kMillisecond);
#endif

void BM_LevelTreeLibrary(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : Levels()) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * Bytes(Levels()));
}
BENCHMARK(BM_LevelTreeLibrary)->Unit(benchmark::kMillisecond);

#ifdef GOLF_HAS_JSON_READER
void BM_AllFilesFastReader(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : AllFiles()) benchmark::DoNotOptimize(engine::JsonReader::Parse(text, "bench"));
    state.SetBytesProcessed(state.iterations() * Bytes(AllFiles()));
}
BENCHMARK(BM_AllFilesFastReader)->Unit(benchmark::kMillisecond);
#endif

void BM_AllFilesLibrary(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : AllFiles()) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * Bytes(AllFiles()));
}
BENCHMARK(BM_AllFilesLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
