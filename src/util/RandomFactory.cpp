#include "util/RandomFactory.h"

#include <utility>

namespace larder {

RandomFactory* RandomFactory::create() { return eng::createAndInit<RandomFactory>(); }

void RandomFactory::setSeed(int seed) {
    std::int64_t s = seed % kModulus;
    if (s < 0) s += kModulus;
    state_ = s == 0 ? 1 : s;
    draws_ = 0;
}

std::int64_t RandomFactory::advance() {
    // 64-bit product: state * 16807 does not fit in 32 bits.
    state_ = state_ * kMultiplier % kModulus;
    return state_;
}

int RandomFactory::random() {
    ++draws_;
    return static_cast<int>(advance());
}

int RandomFactory::random(int a, int b) {
    if (b < a) std::swap(a, b);
    ++draws_;
    constexpr std::uint64_t kRaw = kModulus - 1;  // raw values 0 .. 2147483645
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    if (range <= kRaw) {
        const std::uint64_t scaling = kRaw / range, limit = range * scaling;
        std::uint64_t v;
        do {
            v = static_cast<std::uint64_t>(advance() - 1);
        } while (v >= limit);
        return static_cast<int>(a + static_cast<std::int64_t>(v / scaling));
    }
    // Wider than one draw: two draws make one value in 0 .. kRaw^2 - 1.
    const std::uint64_t total = kRaw * kRaw, scaling = total / range, limit = range * scaling;
    std::uint64_t v;
    do {
        const auto hi = static_cast<std::uint64_t>(advance() - 1);
        const auto lo = static_cast<std::uint64_t>(advance() - 1);
        v = hi * kRaw + lo;
    } while (v >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(v / scaling));
}

int RandomFactory::randomIndex(int n) {
    if (n <= 0) return 0;
    return random() % n;
}

}  // namespace larder
