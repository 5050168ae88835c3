#pragma once
// The board's seeded generator: the minimal standard multiplicative
// congruential generator (multiplier 16807, modulus 2^31 - 1). It is a node
// so that the board can own it as a child. Every draw is counted, which lets
// a replay check it stayed in step.
#include <cstdint>

#include "engine/core/Node.h"

namespace larder {

class RandomFactory : public eng::Node {
public:
    static RandomFactory* create();
    static constexpr std::int64_t kModulus = 2147483647;
    static constexpr std::int64_t kMultiplier = 16807;

    // Any seed maps into 1..2^31-2 (negative seeds too; 0 becomes 1).
    void setSeed(int seed);
    // 1 .. 2147483646.
    int random();
    // Uniform in [a, b], either order; one counted draw.
    int random(int a, int b);
    bool randomBool() { return random(0, 1) == 1; }
    // 0 .. n-1; 0 (without a draw) when n <= 0.
    int randomIndex(int n);

    std::int64_t getState() const { return state_; }
    std::uint64_t getDrawCount() const { return draws_; }

private:
    std::int64_t advance();
    std::int64_t state_ = 1;
    std::uint64_t draws_ = 0;
};

}  // namespace larder
