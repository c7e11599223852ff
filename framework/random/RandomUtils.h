#pragma once
#include <cstdint>

#include "framework/extensions/SharedRandom.h"

namespace Velkor::Tools {

using Extensions::RandomGenerator;

class RandomUtils {
public:
    // True when a draw in [0, 1] from the engine's shared source is not above the rate, so a
    // rate of 1 always succeeds and a rate of 0 only on an exact 0.
    static bool RandomBool(float successRate);

    // The two draws the weighted and shuffled helpers take from a caller's generator.
    static int NextInt(RandomGenerator& random, int n);
    static double NextDouble(RandomGenerator& random);
};

}  // namespace Velkor::Tools
