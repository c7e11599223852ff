// Copying a live object tree: the shop copies one cell per item at start. The tree is the
// shop's cell, with the engine's parts of it only (the shop's own component needs a running
// shop): 10 objects, 22 components with images, texts and buttons.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"

namespace {
using nlohmann::json;

// A reference to a part that was left out reads as none.
void DropRefsOutside(json& j, const std::set<long long>& kept) {
    if (j.is_object()) {
        auto ref = j.find("ref");
        if (j.size() == 1 && ref != j.end() && ref->is_number_integer() && !kept.count(ref->get<long long>())) {
            j = nullptr;
            return;
        }
    }
    if (j.is_structured())
        for (auto& v : j) DropRefsOutside(v, kept);
}

json ShopCell() {
    std::ifstream in(std::string(GOLF_ASSETS_DIR) + "/Prefabs/Shop/Shop.json");
    json shop = json::parse(in);
    std::set<long long> inside, kept;
    json objects = json::array();
    for (auto& o : shop["objects"]) {
        bool isCell = o.value("name", "") == "Cell";
        bool below = o.contains("parent") && o["parent"].is_number_integer() && inside.count(o["parent"].get<long long>());
        if (!isCell && !below) continue;
        inside.insert(o["id"].get<long long>());
        kept.insert(o["id"].get<long long>());
        if (isCell) o["parent"] = nullptr;
        json components = json::array();
        for (auto& c : o["components"])
            if (c["type"].get<std::string>().rfind("engine.", 0) == 0) {
                kept.insert(c["id"].get<long long>());
                components.push_back(c);
            }
        o["components"] = components;
        objects.push_back(o);
    }
    json doc = {{"objects", objects}};
    DropRefsOutside(doc, kept);
    return doc;
}

void BM_CopyShopCell(benchmark::State& state) {
    engine::testing::Harness h;
    h.SetAssetsRoot(GOLF_ASSETS_DIR);
    auto& holder = engine::SceneObject::Create("holder");
    engine::Runtime::BeginBatch();
    auto roots = engine::SceneBuilder("cell").Build(ShopCell(), &holder, nullptr);
    engine::Runtime::EndBatch();
    engine::Runtime::ActivateBatch(roots);
    if (roots.size() != 1) state.SkipWithError("no cell");
    const engine::SceneObject& cell = *roots.at(0);
    for (auto _ : state) {
        engine::SceneObject& copy = engine::Instantiate(cell, &holder.GetTransform());
        state.PauseTiming();
        engine::Runtime::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyShopCell)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
