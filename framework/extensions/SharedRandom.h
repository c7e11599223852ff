#pragma once
#include <cstdint>
#include <random>

namespace Velkor::Tools::Extensions {

// The pseudo-random generator the helpers take from callers (seedable).
using RandomGenerator = std::mt19937;

// A new generator for one call, seeded from the high-resolution clock mixed with a
// process-wide counter, so two calls within one clock tick still differ.
RandomGenerator NewGenerator();

// Stands for the engine's shared random source (a uniform integer in [0, n)) until the
// engine has one; tests seed it with SetSeed and reset it with Reset.
class SharedRandom {
public:
    static int Range(int n);
    static void SetSeed(uint32_t seed);
    static void Reset();
};

}  // namespace Velkor::Tools::Extensions
