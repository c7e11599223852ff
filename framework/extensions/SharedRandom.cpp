#include "framework/extensions/SharedRandom.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>

namespace Velkor::Tools::Extensions {

namespace {
std::atomic<uint64_t> g_Calls{0};

struct Shared {
    std::mutex lock;
    RandomGenerator rng{NewGenerator()};
};
Shared& TheShared() {
    static Shared s;
    return s;
}
}  // namespace

RandomGenerator NewGenerator() {
    auto ticks = uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    uint64_t n = g_Calls.fetch_add(1, std::memory_order_relaxed);
    std::seed_seq seq{uint32_t(ticks), uint32_t(ticks >> 32), uint32_t(n), uint32_t(n >> 32)};
    return RandomGenerator(seq);
}

int SharedRandom::Range(int n) {
    if (n <= 0) {
        throw std::out_of_range("SharedRandom.Range: empty range");
    }
    Shared& s = TheShared();
    std::lock_guard<std::mutex> guard(s.lock);
    return std::uniform_int_distribution<int>(0, n - 1)(s.rng);
}

void SharedRandom::SetSeed(uint32_t seed) {
    Shared& s = TheShared();
    std::lock_guard<std::mutex> guard(s.lock);
    s.rng.seed(seed);
}

void SharedRandom::Reset() {
    Shared& s = TheShared();
    std::lock_guard<std::mutex> guard(s.lock);
    s.rng = NewGenerator();
}

}  // namespace Velkor::Tools::Extensions
