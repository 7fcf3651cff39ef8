#pragma once
// Seeded random numbers for game code.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // A whole number in [min, max); an empty range (max <= min) gives min.
    static int Range(int min, int max);
    // A float in [min, max].
    static float Range(float min, float max);
    // A float in [0, 1].
    static float value();
};

}  // namespace engine
