#include "engine/core/RandomSource.h"

namespace eng {

int RandomSource::randomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Reject the top partial bucket so every value is equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % range);
    std::uint64_t v;
    do {
        v = next();
    } while (v >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(v % range));
}

}  // namespace eng
