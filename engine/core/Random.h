#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The shared, seedable random source (`golf --seed N` seeds it).
class Random {
public:
    static void InitState(uint64_t seed);
    // Integers in [min, max); min when the range is empty.
    static int Range(int min, int max);
    // Floats in [min, max], both ends included.
    static float Range(float min, float max);
    // A float in [0, 1].
    static float Value();
    // A double in [0, 1).
    static double NextDouble();
    static std::mt19937_64& Generator();
    static void Reset();
};

}  // namespace engine
