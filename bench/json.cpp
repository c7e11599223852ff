// Parse and compact-write throughput of the framework's JSON library beside
// nlohmann::json and RapidJSON's DOM, on three documents of about 1 MB each:
// flat analytics-like events, a deeply nested settings-like tree, and numbers; and on the
// small documents the game really stores, cache envelopes of about 100 B to 4 KB (each
// labelled with its exact size). RapidJSON is timed in its default mode, which rounds some
// decimals in the last place, and with kParseFullPrecisionFlag, which reads every number
// exactly as the other two do: the fair comparison for the numbers document.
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

// Times parsing and writing of generated JSON texts, each run choosing its text by the index in
// range(0). Doc and Small build their texts on first use and keep them for the whole process, so
// generation stays outside the timed loops. A benchmark fetches its text, loops over one library's
// parse or write, then hands the byte count to Report or ReportSmall for throughput and label. The
// text arrays, the name arrays and the DenseRange bounds share the same indexes and must change
// together.
constexpr std::size_t kTarget = 1 << 20;

// The generator has a fixed seed, and a braced list evaluates its items left to right, so the
// draws for each event keep their order and the text stays the same from run to run.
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
        // Dumping serializes the whole array again, so the size is refreshed only at every 256th
        // event. The loop can therefore stop only just after such a dump, with 256n + 1 events and
        // a text somewhat over kTarget.
        if (i % 256 == 0) text = arr.dump();
    }
    return arr.dump();
}

// Builds one random object of 3 to 6 members. Above depth 0 the first two members are objects one
// level shallower, so a call with depth 8 yields 2^9 - 1 = 511 objects on nine levels.
nlohmann::ordered_json Settings(std::mt19937& rng, int depth) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    int keys = 3 + int(rng() % 4);
    for (int k = 0; k < keys; ++k) {
        // The index k keeps keys distinct within an object even when the random suffixes collide;
        // a repeated key would overwrite a member.
        std::string key = "module_" + std::to_string(k) + "_" + std::to_string(rng() % 1000);
        // At least three keys are drawn, so both children always exist. With six keys above depth
        // 0, the members are two objects, an array, a string, a number and an array; at depth 0
        // the first two become a string and a number.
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
    // The size is tested only between batches of 16 trees, so the result can end well past
    // kTarget. Numbering by i * 16 + j keeps the top-level keys unique across batches: i = 2, j =
    // 5 gives app_37.
    for (int i = 0; root.dump().size() < kTarget; ++i) {
        for (int j = 0; j < 16; ++j) root["app_" + std::to_string(i * 16 + j)] = Settings(rng, 8);
    }
    return root.dump();
}

// Joins the text by hand as an array of 16-number rows, using nlohmann only to format each number,
// so no tree of the whole document is built.
std::string Numbers() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    std::string text = "[";
    while (text.size() < kTarget) {
        text += "[";
        for (int i = 0; i < 16; ++i) {
            if (i) text += ",";
            // Every fourth number is cut to a whole value but stays a double, so it is written
            // with a trailing ".0". The others are divided by 1 to 1000, which varies their
            // magnitude and digits.
            double v = (i % 4 == 0) ? double(int64_t(d(rng))) : d(rng) / (1 + (rng() % 1000));
            text += nlohmann::json(v).dump();
        }
        text += "],";
    }
    // Each row ends with a comma, so the last one is turned into the bracket that closes the outer
    // array. At least one row exists, because the text starts far below kTarget.
    text.back() = ']';
    return text;
}

const std::string& Doc(int which) {
    // The first call builds all three texts, whichever one is asked for. Callers take the
    // reference before their timed loop, so that cost is not measured; the index is not checked
    // and must be 0 to 2.
    static const std::string docs[] = {Events(), Nested(), Numbers()};
    return docs[which];
}

const char* kNames[] = {"events", "nested", "numbers"};

// ---- small documents: envelopes {"data":[...],"lifetime":...,"date":...} as the cache
// stores them ----

std::string Envelope(const nlohmann::ordered_json& data) {
    nlohmann::ordered_json e = nlohmann::ordered_json::object();
    // The explicit array call wraps the payload as the single element of a list, even when the
    // payload is itself an object.
    e["data"] = nlohmann::ordered_json::array({data});
    e["lifetime"] = -1;
    e["date"] = 1766880000123LL;
    return e.dump();
}

// The no-ads purchase record.
std::string NoAdsRecord() {
    return Envelope(
        {{"id", "noads_pack"}, {"isActive", false}, {"purchaseDate", 0}, {"transactionId", ""}, {"source", "shop"}});
}

