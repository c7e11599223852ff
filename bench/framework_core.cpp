// Event delivery and main-thread queueing next to the floor they stand on: a plain vector
// of std::function called in a loop.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/testing/Harness.h"
#include "framework/events/EventDispatcher.h"
#include "framework/threading/MainThreadExecutor.h"

namespace {

using Velkor::Tools::EventDispatcher;
using Velkor::Tools::ListenerRef;
using Velkor::Tools::MainThreadExecutor;

constexpr int kListeners = 10;
constexpr int kBatch = 64;

// Floor for a trigger: ten calls through std::function with the payload.
void BM_FunctionVectorCall10(benchmark::State& state) {
    long sink = 0;
    std::vector<std::function<void(int)>> listeners;
    for (int i = 0; i < kListeners; ++i) listeners.emplace_back([&sink](int v) { sink += v; });
    for (auto _ : state) {
        for (auto& f : listeners) f(1);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FunctionVectorCall10);

void BM_EventDispatcherTrigger10(benchmark::State& state) {
    engine::testing::Harness h;
    long sink = 0;
    auto ref = std::make_shared<ListenerRef>();
    for (int i = 0; i < kListeners; ++i) EventDispatcher::Listen<int>(ref, "bench", [&sink](int v) { sink += v; });
    for (auto _ : state) {
        EventDispatcher::Trigger("bench", 1);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventDispatcherTrigger10);

// Floor for queue-and-drain: append a batch of actions to a vector, then call them.
void BM_FunctionVectorQueueAndDrain(benchmark::State& state) {
    long sink = 0;
    std::vector<std::function<void()>> queue;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) queue.emplace_back([&sink] { ++sink; });
        for (auto& f : queue) f();
        queue.clear();
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_FunctionVectorQueueAndDrain);

void BM_MainThreadExecutorQueueAndDrain(benchmark::State& state) {
    engine::testing::Harness h;
    MainThreadExecutor::initMainThread();
    MainThreadExecutor& dispatcher = *MainThreadExecutor::instance();
    long sink = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) MainThreadExecutor::ExecuteInUpdate([&sink] { ++sink; });
        dispatcher.Update();
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MainThreadExecutorQueueAndDrain);

// What every frame pays when nothing is queued.
void BM_MainThreadExecutorEmptyDrain(benchmark::State& state) {
    engine::testing::Harness h;
    MainThreadExecutor::initMainThread();
    MainThreadExecutor& dispatcher = *MainThreadExecutor::instance();
    for (auto _ : state) {
        dispatcher.Update();
        dispatcher.LateUpdate();
        dispatcher.FixedUpdate();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainThreadExecutorEmptyDrain);

}  // namespace

BENCHMARK_MAIN();
