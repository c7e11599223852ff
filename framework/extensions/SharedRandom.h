#pragma once
#include <cstdint>
#include <random>

namespace Velkor::Tools::Extensions {

// The pseudo-random generator the helpers take from callers (seedable).
using RandomGenerator = std::mt19937;

// A new generator for one call, seeded from the engine's random state (without drawing
// from it) mixed with a count of the generators made, so two calls in a row still differ
// and a seeded run makes the same generators every time.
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
