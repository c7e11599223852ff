/*
 * Draws every random number from one shared 64-bit Mersenne Twister, seeded from the clock and the
 * random device until InitState fixes the seed. Reset reseeds it afresh, ending a fixed sequence.
 */
#include "engine/core/Random.h"

#include <chrono>

#include "engine/core/Statics.h"

namespace engine {
namespace {

uint64_t FreshSeed() {
    return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
           std::random_device{}();
}

std::mt19937_64& G() {
    static std::mt19937_64 g(FreshSeed());
    return g;
}

StaticReset randomReset([] { Random::Reset(); });

}  // namespace

void Random::InitState(uint64_t seed) { G().seed(seed); }

// The distribution includes both ends, hence max - 1: Range(2, 5) yields 2, 3 or 4.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(G());
}

// Swaps reversed bounds, whereas the integer version returns min for them.
float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * Value();
}

float Random::Value() {
    // 24 random bits give every float step in [0, 1] with both ends reachable.
    return static_cast<float>(G()() >> 40) / static_cast<float>((1u << 24) - 1);
}

double Random::NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(G()); }

std::mt19937_64& Random::Generator() { return G(); }

void Random::Reset() { G().seed(FreshSeed()); }

}  // namespace engine
