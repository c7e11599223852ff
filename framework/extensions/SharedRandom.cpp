#include "framework/extensions/SharedRandom.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/Statics.h"

namespace Velkor::Tools::Extensions {

namespace {
std::atomic<uint64_t> g_Calls{0};
std::mutex g_Lock;  // the engine's generator is not thread-safe on its own
const engine::StaticReset callsReset_([] { g_Calls = 0; });
}  // namespace

// The seed comes from a copy of the engine's state, so `golf --seed N` repeats what these
// generators draw as well, and the game's own sequence does not move for them.
RandomGenerator NewGenerator() {
    uint64_t state = 0;
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        std::mt19937_64 copy = engine::Random::Generator();
        state = copy();
    }
    uint64_t n = g_Calls.fetch_add(1, std::memory_order_relaxed);
    std::seed_seq seq{uint32_t(state), uint32_t(state >> 32), uint32_t(n), uint32_t(n >> 32)};
    return RandomGenerator(seq);
}

int SharedRandom::Range(int n) {
    if (n <= 0) {
        throw std::out_of_range("SharedRandom.Range: empty range");
    }
    std::lock_guard<std::mutex> guard(g_Lock);
    return engine::Random::Range(0, n);
}

void SharedRandom::SetSeed(uint32_t seed) {
    std::lock_guard<std::mutex> guard(g_Lock);
    engine::Random::InitState(seed);
}

void SharedRandom::Reset() {
    std::lock_guard<std::mutex> guard(g_Lock);
    engine::Random::Reset();
}

}  // namespace Velkor::Tools::Extensions
