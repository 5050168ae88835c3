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
    // 64-bit product: state * 16807 does not fit in 32 bits. Reduced modulo
    // 2^31 - 1 by folding the bits above 31 onto the low ones (2^31 is 1
    // modulo 2^31 - 1): the same value as %, without a division on the
    // path every fall and deal draws from.
    const auto product = static_cast<std::uint64_t>(state_) * static_cast<std::uint64_t>(kMultiplier);
    std::uint64_t r = (product & static_cast<std::uint64_t>(kModulus)) + (product >> 31);
    if (r >= static_cast<std::uint64_t>(kModulus)) r -= static_cast<std::uint64_t>(kModulus);
    state_ = static_cast<std::int64_t>(r);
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
        // Every value here fits in 32 bits, where dividing is cheaper.
        const auto range32 = static_cast<std::uint32_t>(range);
        const std::uint32_t scaling = static_cast<std::uint32_t>(kRaw) / range32;
        const std::uint64_t limit = range * scaling;
        std::uint32_t v;
        do {
            v = static_cast<std::uint32_t>(advance() - 1);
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
