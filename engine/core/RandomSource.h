#pragma once
// The engine's random source (particles, effects). Seeded, and with its own
// arithmetic on top of the 32-bit Mersenne twister so that a seed gives the
// same numbers with every standard library.
#include <cstdint>
#include <random>

namespace eng {

class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 5489u) : engine_(seed) {}
    void seed(std::uint32_t seed) { engine_.seed(seed); }
    std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }
    // [0, 1)
    float random01() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // [-1, 1)
    float randomMinus1To1() { return random01() * 2.0f - 1.0f; }
    // [lo, hi) for reals; lo when the range is empty.
    float randomReal(float lo, float hi) { return hi > lo ? lo + (hi - lo) * random01() : lo; }
    // [lo, hi] for integers, without modulo bias; lo when hi < lo.
    int randomInt(int lo, int hi);

private:
    std::mt19937 engine_;
};

}  // namespace eng