// The analytics counters the game events keep between sessions.
std::string EventCounters() {
    nlohmann::ordered_json r = nlohmann::ordered_json::object();
    const char* names[] = {"level_start", "level_win",   "level_lose",    "ad_interstitial", "ad_rewarded",
                           "shop_open",   "skin_unlock", "session_count", "total_shots",     "bonus_level"};
    // The values run from 3 to 17 * 9 + 3 = 156. The bound of 10 must match the number of names
    // above.
    for (int i = 0; i < 10; ++i) r[names[i]] = 17 * i + 3;
    r["first_session_ts"] = 1766000000000LL;
    r["last_level"] = "Classic_042";
    return Envelope(r);
}

// A user-data value: the progress record kept as JSON text inside the envelope, so the
// parser reads a long string full of escapes.
std::string ProgressRecord() {
    nlohmann::ordered_json progress = nlohmann::ordered_json::object();
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    // The remainders vary the records without a random generator: level 1 gets 0 stars and 2
    // shots, level 24 gets 3 stars and 5 shots.
    for (int i = 0; i < 24; ++i) levels.push_back({{"level", i + 1}, {"stars", i % 4}, {"shots", 2 + i % 5}});
    progress["levels"] = levels;
    progress["coins"] = 1250;
    progress["skin"] = "ball_07";
    return Envelope({{"value", progress.dump()}});
}

// The media cache's asset versions: one member per downloaded picture.
std::string AssetVersions() {
    nlohmann::ordered_json r = nlohmann::ordered_json::object();
    for (int i = 0; i < 90; ++i) r["promo/cross_promo_icon_" + std::to_string(i) + ".png"] = 1700000000 + i * 37;
    return Envelope(r);
}

const std::string& Small(int which) {
    // As in Doc, the first call builds every text. The order must match kSmallNames, since
    // ReportSmall uses one index for both.
    static const std::string docs[] = {NoAdsRecord(), EventCounters(), ProgressRecord(), AssetVersions()};
    return docs[which];
}

const char* kSmallNames[] = {"no-ads record", "event counters", "progress record", "asset versions"};

// Bytes per second of a run over `bytes` each time, labelled with the document it read.
void Report(benchmark::State& s, std::size_t bytes) {
    // The total for the whole run, from which the library derives bytes per second. It relies on
    // the finished iteration count, so it is called after the loop.
    s.SetBytesProcessed(int64_t(s.iterations() * bytes));
    s.SetLabel(kNames[s.range(0)]);
}

// The same for the small envelopes, whose labels give their sizes.
void ReportSmall(benchmark::State& s, std::size_t bytes) {
    s.SetBytesProcessed(int64_t(s.iterations() * bytes));
    // The size in the label is that of the source envelope, not `bytes`, which in the write
    // benchmarks is the length of the output.
    s.SetLabel(std::string(kSmallNames[s.range(0)]) + ", " + std::to_string(Small(int(s.range(0))).size()) + " B");
}

// Takes the parse mode as a template argument because RapidJSON fixes it at compile time. The
// document is local, so its teardown is part of the timed call. A failed parse leaves the root
// null and gives false; every text here has an object or an array at its root.
template <unsigned Flags>
bool RapidParse(const std::string& doc) {
    rapidjson::Document d;
    d.Parse<Flags>(doc.c_str(), doc.size());
    return d.IsObject() || d.IsArray();
}

// Starts with an empty buffer on each call, so the buffer's growth is timed along with the
// writing. Returns the length of the text without its terminator.
std::size_t RapidWrite(const rapidjson::Document& d) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    d.Accept(w);
    benchmark::DoNotOptimize(buf.GetString());
    return buf.GetSize();
}

void ParseOurs(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) {
        auto root = JSON::Parse(doc);
        // The root is destroyed at the end of each pass with the clock running, so this figure
        // covers building and freeing the document.
        benchmark::DoNotOptimize(root.get());
    }
    Report(s, doc.size());
}

// The same parse with the document's teardown left out of the time, to tell the two apart.
void ParseOursNoTeardown(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) {
        auto root = JSON::Parse(doc);
        benchmark::DoNotOptimize(root.get());
        s.PauseTiming();
        // Releasing the root while the clock is paused leaves nothing for its destructor to free
        // once timing resumes.
        root.reset();
        s.ResumeTiming();
    }
    Report(s, doc.size());
}

