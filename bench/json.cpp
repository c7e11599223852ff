// Parse and compact-write throughput of the framework's JSON library beside
// nlohmann::json and RapidJSON's DOM, on three documents of about 1 MB each:
// flat analytics-like events, a deeply nested settings-like tree, and numbers.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "framework/json/JSON.h"

namespace {

using Velkor::Libs::JSON::JSON;

constexpr std::size_t kTarget = 1 << 20;

std::string Events() {
    std::mt19937 rng(1);
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    const char* names[] = {"level_start", "level_win", "ad_shown", "shop_open", "skin_unlock"};
    const char* modes[] = {"classic", "star", "speed", "pipe"};
    std::string text;
    for (int i = 0; text.size() < kTarget; ++i) {
        arr.push_back({{"event", names[rng() % 5]},
                       {"mode", modes[rng() % 4]},
                       {"level", int(rng() % 500)},
                       {"ts", 1702857600000LL + i * 1375},
                       {"session", "s-" + std::to_string(rng())},
                       {"duration", (rng() % 100000) / 100.0},
                       {"first", (rng() & 1) != 0}});
        if (i % 256 == 0) text = arr.dump();
    }
    return arr.dump();
}

nlohmann::ordered_json Settings(std::mt19937& rng, int depth) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    int keys = 3 + int(rng() % 4);
    for (int k = 0; k < keys; ++k) {
        std::string key = "module_" + std::to_string(k) + "_" + std::to_string(rng() % 1000);
        if (depth > 0 && k < 2) {
            o[key] = Settings(rng, depth - 1);
        } else if (k % 3 == 0) {
            o[key] = "value text " + std::to_string(rng() % 100000);
        } else if (k % 3 == 1) {
            o[key] = int(rng() % 100000);
        } else {
            o[key] = nlohmann::ordered_json::array({true, "x", 1.5, nullptr});
        }
    }
    return o;
}

std::string Nested() {
    std::mt19937 rng(2);
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (int i = 0; root.dump().size() < kTarget; ++i) {
        for (int j = 0; j < 16; ++j) root["app_" + std::to_string(i * 16 + j)] = Settings(rng, 8);
    }
    return root.dump();
}

std::string Numbers() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    std::string text = "[";
    while (text.size() < kTarget) {
        text += "[";
        for (int i = 0; i < 16; ++i) {
            if (i) text += ",";
            double v = (i % 4 == 0) ? double(int64_t(d(rng))) : d(rng) / (1 + (rng() % 1000));
            text += nlohmann::json(v).dump();
        }
        text += "],";
    }
    text.back() = ']';
    return text;
}

const std::string& Doc(int which) {
    static const std::string docs[] = {Events(), Nested(), Numbers()};
    return docs[which];
}

const char* kNames[] = {"events", "nested", "numbers"};

void ParseOurs(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) {
        auto root = JSON::Parse(doc);
        benchmark::DoNotOptimize(root.get());
    }
    s.SetBytesProcessed(int64_t(s.iterations() * doc.size()));
    s.SetLabel(kNames[s.range(0)]);
}

// The same parse with the document's teardown left out of the time, to tell the two apart.
void ParseOursNoTeardown(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) {
        auto root = JSON::Parse(doc);
        benchmark::DoNotOptimize(root.get());
        s.PauseTiming();
        root.reset();
        s.ResumeTiming();
    }
    s.SetBytesProcessed(int64_t(s.iterations() * doc.size()));
    s.SetLabel(kNames[s.range(0)]);
}

void ParseNlohmann(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) {
        auto root = nlohmann::json::parse(doc);
        benchmark::DoNotOptimize(root);
    }
    s.SetBytesProcessed(int64_t(s.iterations() * doc.size()));
    s.SetLabel(kNames[s.range(0)]);
}

void ParseRapidJSON(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) {
        rapidjson::Document d;
        d.Parse(doc.c_str(), doc.size());
        benchmark::DoNotOptimize(d.IsObject());
    }
    s.SetBytesProcessed(int64_t(s.iterations() * doc.size()));
    s.SetLabel(kNames[s.range(0)]);
}

// Write throughput is measured against the size of the text each library writes.
void WriteOurs(benchmark::State& s) {
    auto root = JSON::Parse(Doc(int(s.range(0))));
    std::size_t bytes = 0;
    for (auto _ : s) {
        std::string text = root.ToString();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    s.SetBytesProcessed(int64_t(s.iterations() * bytes));
    s.SetLabel(kNames[s.range(0)]);
}

void WriteNlohmann(benchmark::State& s) {
    auto root = nlohmann::json::parse(Doc(int(s.range(0))));
    std::size_t bytes = 0;
    for (auto _ : s) {
        std::string text = root.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    s.SetBytesProcessed(int64_t(s.iterations() * bytes));
    s.SetLabel(kNames[s.range(0)]);
}

void WriteRapidJSON(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    rapidjson::Document d;
    d.Parse(doc.c_str(), doc.size());
    std::size_t bytes = 0;
    for (auto _ : s) {
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        d.Accept(w);
        bytes = buf.GetSize();
        benchmark::DoNotOptimize(buf.GetString());
    }
    s.SetBytesProcessed(int64_t(s.iterations() * bytes));
    s.SetLabel(kNames[s.range(0)]);
}

BENCHMARK(ParseOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOursNoTeardown)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapidJSON)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRapidJSON)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
