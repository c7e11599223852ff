#pragma once
#include <cstdint>
#include <random>

namespace Velkor::Tools::Extensions {

// The pseudo-random generator the helpers take from callers (seedable).
using RandomGenerator = std::mt19937;

// A new generator for one call, seeded from the high-resolution clock mixed with a
// process-wide counter, so two calls within one clock tick still differ.
RandomGenerator NewGenerator();

// The engine's shared random source seen as a uniform integer in [0, n); seeding it
// seeds the engine's (so `golf --seed N` governs both).
class SharedRandom {
public:
    static int Range(int n);
    static void SetSeed(uint32_t seed);
    static void Reset();
};

}  // namespace Velkor::Tools::Extensions
