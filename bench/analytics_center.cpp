// One six-parameter event through the analytics center's normalisation to one ready
// provider, next to the floor: the same event built and handed straight to the provider.
#include <benchmark/benchmark.h>

#include <memory>

#include "analytics/center/AnalyticsCenter.h"
#include "analytics/providers/ProvidersNaming.h"
#include "engine/reflect/Reflect.h"
#include "engine/testing/Harness.h"

namespace {

namespace A = Velkor::Services::ExternalServices::Analytics;

// Counts what it receives; ready from the start. Registered under a "Velkor" name so the
// center creates it, and named after a gameplay configuration so it is initialised.
class CountingProvider : public A::IAnalyticsProvider {
public:
    bool IsReady() const override { return true; }
    std::string Name() const override { return A::ProvidersNaming::SOCIAL; }
    void Init(A::AnalyticsConfigTemplate*) override {}
    void SendTransaction(const std::string&, const std::string&, int, double, const std::string&, const std::string&,
                         const std::string&, const std::string&) override {}
    void SendEvent(const std::string& key, float value, const A::EventParameters& parameters) override {
        received += parameters.size() + key.size() + static_cast<std::size_t>(value);
    }
    static inline std::size_t received = 0;
};
const auto reg_ =
    engine::reflect::Register<CountingProvider, A::IAnalyticsProvider>("Velkor.Bench.Analytics.CountingProvider");

A::EventParameters SixParameters() {
    return {{"Score", 10},          {"level_name", std::string("forest")}, {"time", 12.5f},
            {"skin", std::string("red")}, {"FallCount", 2},                {"won", true}};
}

void BM_ProviderSendEventDirect(benchmark::State& state) {
    engine::testing::Harness h;
    CountingProvider provider;
    for (auto _ : state) {
        auto parameters = std::make_shared<A::EventParameters>(SixParameters());
        provider.SendEvent("Level_Up", 1, *parameters);
        benchmark::DoNotOptimize(CountingProvider::received);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProviderSendEventDirect);

void BM_CenterSendEventOneReadyProvider(benchmark::State& state) {
    engine::testing::Harness h;
    A::AnalyticsCenter center;
    center.Init();
    center.lastOpenedMenuName = "home";
    center.lastModeNameStarted = "classic";
    center.lastLevelStarted = 12;
    const A::ProviderNames providers = {A::ProvidersNaming::SOCIAL};
    for (auto _ : state) {
        auto parameters = std::make_shared<A::EventParameters>(SixParameters());
        center.SendEvent("Level_Up", providers, 1, parameters);
        benchmark::DoNotOptimize(CountingProvider::received);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CenterSendEventOneReadyProvider);

}  // namespace

BENCHMARK_MAIN();