void ParseNlohmann(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) {
        // This is the plain json type, whose objects keep their keys sorted in a map, unlike the
        // insertion-ordered type that generated the texts.
        auto root = nlohmann::json::parse(doc);
        benchmark::DoNotOptimize(root);
    }
    Report(s, doc.size());
}

void ParseRapidJSON(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) benchmark::DoNotOptimize(RapidParse<rapidjson::kParseDefaultFlags>(doc));
    Report(s, doc.size());
}

// Write throughput is measured against the size of the text each library writes.
void WriteOurs(benchmark::State& s) {
    // Parsed once outside the loop, so only serialization is timed. The tree does not change
    // between passes, so the size of the last text stands for all of them.
    auto root = JSON::Parse(Doc(int(s.range(0))));
    std::size_t bytes = 0;
    for (auto _ : s) {
        std::string text = root.ToString();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Report(s, bytes);
}

void ParseRapidJSONFullPrecision(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    for (auto _ : s) benchmark::DoNotOptimize(RapidParse<rapidjson::kParseFullPrecisionFlag>(doc));
    Report(s, doc.size());
}

void ParseSmallOurs(benchmark::State& s) {
    const std::string& doc = Small(int(s.range(0)));
    for (auto _ : s) {
        auto root = JSON::Parse(doc);
        benchmark::DoNotOptimize(root.get());
    }
    ReportSmall(s, doc.size());
}

void ParseSmallNlohmann(benchmark::State& s) {
    const std::string& doc = Small(int(s.range(0)));
    for (auto _ : s) {
        auto root = nlohmann::json::parse(doc);
        benchmark::DoNotOptimize(root);
    }
    ReportSmall(s, doc.size());
}

void ParseSmallRapidJSON(benchmark::State& s) {
    const std::string& doc = Small(int(s.range(0)));
    for (auto _ : s) benchmark::DoNotOptimize(RapidParse<rapidjson::kParseDefaultFlags>(doc));
    ReportSmall(s, doc.size());
}

// The envelopes hold no fractional numbers, so both RapidJSON modes read the same values here and
// differ only in the work they do.
void ParseSmallRapidJSONFullPrecision(benchmark::State& s) {
    const std::string& doc = Small(int(s.range(0)));
    for (auto _ : s) benchmark::DoNotOptimize(RapidParse<rapidjson::kParseFullPrecisionFlag>(doc));
    ReportSmall(s, doc.size());
}

void WriteSmallOurs(benchmark::State& s) {
    const std::string& doc = Small(int(s.range(0)));
    auto root = JSON::Parse(doc);
    std::size_t bytes = 0;
    for (auto _ : s) {
        std::string text = root.ToString();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    ReportSmall(s, bytes);
}

void WriteSmallRapidJSON(benchmark::State& s) {
    const std::string& doc = Small(int(s.range(0)));
    rapidjson::Document d;
    d.Parse<rapidjson::kParseFullPrecisionFlag>(doc.c_str(), doc.size());
    std::size_t bytes = 0;
    // The tree is reused while RapidWrite makes a new buffer on each pass; the length it returns
    // also keeps the result in use.
    for (auto _ : s) bytes = RapidWrite(d);
    ReportSmall(s, bytes);
}

void WriteNlohmann(benchmark::State& s) {
    auto root = nlohmann::json::parse(Doc(int(s.range(0))));
    std::size_t bytes = 0;
    for (auto _ : s) {
        std::string text = root.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Report(s, bytes);
}

void WriteRapidJSON(benchmark::State& s) {
    const std::string& doc = Doc(int(s.range(0)));
    rapidjson::Document d;
    // Parsed in the default mode, so some decimals may differ in the last place from the source
    // and the output may differ in length. Throughput therefore uses the length written, not
    // doc.size().
    d.Parse(doc.c_str(), doc.size());
    std::size_t bytes = 0;
    for (auto _ : s) bytes = RapidWrite(d);
    Report(s, bytes);
}

// Both ends of DenseRange are included: 0 to 2 covers the three large documents, and 0 to 3 below
// covers the four envelopes. A new document is measured only once these bounds are raised.
BENCHMARK(ParseOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOursNoTeardown)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapidJSON)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapidJSONFullPrecision)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseSmallOurs)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);
BENCHMARK(ParseSmallNlohmann)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);
BENCHMARK(ParseSmallRapidJSON)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);
BENCHMARK(ParseSmallRapidJSONFullPrecision)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);
BENCHMARK(WriteSmallOurs)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);
BENCHMARK(WriteSmallRapidJSON)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);
BENCHMARK(WriteOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRapidJSON)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to the program's main function, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
