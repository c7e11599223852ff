/*
 * Supplies a chance test on the engine's shared source and plain draws from a caller's generator.
 */
#include "framework/random/RandomUtils.h"

#include <random>

#include "engine/core/Random.h"

namespace Velkor::Tools {

bool RandomUtils::RandomBool(float successRate) { return engine::Random::Range(0.f, 1.f) <= successRate; }

int RandomUtils::NextInt(RandomGenerator& random, int n) {
    // With at most one choice the generator does not advance; n = 3 draws 0, 1 or 2.
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(random);
}

double RandomUtils::NextDouble(RandomGenerator& random) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

}  // namespace Velkor::Tools
